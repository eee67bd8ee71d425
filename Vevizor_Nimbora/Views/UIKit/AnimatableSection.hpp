#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vevizor {

// A section of the animated sectioned data sources: its stable identifier lets a reload animate
// insertions, deletions and moves instead of reloading the whole grid. Items have an identity and ==.
template <class Item>
struct AnimatableSection {
    std::vector<Item> items;
    std::string uniqueId;

    AnimatableSection() = default;
    AnimatableSection(std::vector<Item> items, std::string uniqueId) : items(std::move(items)), uniqueId(std::move(uniqueId)) {}
    // The source section's identifier with new items.
    AnimatableSection(const AnimatableSection& original, std::vector<Item> items)
        : items(std::move(items)), uniqueId(original.uniqueId) {}

    const std::string& identity() const { return uniqueId; }
    bool operator==(const AnimatableSection& other) const { return items == other.items && uniqueId == other.uniqueId; }
};

}  // namespace vevizor
