/*
 * Reads a number or truth value from the start of a text and ignores whatever follows it. Each
 * reader turns the text into code points, skips leading whitespace, then moves one index forward
 * until a character no longer fits. With nothing usable the integer reader gives 0 and the boolean
 * reader false; the hex scan alone can report that no number was there.
 */
#include "Platform/Foundation/TextValues.hpp"

#include <algorithm>
#include <limits>

#include "Platform/Foundation/Unicode.hpp"

namespace foundation {

namespace {

// Index of the first code point that is not whitespace or a line break.
size_t skipWhitespace(const std::u32string& points) {
    size_t i = 0;
    while (i < points.size() && isWhitespaceOrNewline(points[i])) ++i;
    return i;
}

bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

int hexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

}  // namespace

int32_t intValue(std::string_view text) {
    auto points = codePoints(text);
    size_t i = skipWhitespace(points);
    bool negative = false;
    if (i < points.size() && (points[i] == U'+' || points[i] == U'-')) negative = points[i++] == U'-';
    int64_t value = 0;
    // One past the positive maximum, which is the magnitude of the negative limit. Clamping at
    // each digit keeps the 64-bit product from overflowing however long the text is: "-2147483648"
    // is exact, while "2147483648" is cut to 2147483647 on return.
    constexpr int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < points.size() && isAsciiDigit(points[i]); ++i)
        value = std::min<int64_t>(value * 10 + (points[i] - U'0'), limit);
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

bool boolValue(std::string_view text) {
    auto points = codePoints(text);
    size_t i = skipWhitespace(points);
    if (i < points.size() && (points[i] == U'+' || points[i] == U'-')) ++i;
    while (i < points.size() && points[i] == U'0') ++i;
    if (i >= points.size()) return false;
    char32_t c = points[i];
    return c == U'Y' || c == U'y' || c == U'T' || c == U't' || (c >= U'1' && c <= U'9');
}

std::optional<uint64_t> scanHexUInt64(std::string_view text) {
    auto points = codePoints(text);
    size_t i = skipWhitespace(points);
    // "0x" counts only when a digit follows; otherwise the "0" alone is the number.
    if (i + 2 < points.size() && points[i] == U'0' && (points[i + 1] == U'x' || points[i + 1] == U'X') &&
        hexDigit(points[i + 2]) >= 0)
        i += 2;
    if (i >= points.size() || hexDigit(points[i]) < 0) return std::nullopt;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < points.size() && hexDigit(points[i]) >= 0; ++i) {
        // Tested before the shift: if one of the top four bits is set, the next digit would push
        // it out. Leading zeros never trigger it.
        if (value > (std::numeric_limits<uint64_t>::max() >> 4)) overflow = true;
        value = (value << 4) | static_cast<uint64_t>(hexDigit(points[i]));
    }
    if (overflow) return std::numeric_limits<uint64_t>::max();
    return value;
}

}  // namespace foundation
