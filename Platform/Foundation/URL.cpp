/*
 * Parses URL text into parts, reads them back, and derives new URLs from them. The parts stay
 * percent-encoded, and accessors decode only what they return, so an escaped delimiter is never
 * mistaken for a real one. Text from outside passes through the parser, which rejects it at the
 * first malformed part. File URLs and the path edits skip the parser: they fill in the parts and
 * compose the text from them, the edits by replacing the path alone.
 */
#include "Platform/Foundation/URL.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/PercentEncoding.hpp"

namespace foundation {

namespace {
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
// What a path segment may hold unescaped. "/" and "?" are left out; callers add them where they
// are allowed.
bool isPathCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@'; }

// Checks that every character of `text` is allowed by `allowed` or is a well-formed %-escape.
template <class Allowed>
bool isEscapedText(std::string_view text, Allowed allowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both hex digits must lie inside the text: "%41" passes, "%4" fails.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isValidHost(std::string_view host) {
    if (!host.empty() && host.front() == '[') {
        // A bracketed host needs at least one character inside: "[::1]" passes, "[]" does not.
        // Only the characters are checked, not the address format.
        if (host.back() != ']' || host.size() < 3) return false;
        auto inside = host.substr(1, host.size() - 2);
        return std::all_of(inside.begin(), inside.end(),
                           [](char c) { return isHex(c) || c == ':' || c == '.' || isUnreserved(c) || isSubDelimiter(c); });
    }
    return isEscapedText(host, [](char c) { return isUnreserved(c) || isSubDelimiter(c); });
}

std::string decodedOrRaw(std::string_view text) {
    // Text that cannot be decoded is returned as it stands, so the accessors need no failure case.
    auto decoded = removingPercentEncoding(text);
    return decoded ? *decoded : std::string(text);
}

std::string lowercased(std::string text) {
    // The cast matters: std::tolower is undefined for negative char values.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The position where the last component of an escaped path starts and where it ends (before a
// trailing "/").
std::pair<size_t, size_t> lastComponentBounds(const std::string& path) {
    size_t end = path.size();
    // "/a/b.txt/" gives [3, 8), the "b.txt" without its slash. "/" keeps its only character and
    // gives the empty range [1, 1), which callers take as having no last component.
    if (end > 1 && path[end - 1] == '/') --end;
    size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (start > end) start = end;
    return {start, end};
}

// Where the extension's "." is in the component [start, end) of `path`; npos when there is none.
size_t extensionDot(const std::string& path, size_t start, size_t end) {
    if (end <= start) return std::string::npos;
    size_t dot = path.rfind('.', end - 1);
    // A dot at or before the start belongs to an earlier component or to a name like ".profile",
    // and a dot at the very end has nothing after it; neither marks an extension. "a.tar.gz"
    // yields its last dot.
    if (dot == std::string::npos || dot <= start || dot + 1 >= end) return std::string::npos;
    return dot;
}
}  // namespace

std::optional<URL::Parts> URL::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Parts parts;
    std::string_view rest = text;

    // Fragment and query first: "#" ends everything before it, "?" ends the path.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        // Cut off before the query is looked for, so a "?" after "#" stays in the fragment:
        // "a#b?c" has the fragment "b?c" and no query.
        auto fragment = rest.substr(hash + 1);
        if (!isEscapedText(fragment, [](char c) { return isPathCharacter(c) || c == '/' || c == '?'; }))
            return std::nullopt;
        parts.fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        auto query = rest.substr(question + 1);
        if (!isEscapedText(query, [](char c) { return isPathCharacter(c) || c == '/' || c == '?'; })) return std::nullopt;
        // Set even when empty: "a?" has an empty query, not none, and composing it writes the "?"
        // again.
        parts.query = std::string(query);
        rest = rest.substr(0, question);
    }

    // Scheme: a letter, then letters, digits, "+", "-", ".", up to the first ":" before any "/".
    if (auto colon = rest.find(':'); colon != std::string_view::npos && colon > 0 &&
                                     rest.substr(0, colon).find('/') == std::string_view::npos) {
        // A "/" before the colon rules a scheme out, so in "//host:80/x" the colon is left for the
        // port. A prefix that breaks the rules, as in "1a:b", fails the whole parse.
        auto scheme = rest.substr(0, colon);
        bool valid = isAlpha(scheme[0]) && std::all_of(scheme.begin(), scheme.end(), [](char c) {
                         return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
                     });
        if (!valid) return std::nullopt;
        parts.scheme = std::string(scheme);
        rest = rest.substr(colon + 1);
    }

