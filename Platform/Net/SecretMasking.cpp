#include "Platform/Net/SecretMasking.hpp"

#include <nlohmann/json.hpp>

namespace net {

const SecretMasking& SecretMasking::standard() {
    static const SecretMasking masking;
    return masking;
}

foundation::HTTPHeaders SecretMasking::maskHeaders(const foundation::HTTPHeaders& input) const {
    auto masked = input;
    for (auto& [name, value] : masked)
        if (headers.count(name)) value = mask;
    return masked;
}

namespace {

void maskJSON(nlohmann::ordered_json& json, const std::set<std::string>& fields) {
    if (json.is_object()) {
        for (auto& [key, value] : json.items()) {
            if (fields.count(key) && !value.is_null())
                value = SecretMasking::mask;
            else
                maskJSON(value, fields);
        }
    } else if (json.is_array()) {
        for (auto& element : json) maskJSON(element, fields);
    }
}

// "a=1&b=2": each field named in `fields` keeps its name and loses its value. Nothing else changes.
std::string maskPairs(std::string_view text, const std::set<std::string>& fields) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        auto pair = text.substr(start, end - start);
        auto equals = pair.find('=');
        if (equals != std::string_view::npos && fields.count(std::string(pair.substr(0, equals))))
            out += std::string(pair.substr(0, equals + 1)) + SecretMasking::mask;
        else
            out += pair;
        if (end == text.size()) break;
        out += '&';
        start = end + 1;
    }
    return out;
}

// Text that is not well-formed JSON may still hold "field": "value" pairs (a cut-off body, say).
std::string maskQuotedPairs(std::string text, const std::set<std::string>& fields) {
    for (const auto& field : fields) {
        std::string key = "\"" + field + "\"";
        size_t from = 0;
        while ((from = text.find(key, from)) != std::string::npos) {
            size_t at = from + key.size();
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
            if (at >= text.size() || text[at] != ':') { from = at; continue; }
            ++at;
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
            if (at >= text.size() || text[at] != '"') { from = at; continue; }
            size_t end = at + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end, text.size());
            text.replace(at + 1, end - at - 1, SecretMasking::mask);
            from = at + 1;
        }
    }
    return text;
}

bool looksLikeForm(std::string_view text) {
    if (text.empty() || text.find('=') == std::string_view::npos) return false;
    return text.find_first_of(" \r\n\t{}[]\"<>") == std::string_view::npos;
}

}  // namespace

std::string SecretMasking::maskBody(std::string_view body) const {
    auto json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (!json.is_discarded() && (json.is_object() || json.is_array())) {
        maskJSON(json, fields);
        return json.dump();
    }
    if (looksLikeForm(body)) return maskPairs(body, fields);
    return maskQuotedPairs(std::string(body), fields);
}

std::string SecretMasking::maskURL(std::string_view url) const {
    auto question = url.find('?');
    if (question == std::string_view::npos) return std::string(url);
    auto fragment = url.find('#', question);
    auto query = url.substr(question + 1, fragment == std::string_view::npos ? std::string_view::npos
                                                                             : fragment - question - 1);
    std::string out(url.substr(0, question + 1));
    out += maskPairs(query, fields);
    if (fragment != std::string_view::npos) out += url.substr(fragment);
    return out;
}

}  // namespace net
