/*
 * Runs a fetch over the library's asset list and keeps the answer as a fixed list that can be read
 * by index or by local identifier. FetchQuery::run filters first, then sorts, then cuts to the
 * limit, asking SortDescriptor::compare for each pair it orders. The FetchResult holds the objects
 * beside the query that produced them, so the same query can be run again over a later list. Its
 * identifier lookup table is built on the first search, not when the result is made.
 */
#include "Platform/Photos/FetchResult.hpp"

#include <algorithm>

#include "Platform/Foundation/Diagnostics.hpp"

namespace photos {

namespace {

// Two absent values tie and an absent one sorts before a present one, so the dereferences below
// are reached only when both sides hold a value.
int compareOptional(const auto& lhs, const auto& rhs) {
    if (!lhs || !rhs) return lhs ? 1 : (rhs ? -1 : 0);
    return *lhs < *rhs ? -1 : (*rhs < *lhs ? 1 : 0);
}

// Uses nothing but operator<, so one template serves strings, numbers, enums and flags; false
// sorts before true.
template <class T>
int compareValues(const T& lhs, const T& rhs) {
    return lhs < rhs ? -1 : (rhs < lhs ? 1 : 0);
}

}  // namespace

// The key starts as creationDate only because the member needs a value before the name is looked
// up; a known name replaces it.
SortDescriptor::SortDescriptor(std::string_view keyName, bool ascending) : key(AssetKey::creationDate), ascending(ascending) {
    auto named = assetKeyNamed(keyName);
    if (!named) foundation::fatalError("SortDescriptor: unknown key '" + std::string(keyName) + "'");
    key = *named;
}

int SortDescriptor::compare(const AssetRecord& a, const AssetRecord& b) const {
    int order = 0;
    switch (key) {
        case AssetKey::localIdentifier: order = compareValues(a.localIdentifier, b.localIdentifier); break;
        case AssetKey::mediaType: order = compareValues(a.mediaType, b.mediaType); break;
        case AssetKey::mediaSubtypes: order = compareValues(a.mediaSubtypes, b.mediaSubtypes); break;
        case AssetKey::creationDate: order = compareOptional(a.creationDate, b.creationDate); break;
        case AssetKey::modificationDate: order = compareOptional(a.modificationDate, b.modificationDate); break;
        case AssetKey::pixelWidth: order = compareValues(a.pixelWidth, b.pixelWidth); break;
        case AssetKey::pixelHeight: order = compareValues(a.pixelHeight, b.pixelHeight); break;
        case AssetKey::duration: order = compareValues(a.duration, b.duration); break;
        case AssetKey::favorite: order = compareValues(a.favorite, b.favorite); break;
        case AssetKey::hidden: order = compareValues(a.hidden, b.hidden); break;
        case AssetKey::burstIdentifier: order = compareOptional(a.burstIdentifier, b.burstIdentifier); break;
        case AssetKey::representsBurst: order = compareValues(a.representsBurst, b.representsBurst); break;
    }
    // Negating turns the whole order round, absent values included: an undated asset against a
    // dated one gives -1 ascending and 1 descending, so it then comes last.
    return ascending ? order : -order;
}

std::vector<AssetPtr> FetchQuery::run(const std::vector<AssetPtr>& library) const {
    std::vector<AssetPtr> result;
    const FetchOptions defaults;
    const FetchOptions& o = options ? *options : defaults;
    if (source == Source::localIdentifiers) {
        // The views point into localIdentifiers, which outlives this map. An identifier listed
        // twice collapses to one entry, and walking the library rather than the list yields the
        // asset once.
        std::unordered_map<std::string_view, bool> wanted;
        for (const auto& id : localIdentifiers) wanted.emplace(id, true);
        for (const auto& asset : library)
            if (wanted.count(asset->localIdentifier()) && (!o.predicate || o.predicate->evaluate(asset->record())))
                result.push_back(asset);
    } else {
        for (const auto& asset : library) {
            const AssetRecord& r = asset->record();
            if (source == Source::mediaType && r.mediaType != mediaType) continue;
            if (r.hidden && !o.includeHiddenAssets) continue;
            if (r.burstIdentifier && !r.representsBurst && !o.includeAllBurstAssets) continue;
            if (o.predicate && !o.predicate->evaluate(r)) continue;
            result.push_back(asset);
        }
    }
    if (!o.sortDescriptors.empty()) {
        // Stable over library order, so ties keep it.
        std::stable_sort(result.begin(), result.end(), [&](const AssetPtr& a, const AssetPtr& b) {
            // The first descriptor that tells the two apart decides; later ones only break its
            // ties.
            for (const auto& descriptor : o.sortDescriptors) {
                int order = descriptor.compare(a->record(), b->record());
                if (order != 0) return order < 0;
            }
            return false;
        });
    }
    // The cut comes after sorting, so a limit of 10 keeps the first 10 in the requested order, not
    // the first 10 of the library. A zero or negative limit cuts nothing.
    if (o.fetchLimit > 0 && result.size() > static_cast<size_t>(o.fetchLimit)) result.resize(static_cast<size_t>(o.fetchLimit));
    return result;
}

FetchResult::FetchResult(std::vector<AssetPtr> objects, std::optional<FetchQuery> query)
    : objects_(std::move(objects)), query_(std::move(query)) {}

std::shared_ptr<FetchResult> FetchResult::empty() { return std::make_shared<FetchResult>(std::vector<AssetPtr>{}, std::nullopt); }

const AssetPtr& FetchResult::objectAt(size_t index) const {
    if (index >= objects_.size())
        foundation::fatalError("FetchResult: index " + std::to_string(index) + " beyond count " +
                               std::to_string(objects_.size()));
    return objects_[index];
}

std::vector<AssetPtr> FetchResult::objectsAt(const std::vector<size_t>& indexes) const {
    std::vector<AssetPtr> result;
    result.reserve(indexes.size());
    // Goes through objectAt, so one index out of range traps instead of giving a shorter list.
    for (size_t index : indexes) result.push_back(objectAt(index));
    return result;
}

void FetchResult::enumerateObjects(const std::function<void(const AssetPtr&, size_t, bool&)>& body) const {
    bool stop = false;
    // The flag is read before the next object, so the one that sets it is still the last one
    // visited.
    for (size_t i = 0; i < objects_.size() && !stop; ++i) body(objects_[i], i, stop);
}

size_t FetchResult::indexOf(const std::string& localIdentifier) const {
    // call_once lets several threads make the first search of a shared result together: one fills
    // the table and the others wait for it. The table stays valid because objects_ does not change
    // after construction. emplace keeps the first index if an identifier occurs twice.
    std::call_once(positionsOnce_, [this] {
        positions_.reserve(objects_.size());
        for (size_t i = 0; i < objects_.size(); ++i) positions_.emplace(objects_[i]->localIdentifier(), i);
    });
    auto found = positions_.find(localIdentifier);
    return found == positions_.end() ? notFound : found->second;
}

size_t FetchResult::indexOf(const Asset& asset) const { return indexOf(asset.localIdentifier()); }

}  // namespace photos
