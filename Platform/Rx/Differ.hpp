#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Rx/SectionModel.hpp"

namespace rx {

struct ItemPath {
    size_t section = 0;
    size_t item = 0;
    bool operator==(const ItemPath&) const = default;
    bool operator<(const ItemPath& other) const {
        return section != other.section ? section < other.section : item < other.item;
    }
};

// What turns one sectioned list into another, as a batch update: deletions and reloads at their
// positions in the initial list, insertions at their positions in the final list. A section or item
// whose place among the kept ones changed is deleted and inserted again (there are no moves).
// `reloadData` (with everything else empty) asks for a full reload instead.
struct Changeset {
    bool reloadData = false;
    std::vector<size_t> deletedSections;
    std::vector<size_t> insertedSections;
    std::vector<ItemPath> deletedItems;
    std::vector<ItemPath> insertedItems;
    std::vector<ItemPath> updatedItems;

    bool empty() const {
        return !reloadData && deletedSections.empty() && insertedSections.empty() && deletedItems.empty() &&
               insertedItems.empty() && updatedItems.empty();
    }
    bool operator==(const Changeset&) const = default;
};

namespace detail {

// Indexes (into `sequence`) of a longest strictly increasing subsequence.
std::vector<size_t> longestIncreasing(const std::vector<size_t>& sequence);
void reportDuplicateIdentity(const std::string& where);

template <class T>
struct IsPointerLike : std::false_type {};
template <class T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsPointerLike<T*> : std::true_type {};

// The identity of a section or item: its identity() / identity member, through a pointer for
// reference types, or the value itself.
template <class T>
auto identityOf(const T& value) {
    if constexpr (IsPointerLike<T>::value) {
        return identityOf(*value);
    } else if constexpr (requires { value.identity(); }) {
        return value.identity();
    } else if constexpr (requires { value.identity; }) {
        return value.identity;
    } else if constexpr (requires { value.model; }) {
        return identityOf(value.model);
    } else {
        return value;
    }
}

// Item equality, through a pointer for reference types.
template <class T>
bool itemsEqual(const T& left, const T& right) {
    if constexpr (IsPointerLike<T>::value) {
        return *left == *right;
    } else {
        return left == right;
    }
}

template <class Items>
bool hasDuplicateIdentities(const Items& items) {
    using Id = decltype(identityOf(items.front()));
    std::unordered_map<Id, size_t> seen;
    for (const auto& item : items)
        if (!seen.emplace(identityOf(item), 0).second) return true;
    return false;
}

// Pairs the elements of `initial` and `final` with equal identities: (initial index, final index),
// in initial order.
template <class Items>
std::vector<std::pair<size_t, size_t>> matchIdentities(const Items& initial, const Items& final) {
    using Id = decltype(identityOf(final.front()));
    std::unordered_map<Id, size_t> finalIndex;
    for (size_t j = 0; j < final.size(); ++j) finalIndex.emplace(identityOf(final[j]), j);
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < initial.size(); ++i) {
        auto found = finalIndex.find(identityOf(initial[i]));
        if (found != finalIndex.end()) pairs.emplace_back(i, found->second);
    }
    return pairs;
}

// Of the matched pairs, those that keep their relative order (the rest are deleted and inserted).
std::vector<bool> keptPairs(const std::vector<std::pair<size_t, size_t>>& pairs);

}  // namespace detail

// Differences between two sectioned lists. Sections are matched by identity, then items of matched
// sections by identity; each identity-matched item pair is compared exactly once, as
// `final item == initial item` (the final item is the left operand), in the order of the final list,
// and no section is compared as a whole. Duplicate identities (of sections, or of items inside one
// section) cannot be diffed: the result asks for a full reload and a debug line says why.
template <class Section>
Changeset differencesForSectionedView(const std::vector<Section>& initial, const std::vector<Section>& final) {
    Changeset changes;
    auto duplicates = [](const std::vector<Section>& sections) {
        if (!sections.empty() && detail::hasDuplicateIdentities(sections)) return true;
        for (const auto& section : sections)
            if (!section.items.empty() && detail::hasDuplicateIdentities(section.items)) return true;
        return false;
    };
    if (duplicates(initial) || duplicates(final)) {
        detail::reportDuplicateIdentity(duplicates(initial) ? "initial" : "final");
        changes.reloadData = true;
        return changes;
    }

    auto sectionPairs = detail::matchIdentities(initial, final);
    auto sectionKept = detail::keptPairs(sectionPairs);
    std::vector<bool> initialMatched(initial.size(), false), finalMatched(final.size(), false);
    for (size_t p = 0; p < sectionPairs.size(); ++p) {
        if (!sectionKept[p]) continue;
        initialMatched[sectionPairs[p].first] = true;
        finalMatched[sectionPairs[p].second] = true;
    }
    for (size_t i = 0; i < initial.size(); ++i)
        if (!initialMatched[i]) changes.deletedSections.push_back(i);
    for (size_t j = 0; j < final.size(); ++j)
        if (!finalMatched[j]) changes.insertedSections.push_back(j);

    // Every identity-matched pair of items is compared once, kept section or not, in final order.
    for (size_t p = 0; p < sectionPairs.size(); ++p) {
        auto [si, sj] = sectionPairs[p];
        const auto& from = initial[si].items;
        const auto& to = final[sj].items;
        auto itemPairs = from.empty() || to.empty() ? std::vector<std::pair<size_t, size_t>>{}
                                                    : detail::matchIdentities(from, to);
        std::vector<size_t> order(itemPairs.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return itemPairs[a].second < itemPairs[b].second; });
        std::vector<bool> equal(itemPairs.size(), false);
        for (size_t k : order) equal[k] = detail::itemsEqual(to[itemPairs[k].second], from[itemPairs[k].first]);
        if (!sectionKept[p]) continue;

        auto itemKept = detail::keptPairs(itemPairs);
        std::vector<bool> fromKept(from.size(), false), toKept(to.size(), false);
        for (size_t k = 0; k < itemPairs.size(); ++k) {
            if (!itemKept[k]) continue;
            fromKept[itemPairs[k].first] = true;
            toKept[itemPairs[k].second] = true;
            if (!equal[k]) changes.updatedItems.push_back({si, itemPairs[k].first});
        }
        for (size_t a = 0; a < from.size(); ++a)
            if (!fromKept[a]) changes.deletedItems.push_back({si, a});
        for (size_t b = 0; b < to.size(); ++b)
            if (!toKept[b]) changes.insertedItems.push_back({sj, b});
    }
    std::sort(changes.updatedItems.begin(), changes.updatedItems.end());
    std::sort(changes.deletedItems.begin(), changes.deletedItems.end());
    std::sort(changes.insertedItems.begin(), changes.insertedItems.end());
    return changes;
}

}  // namespace rx
