#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A span of a text in UTF-16 units, as the platform's text ranges count. `notFound` marks a miss.
struct Utf16Range {
    static constexpr int64_t notFound = INT64_MAX;

    int64_t location = notFound;
    int64_t length = 0;

    bool found() const { return location != notFound; }
    int64_t upperBound() const { return location + length; }
    bool operator==(const Utf16Range&) const = default;
};

// User-perceived characters (extended grapheme clusters): "é" written as e + U+0301, a flag, or a family
// emoji joined by U+200D each count as one.
size_t graphemeCount(std::string_view text);
std::vector<std::string> graphemes(std::string_view text);
// "" for an empty text.
std::string firstGrapheme(std::string_view text);
// The first `count` graphemes (the whole text when it has fewer).
std::string graphemePrefix(std::string_view text, size_t count);

// Canonical composition (NFC).
std::string normalizedNFC(std::string_view text);
// Orders texts by the code points of their NFC forms, so canonically equivalent texts are equal.
int canonicalCompare(std::string_view a, std::string_view b);
inline bool canonicallyLess(std::string_view a, std::string_view b) { return canonicalCompare(a, b) < 0; }
inline bool canonicallyEqual(std::string_view a, std::string_view b) { return canonicalCompare(a, b) == 0; }

// Code points; bytes that are not UTF-8 become U+FFFD.
std::u32string codePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);

// General category Nd, any digit system ("٣" too).
bool isDecimalDigit(char32_t c);
// General categories P*.
bool isPunctuation(char32_t c);
// Space separators and tab.
bool isWhitespace(char32_t c);
// Whitespace plus U+000A–U+000D, U+0085, U+2028 and U+2029.
bool isWhitespaceOrNewline(char32_t c);

std::string trimmingWhitespaceAndNewlines(std::string_view text);

// Case mapping of the root locale: the same on every device ("I" lowers to "i" in Turkish too).
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Each word (a run between whitespace or line breaks) starts in title case and continues in lower case.
std::string capitalized(std::string_view text);

// Character-wise, on NFC forms: "é" does not start with "e", whichever way either is written.
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
// True for an empty `other`.
bool contains(std::string_view text, std::string_view other);

int64_t utf16Length(std::string_view text);
// The first literal occurrence of `other` in `text`, in UTF-16 units; a miss (or an empty `other`)
// gives location notFound.
Utf16Range utf16Range(std::string_view text, std::string_view other);
// The part of `text` a UTF-16 range covers, clamped to the text; "" for notFound.
std::string utf16Substring(std::string_view text, Utf16Range range);

}  // namespace foundation
