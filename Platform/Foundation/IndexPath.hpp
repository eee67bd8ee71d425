/*
 * A section and item pair that can be compared, printed and used as a key in hashed containers.
 */
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace foundation {

// A position in a sectioned list: section, then item (row in tables). Ordered by section, then item.
struct IndexPath {
    // The defaulted comparison follows declaration order, so section must stay first.
    int64_t section = 0;
    int64_t item = 0;

    constexpr IndexPath() = default;
    // Takes the item first, the reverse of the fields: IndexPath(3, 1) prints as "[1, 3]".
    constexpr IndexPath(int64_t item, int64_t section) : section(section), item(item) {}
    static constexpr IndexPath forItem(int64_t item, int64_t section) { return IndexPath(item, section); }
    static constexpr IndexPath forRow(int64_t row, int64_t section) { return IndexPath(row, section); }

    constexpr int64_t row() const { return item; }

    std::string description() const { return "[" + std::to_string(section) + ", " + std::to_string(item) + "]"; }

    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace foundation

template <>
struct std::hash<foundation::IndexPath> {
    size_t operator()(const foundation::IndexPath& path) const noexcept {
        // Multiplying the section before the XOR keeps swapped pairs such as 1, 2 and 2, 1 apart.
        return std::hash<int64_t>()(path.section) * 1000003u ^ std::hash<int64_t>()(path.item);
    }
};
