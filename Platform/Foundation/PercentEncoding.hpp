#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A set of ASCII characters that percent encoding leaves as they are. Characters outside ASCII are
// always encoded (as their UTF-8 bytes).
class CharacterSet {
public:
    CharacterSet() = default;
    explicit CharacterSet(std::string_view characters) { insert(characters); }

    static CharacterSet alphanumerics();
    // The characters allowed unescaped in each part of a URL.
    static CharacterSet urlUserAllowed();
    static CharacterSet urlPasswordAllowed();
    static CharacterSet urlHostAllowed();
    static CharacterSet urlPathAllowed();
    static CharacterSet urlQueryAllowed();
    static CharacterSet urlFragmentAllowed();

    bool contains(unsigned char c) const { return c < 128 && bits_[c]; }
    CharacterSet& insert(std::string_view characters);
    CharacterSet removing(std::string_view characters) const;
    CharacterSet inserting(std::string_view characters) const;

private:
    std::bitset<128> bits_;
};

// Escapes every byte of `text` that `allowed` does not hold as %XX (upper-case hex). None when `text`
// is not well-formed UTF-8.
std::optional<std::string> addingPercentEncoding(std::string_view text, const CharacterSet& allowed);
// Decodes %XX escapes. None when an escape is malformed or the result is not well-formed UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

}  // namespace foundation