    if (rest.substr(0, 2) == "//") {
        parts.hasAuthority = true;
        rest = rest.substr(2);
        size_t end = rest.find('/');
        auto authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        // The last "@" ends the user info, which may not hold an unescaped "@" itself, so "a@b@c"
        // is rejected.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            auto userInfo = authority.substr(0, at);
            if (!isEscapedText(userInfo, [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }))
                return std::nullopt;
            parts.userInfo = std::string(userInfo);
            authority = authority.substr(at + 1);
        }
        size_t portColon = authority.rfind(':');
        // A colon with "]" after it is part of a bracketed address: "[::1]" has no port,
        // "[::1]:8080" has 8080.
        if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
            auto port = authority.substr(portColon + 1);
            // Nothing after the colon is accepted and counts as no port. The limit of five digits
            // lets port() convert the text without overflow.
            if (!std::all_of(port.begin(), port.end(), isDigit) || port.size() > 5) return std::nullopt;
            parts.port = std::string(port);
            authority = authority.substr(0, portColon);
        }
        if (!isValidHost(authority)) return std::nullopt;
        parts.host = std::string(authority);
    } else if (parts.scheme.empty()) {
        // A relative reference may not have a ":" in its first segment (it would read as a scheme).
        auto firstSegment = rest.substr(0, rest.find('/'));
        if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }

    if (!isEscapedText(rest, [](char c) { return isPathCharacter(c) || c == '/'; })) return std::nullopt;
    parts.path = std::string(rest);
    return parts;
}

// Joins the parts as they are, without checking or escaping. An empty scheme, user info or port is
// left out with its separator, whereas query and fragment depend on being present, not on having
// content.
std::string URL::compose(const Parts& parts) {
    std::string text;
    if (!parts.scheme.empty()) text += parts.scheme + ":";
    if (parts.hasAuthority) {
        text += "//";
        if (!parts.userInfo.empty()) text += parts.userInfo + "@";
        text += parts.host;
        if (!parts.port.empty()) text += ":" + parts.port;
    }
    text += parts.path;
    if (parts.query) text += "?" + *parts.query;
    if (parts.fragment) text += "#" + *parts.fragment;
    return text;
}

std::optional<URL> URL::string(std::string_view text) {
    auto parts = parse(text);
    if (!parts) return std::nullopt;
    return URL(std::string(text), std::move(*parts));
}

