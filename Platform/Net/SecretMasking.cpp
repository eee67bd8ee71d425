#include "Platform/Net/SecretMasking.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"

namespace net {

namespace {

bool isFoldedAway(char c) { return c == '_' || c == '-' || c == '.' || c == ' '; }

std::string folded(std::string_view name) {
    std::string out;
    for (char c : name)
        if (!isFoldedAway(c)) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Where a name of a name=value pair cannot reach across.
bool endsName(char c) {
    return std::string_view("&?#;=,:/ \t\r\n\"'{}[]()<>").find(c) != std::string_view::npos;
}

// Where the value of a pair ends: in a URL at the next item or the fragment, in other text at the
// next field or line. Raw spaces belong to the value.
constexpr std::string_view urlValueEnds = "&#";
constexpr std::string_view textValueEnds = "&\r\n\"";

struct Cut {
    size_t from, to;
};

std::string applying(std::string_view text, const std::vector<Cut>& cuts) {
    if (cuts.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (const auto& cut : cuts) {
        out.append(text.substr(at, cut.from - at));
        out += SecretMasking::mask;
        at = cut.to;
    }
    out.append(text.substr(at));
    return out;
}

// name=value pairs anywhere in `text`; each secret name keeps its name and loses its value. One pass.
std::string maskPairs(std::string_view text, const SecretMasking& masking, std::string_view valueEnds) {
    std::vector<Cut> cuts;
    size_t from = 0;
    while (from < text.size()) {
        size_t equals = text.find('=', from);
        if (equals == std::string_view::npos) break;
        size_t start = equals;
        while (start > from && !endsName(text[start - 1])) --start;
        if (start < equals && masking.isSecret(text.substr(start, equals - start))) {
            size_t end = text.find_first_of(valueEnds, equals + 1);
            if (end == std::string_view::npos) end = text.size();
            cuts.push_back({equals + 1, end});
            from = end;
        } else {
            from = equals + 1;
        }
    }
    return applying(text, cuts);
}

// The end of the quoted string that starts at `open` (one past its closing quote, or the end).
size_t stringEnd(std::string_view text, size_t open) {
    size_t at = open + 1;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    return std::min(at + 1, text.size());
}

size_t skipSpaces(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    return at;
}

// The end of the JSON value at `at`, read loosely and without recursion: a string, a bracketed value
// (brackets inside strings skipped), or a scalar up to the next separator. The end of text ends anything.
size_t valueEnd(std::string_view text, size_t at) {
    if (at >= text.size()) return at;
    if (text[at] == '"') return stringEnd(text, at);
    if (text[at] == '{' || text[at] == '[') {
        size_t depth = 0;
        while (at < text.size()) {
            char c = text[at];
            if (c == '"') {
                at = stringEnd(text, at);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return at + 1;
            ++at;
        }
        return at;
    }
    size_t end = text.find_first_of(",}]\r\n", at);
    return end == std::string_view::npos ? text.size() : end;
}

// Quoted "name": value pairs of text that need not be well-formed JSON (a cut-off body, say).
std::string maskQuotedPairs(std::string_view text, const SecretMasking& masking) {
    std::vector<Cut> cuts;
    size_t at = 0;
    while ((at = text.find('"', at)) != std::string_view::npos) {
        size_t keyEnd = stringEnd(text, at);
        size_t colon = skipSpaces(text, keyEnd);
        if (keyEnd - at < 2 || colon >= text.size() || text[colon] != ':' ||
            !masking.isSecret(text.substr(at + 1, keyEnd - at - 2))) {
            at = keyEnd;
            continue;
        }
        size_t value = skipSpaces(text, colon + 1);
        size_t end = valueEnd(text, value);
        if (value < text.size() && text.compare(value, 4, "null") == 0 && end - value == 4) {
            at = end;
            continue;
        }
        // A quoted value keeps its quotes (a cut-off one its opening quote).
        size_t from = value, to = end;
        if (value < text.size() && text[value] == '"') {
            from = value + 1;
            if (to > from && text[to - 1] == '"') --to;
        }
        cuts.push_back({from, std::max(from, to)});
        at = std::max(end, at + 1);
    }
    return applying(text, cuts);
}

}  // namespace

bool SecretMasking::FoldedLess::operator()(std::string_view a, std::string_view b) const {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && isFoldedAway(a[i])) ++i;
        while (j < b.size() && isFoldedAway(b[j])) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j != b.size();
        auto x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[j]));
        if (x != y) return x < y;
        ++i;
        ++j;
    }
}

const SecretMasking& SecretMasking::standard() {
    static const SecretMasking masking;
    return masking;
}

bool SecretMasking::isSecret(std::string_view name) const {
    std::string decoded;
    if (name.find_first_of("%+") != std::string_view::npos) {
        std::string plain(name);
        std::replace(plain.begin(), plain.end(), '+', ' ');
        if (auto text = foundation::removingPercentEncoding(plain)) decoded = std::move(*text);
    }
    std::string_view candidate = decoded.empty() ? name : std::string_view(decoded);
    if (names.find(candidate) != names.end()) return true;
    auto plain = folded(candidate);
    for (const auto& ending : endings) {
        auto tail = folded(ending);
        if (plain.size() >= tail.size() && plain.compare(plain.size() - tail.size(), tail.size(), tail) == 0) return true;
    }
    return false;
}

foundation::HTTPHeaders SecretMasking::maskHeaders(const foundation::HTTPHeaders& input) const {
    auto masked = input;
    for (auto& [name, value] : masked) value = isSecret(name) ? std::string(mask) : maskPairs(value, *this, urlValueEnds);
    return masked;
}

std::string SecretMasking::maskBody(std::string_view body) const {
    auto json = foundation::json::parseIfValid(body);
    if (!json || !(json->is_object() || json->is_array())) return maskText(body);
    // Walked with a stack of its own: depth costs no stack frames here.
    std::vector<foundation::JSON*> pending{&*json};
    while (!pending.empty()) {
        auto* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end(); ++it) {
                if (isSecret(it.key()) && !it->is_null()) *it = mask;
                else pending.push_back(&*it);
            }
        } else if (node->is_array()) {
            for (auto& element : *node) pending.push_back(&element);
        } else if (node->is_string()) {
            auto& text = node->get_ref<std::string&>();
            if (text.find('=') != std::string::npos) text = maskPairs(text, *this, urlValueEnds);
        }
    }
    return json->dump(-1, ' ', false, foundation::JSON::error_handler_t::replace);
}

std::string SecretMasking::maskText(std::string_view text) const {
    return maskPairs(maskQuotedPairs(text, *this), *this, textValueEnds);
}

std::string SecretMasking::maskURL(std::string_view url) const { return maskPairs(url, *this, urlValueEnds); }

}  // namespace net
