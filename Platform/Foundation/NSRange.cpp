/*
 * Does interval arithmetic on UTF-16 ranges and converts them to and from UTF-8 byte positions by
 * counting through the text from its start.
 */
#include "Platform/Foundation/NSRange.hpp"

#include <algorithm>

#include "Platform/Foundation/UTF8.hpp"

namespace foundation {

NSRange NSRange::intersection(const NSRange& other) const {
    int64_t start = std::max(location, other.location);
    int64_t end = std::min(upperBound(), other.upperBound());
    // Ranges that only touch are not rejected: {0, 3} and {3, 2} give start 3 and end 3, so {3,
    // 0}.
    if (end < start || isNotFound() || other.isNotFound()) return {notFound, 0};
    return {start, end - start};
}

// Any gap between the two is covered as well: {0, 2} and {5, 1} give {0, 6}.
NSRange NSRange::unionWith(const NSRange& other) const {
    int64_t start = std::min(location, other.location);
    int64_t end = std::max(upperBound(), other.upperBound());
    return {start, end - start};
}

NSRange NSRange::fromUTF8(std::string_view text, size_t byteOffset, size_t byteLength) {
    // The offset is clamped first, so that the subtraction below cannot wrap and substr cannot
    // throw.
    byteOffset = std::min(byteOffset, text.size());
    byteLength = std::min(byteLength, text.size() - byteOffset);
    auto start = utf8::utf16Length(text.substr(0, byteOffset));
    auto length = utf8::utf16Length(text.substr(byteOffset, byteLength));
    return {static_cast<int64_t>(start), static_cast<int64_t>(length)};
}

std::optional<std::pair<size_t, size_t>> NSRange::utf8Bounds(std::string_view text) const {
    if (location < 0 || length < 0 || isNotFound()) return std::nullopt;
    auto start = utf8::byteOffset(text, static_cast<size_t>(location));
    if (!start) return std::nullopt;
    // Counted from `start`, so this is a byte length and not an end offset: {1, 1} in "é!" gives
    // {2, 1}.
    auto length8 = utf8::byteOffset(text.substr(*start), static_cast<size_t>(length));
    if (!length8) return std::nullopt;
    return std::pair{*start, *length8};
}

std::optional<std::string> NSRange::substring(std::string_view text) const {
    auto bounds = utf8Bounds(text);
    if (!bounds) return std::nullopt;
    return std::string(text.substr(bounds->first, bounds->second));
}

std::string NSRange::description() const {
    return "{" + std::to_string(location) + ", " + std::to_string(length) + "}";
}

}  // namespace foundation
