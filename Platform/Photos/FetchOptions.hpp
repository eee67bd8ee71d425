#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Photos/Predicate.hpp"

namespace photos {

struct AssetRecord;

// Orders by one asset property. Absent values (no creation date) come before every present one.
struct SortDescriptor {
    AssetKey key;
    bool ascending = true;

    SortDescriptor(AssetKey key, bool ascending = true) : key(key), ascending(ascending) {}
    // An unknown key name is a programming error and traps.
    SortDescriptor(std::string_view keyName, bool ascending = true);

    // <0, 0, >0 as lhs sorts before, with, after rhs.
    int compare(const AssetRecord& lhs, const AssetRecord& rhs) const;
    bool operator==(const SortDescriptor&) const = default;
};

struct FetchOptions {
    std::optional<Predicate> predicate;
    std::vector<SortDescriptor> sortDescriptors;
    // 0: no limit.
    int64_t fetchLimit = 0;
    bool includeHiddenAssets = false;
    // Without it a burst shows only its representative frame.
    bool includeAllBurstAssets = false;

    bool operator==(const FetchOptions&) const = default;
};

}  // namespace photos
