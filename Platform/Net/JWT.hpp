#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Error.hpp"

namespace net {

class JWTDecodeError : public foundation::Error {
public:
    static constexpr const char* errorDomain = "net.JWTDecodeError";
    explicit JWTDecodeError(std::string reason) : foundation::Error(errorDomain, 1, "Malformed JWT: " + reason) {}
};

// The parts of a JSON Web Token. Only the claims are read: the signature is kept as text and never
// checked, because the token's issuer verifies it and the app only reads what it says about itself.
struct JWT {
    nlohmann::json header;
    nlohmann::json claims;
    std::string signature;

    // Three dot-separated parts, header and payload Base64url (padding optional) JSON objects.
    // Throws JWTDecodeError.
    static JWT decode(std::string_view token);

    const nlohmann::json* claim(const std::string& name) const;
    // The claim when it is a string.
    std::optional<std::string> stringClaim(const std::string& name) const;
};

// Base64url (RFC 4648 §5) without padding, and its reading with or without padding.
std::string base64URLEncode(std::string_view bytes);
std::optional<std::string> base64URLDecode(std::string_view text);

}  // namespace net