URL URL::fileURL(const std::filesystem::path& path, std::optional<bool> isDirectory) {
    std::filesystem::path absolute = path;
    if (absolute.empty() || absolute.is_relative()) {
        std::error_code error;
        // An empty path becomes the current directory with a trailing slash, which the check below
        // then takes as a directory.
        absolute = std::filesystem::current_path(error) / path;
    }
    std::string text = absolute.string();
    bool directory;
    // A caller who already knows the answer avoids the file system query. Otherwise a trailing
    // slash or stat decides, and a path that does not exist counts as no directory.
    if (isDirectory) {
        directory = *isDirectory;
    } else {
        struct stat info {};
        directory = (!text.empty() && text.back() == '/') || (::stat(text.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    }
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    Parts parts;
    parts.scheme = "file";
    parts.hasAuthority = true;
    // Invalid UTF-8 in a path name still gives a URL: its bytes are escaped one by one.
    auto escaped = addingPercentEncoding(text, CharacterSet::urlPathAllowed());
    if (!escaped) {
        static constexpr char digits[] = "0123456789ABCDEF";
        escaped.emplace();
        auto allowed = CharacterSet::urlPathAllowed();
        // Unsigned, so that bytes from 0x80 up give valid indexes into the digits: 0xE9 becomes
        // "%E9".
        for (unsigned char c : text) {
            if (allowed.contains(c)) {
                escaped->push_back(static_cast<char>(c));
            } else {
                escaped->push_back('%');
                escaped->push_back(digits[c >> 4]);
                escaped->push_back(digits[c & 15]);
            }
        }
    }
    parts.path = *escaped;
    // The trailing slashes were stripped above, so a directory gets exactly one back. The root
    // kept its own.
    if (directory && parts.path.back() != '/') parts.path += "/";
    auto composed = compose(parts);
    return URL(std::move(composed), std::move(parts));
}

// Lowercased only on reading; the stored part keeps its spelling.
std::string URL::scheme() const { return lowercased(parts_.scheme); }

std::optional<std::string> URL::host() const {
    if (!parts_.hasAuthority) return std::nullopt;
    return decodedOrRaw(parts_.host);
}

std::optional<int> URL::port() const {
    if (parts_.port.empty()) return std::nullopt;
    return std::stoi(parts_.port);
}

std::optional<std::string> URL::user() const {
    if (parts_.userInfo.empty()) return std::nullopt;
    // Split before decoding, so an escaped colon stays in the name. Without a colon the whole user
    // info is the name.
    return decodedOrRaw(parts_.userInfo.substr(0, parts_.userInfo.find(':')));
}

std::optional<std::string> URL::password() const {
    auto colon = parts_.userInfo.find(':');
    if (colon == std::string::npos) return std::nullopt;
    // "name:" gives an empty password, "name" gives none.
    return decodedOrRaw(parts_.userInfo.substr(colon + 1));
}

std::string URL::path() const {
    // Slashes are stripped after decoding, so an escaped one at the end goes too. The root stays
    // "/".
    std::string path = decodedOrRaw(parts_.path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string URL::percentEncodedPath() const { return parts_.path; }

// Looks at the stored path, since path() drops the trailing slash that carries this information.
bool URL::hasDirectoryPath() const { return !parts_.path.empty() && parts_.path.back() == '/'; }

// Returned still escaped, as is the fragment, unlike host, user and password.
std::optional<std::string> URL::query() const { return parts_.query; }

std::optional<std::string> URL::fragment() const { return parts_.fragment; }

std::vector<std::string> URL::pathComponents() const {
    std::vector<std::string> components;
    const std::string& path = parts_.path;
    if (!path.empty() && path[0] == '/') components.emplace_back("/");
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        // Split first, decoded second: "/a//b%2Fc/" gives "/", "a" and "b/c". Empty pieces between
        // or after slashes are skipped.
        if (end > start) components.push_back(decodedOrRaw(std::string_view(path).substr(start, end - start)));
        start = end + 1;
    }
    return components;
}

std::string URL::lastPathComponent() const {
    auto components = pathComponents();
    // For the root this is "/", as the leading slash is a component of its own.
    return components.empty() ? std::string() : components.back();
}

std::string URL::pathExtension() const {
    auto [start, end] = lastComponentBounds(parts_.path);
    size_t dot = extensionDot(parts_.path, start, end);
    if (dot == std::string::npos) return "";
    return decodedOrRaw(std::string_view(parts_.path).substr(dot + 1, end - dot - 1));
}

// The path must already be escaped, as nothing here checks it. All other parts carry over, query
// and fragment included.
URL URL::withPath(std::string percentEncodedPath) const {
    Parts parts = parts_;
    parts.path = std::move(percentEncodedPath);
    auto text = compose(parts);
    return URL(std::move(text), std::move(parts));
}

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    std::string path = parts_.path;
    std::string escaped = addingPercentEncoding(component, CharacterSet::urlPathAllowed()).value_or("");
    if (path.empty() || path.back() != '/') {
        if (!(path.empty() && !parts_.hasAuthority)) path += "/";
    }
    // The component's own leading slashes are dropped so that they do not double the separator.
    size_t skip = 0;
    while (skip < escaped.size() && escaped[skip] == '/') ++skip;
    path += escaped.substr(skip);
    if (isDirectory && (path.empty() || path.back() != '/')) path += "/";
    return withPath(std::move(path));
}

URL URL::appendingPathExtension(std::string_view pathExtension) const {
    auto [start, end] = lastComponentBounds(parts_.path);
    // The root and an empty path have no name to extend, so the URL comes back unchanged.
    if (end <= start || pathExtension.empty()) return *this;
    std::string path = parts_.path;
    std::string escaped = addingPercentEncoding(pathExtension, CharacterSet::urlPathAllowed()).value_or("");
    // Goes in before a trailing slash: "/a/b/" with "txt" becomes "/a/b.txt/".
    path.insert(end, "." + escaped);
    return withPath(std::move(path));
}

URL URL::deletingLastPathComponent() const {
    auto [start, end] = lastComponentBounds(parts_.path);
    if (end <= start) return *this;
    // Keeps the slash before the removed component, so "/a/b" becomes "/a/" and the result is a
    // directory path.
    std::string path = parts_.path.substr(0, start);
    // A lone relative component such as "b" leaves nothing; "./" then stands for the directory it
    // was in.
    if (path.empty()) path = parts_.hasAuthority ? "/" : "./";
    return withPath(std::move(path));
}

URL URL::deletingPathExtension() const {
    auto [start, end] = lastComponentBounds(parts_.path);
    size_t dot = extensionDot(parts_.path, start, end);
    if (dot == std::string::npos) return *this;
    std::string path = parts_.path;
    // Erases only up to the component's end, so a trailing slash survives: "/a/b.txt/" becomes
    // "/a/b/".
    path.erase(dot, end - dot);
    return withPath(std::move(path));
}

}  // namespace foundation
