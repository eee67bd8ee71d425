/*
 * Reads a JSON Web Token by splitting it at its dots and turning the first two parts from
 * Base64url into JSON objects, with a size and depth limit on the parsing. The Base64url functions
 * translate to and from the standard alphabet and leave the real coding to the foundation library.
 * Claims are then looked up in the decoded object.
 */
#include "Platform/Net/JWT.hpp"

#include <span>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"

namespace net {

std::string base64URLEncode(std::string_view bytes) {
    auto text = foundation::base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    for (auto& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::optional<std::string> base64URLDecode(std::string_view text) {
    std::string standard(text);
    while (!standard.empty() && standard.back() == '=') standard.pop_back();
    for (auto& c : standard) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
        else if (c == '+' || c == '/') return std::nullopt;
    }
    // One character left over holds 6 bits, too few for a byte, so no input encodes to such a
    // length.
    if (standard.size() % 4 == 1) return std::nullopt;
    // Restores the padding: 6 characters get 2 signs, 7 get 1, and 8 get none thanks to the outer
    // remainder.
    standard.append((4 - standard.size() % 4) % 4, '=');
    auto bytes = foundation::base64Decode(standard);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

namespace {
// A token travels in a header: a few kilobytes, its claims a level or two deep.
constexpr foundation::json::Limits tokenLimits{.maxBytes = 64u << 10, .maxDepth = 32};

nlohmann::json decodePart(std::string_view part, const char* name) {
    auto bytes = base64URLDecode(part);
    if (!bytes) throw JWTDecodeError(std::string("the ") + name + " is not Base64url");
    auto json = foundation::json::parseIfValid<nlohmann::json>(*bytes, tokenLimits);
    if (!json || !json->is_object()) throw JWTDecodeError(std::string("the ") + name + " is not a JSON object");
    return std::move(*json);
}
}  // namespace

JWT JWT::decode(std::string_view token) {
    auto first = token.find('.');
    if (first == std::string_view::npos) throw JWTDecodeError("expected three parts");
    auto second = token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        throw JWTDecodeError("expected three parts");
    JWT jwt;
    jwt.header = decodePart(token.substr(0, first), "header");
    jwt.claims = decodePart(token.substr(first + 1, second - first - 1), "payload");
    jwt.signature = std::string(token.substr(second + 1));
    return jwt;
}

// The pointer leads into `claims`: it lasts only as long as this JWT and its claims stay
// unchanged.
const nlohmann::json* JWT::claim(const std::string& name) const {
    auto found = claims.find(name);
    return found == claims.end() ? nullptr : &*found;
}

std::optional<std::string> JWT::stringClaim(const std::string& name) const {
    auto value = claim(name);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace net
