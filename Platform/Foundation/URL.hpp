#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A URL reference as written (RFC 3986): file URLs, http(s) and any other scheme ("mailto:",
// custom app schemes), or a relative reference. Equal when the texts are equal.
class URL {
public:
    // An empty reference (absoluteString ""): only a placeholder for a value assigned later, as in
    // records being decoded.
    URL() = default;
    // None for text that is not a well-formed URL reference: empty text, a space or other character
    // that must be escaped, a malformed %-escape or port.
    static std::optional<URL> string(std::string_view text);
    // "file://" and the absolute path, escaped. A relative path is taken from the current folder.
    // Without `isDirectory` the file system is asked; a directory URL ends with "/".
    static URL fileURL(const std::filesystem::path& path, std::optional<bool> isDirectory = std::nullopt);

    const std::string& absoluteString() const { return text_; }
    // Lower-cased; empty for a relative reference.
    std::string scheme() const;
    bool isFileURL() const { return scheme() == "file"; }
    std::optional<std::string> host() const;
    std::optional<int> port() const;
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    // The path with escapes decoded and without a trailing "/" (except for "/" itself).
    std::string path() const;
    // The path as written in the URL (escapes kept, trailing "/" kept).
    std::string percentEncodedPath() const;
    bool hasDirectoryPath() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;

    // "/a/b/c.txt" gives ["/", "a", "b", "c.txt"].
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;
    // The text after the last "." of the last path component; empty when there is none or the
    // component starts with its only ".".
    std::string pathExtension() const;

    // Appends one component, escaped. A "/" inside `component` makes nested components.
    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL appendingPathExtension(std::string_view pathExtension) const;
    URL deletingLastPathComponent() const;
    URL deletingPathExtension() const;

    friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }
    friend auto operator<=>(const URL& a, const URL& b) { return a.text_ <=> b.text_; }

    struct Parts {
        std::string scheme;  // as written, without ":"
        bool hasAuthority = false;
        std::string userInfo, host, port;  // as written
        std::string path;
        std::optional<std::string> query, fragment;
    };
    // The parts of a well-formed reference; none otherwise.
    static std::optional<Parts> parse(std::string_view text);
    static std::string compose(const Parts& parts);

private:
    explicit URL(std::string text, Parts parts) : text_(std::move(text)), parts_(std::move(parts)) {}
    URL withPath(std::string percentEncodedPath) const;

    std::string text_;
    Parts parts_;
};

}  // namespace foundation

template <>
struct std::hash<foundation::URL> {
    size_t operator()(const foundation::URL& url) const noexcept { return std::hash<std::string>()(url.absoluteString()); }
};
