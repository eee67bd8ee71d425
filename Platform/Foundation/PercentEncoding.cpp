/*
 * Encodes and decodes %XX escapes byte by byte, with a CharacterSet deciding which ASCII
 * characters stay as they are. The URL sets share one base of alphanumerics, unreserved characters
 * and sub-delimiters, and add the few extras each part allows. None of them holds '%', so encoding
 * text that is already encoded escapes it again: "%20" becomes "%2520". Both directions check for
 * valid UTF-8, the encoder on its input and the decoder on its result.
 */
#include "Platform/Foundation/PercentEncoding.hpp"

#include "Platform/Foundation/UTF8.hpp"

namespace foundation {

namespace {
constexpr std::string_view alphanumericCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view unreserved = "-._~";
constexpr std::string_view subDelimiters = "!$&'()*+,;=";

CharacterSet unreservedAndSubDelimiters() {
    CharacterSet set(alphanumericCharacters);
    set.insert(unreserved).insert(subDelimiters);
    return set;
}

// Gives 0 to 15 for either letter case, or -1 when `c` is no hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

CharacterSet& CharacterSet::insert(std::string_view characters) {
    // Read as unsigned, bytes outside ASCII are 128 or more and are skipped; they would not fit
    // the 128-bit set.
    for (unsigned char c : characters)
        if (c < 128) bits_.set(c);
    return *this;
}

CharacterSet CharacterSet::removing(std::string_view characters) const {
    CharacterSet copy = *this;
    for (unsigned char c : characters)
        if (c < 128) copy.bits_.reset(c);
    return copy;
}

CharacterSet CharacterSet::inserting(std::string_view characters) const {
    CharacterSet copy = *this;
    copy.insert(characters);
    return copy;
}

CharacterSet CharacterSet::alphanumerics() { return CharacterSet(alphanumericCharacters); }
CharacterSet CharacterSet::urlUserAllowed() { return unreservedAndSubDelimiters(); }
CharacterSet CharacterSet::urlPasswordAllowed() { return unreservedAndSubDelimiters(); }
CharacterSet CharacterSet::urlHostAllowed() { return unreservedAndSubDelimiters().inserting(":[]"); }
CharacterSet CharacterSet::urlPathAllowed() { return unreservedAndSubDelimiters().inserting(":@/"); }
CharacterSet CharacterSet::urlQueryAllowed() { return unreservedAndSubDelimiters().inserting(":@/?"); }
CharacterSet CharacterSet::urlFragmentAllowed() { return unreservedAndSubDelimiters().inserting(":@/?"); }

std::optional<std::string> addingPercentEncoding(std::string_view text, const CharacterSet& allowed) {
    if (!utf8::isValid(text)) return std::nullopt;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // contains() is false for every byte from 128 up, so each byte of a multi-byte character
        // gets its own escape: "é" becomes "%C3%A9".
        if (allowed.contains(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high half of the byte comes first: a space, 0x20, gives '2' then '0'.
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two characters must follow the '%'. "%4" fails here, while "%41" passes and decodes to
        // 0x41, "A".
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexDigit(text[i + 1]);
        int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high << 4 | low));
        // Skips the two hex digits; the loop's own step passes the '%'. A decoded '%' is therefore
        // not read as the start of another escape.
        i += 2;
    }
    // Checked on the whole result because one character may span several escapes: "%C3%A9" is
    // valid, "%C3" alone is not.
    if (!utf8::isValid(out)) return std::nullopt;
    return out;
}

}  // namespace foundation
