#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace foundation {

// A range of UTF-16 code units in a text, the unit the platform's string ranges count in.
struct NSRange {
    static constexpr int64_t notFound = std::numeric_limits<int64_t>::max();

    int64_t location = 0;
    int64_t length = 0;

    constexpr int64_t upperBound() const { return location + length; }
    constexpr bool contains(int64_t index) const { return index >= location && index < upperBound(); }
    constexpr bool isNotFound() const { return location == notFound; }
    // Empty at `notFound` when the ranges do not overlap.
    NSRange intersection(const NSRange& other) const;
    NSRange unionWith(const NSRange& other) const;

    // The range of the UTF-8 bytes [byteOffset, byteOffset + byteLength) of `text` in UTF-16 units.
    static NSRange fromUTF8(std::string_view text, size_t byteOffset, size_t byteLength);
    // The byte range of this range in `text`; none when it reaches past the end or splits a character.
    std::optional<std::pair<size_t, size_t>> utf8Bounds(std::string_view text) const;
    // The text this range covers; none as for utf8Bounds.
    std::optional<std::string> substring(std::string_view text) const;

    std::string description() const;
    friend constexpr bool operator==(const NSRange&, const NSRange&) = default;
};

constexpr NSRange NSMakeRange(int64_t location, int64_t length) { return NSRange{location, length}; }

}  // namespace foundation
