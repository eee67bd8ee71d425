#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/FetchOptions.hpp"

namespace photos {

// What a fetch asked for, so that a later change can run it again.
struct FetchQuery {
    enum class Source { allAssets, mediaType, localIdentifiers };
    Source source = Source::allAssets;
    AssetMediaType mediaType = AssetMediaType::unknown;
    std::vector<std::string> localIdentifiers;
    std::optional<FetchOptions> options;

    // Runs the query over `library` (visible assets in library order). Hidden assets and the other
    // frames of a burst are left out unless the options ask for them; a fetch by identifiers keeps
    // them, in library order, and skips unknown identifiers.
    std::vector<AssetPtr> run(const std::vector<AssetPtr>& library) const;
    bool operator==(const FetchQuery&) const = default;
};

// An immutable snapshot of a fetch. It never changes when the library does: a change hands out a new
// result (ChangeDetails::fetchResultAfterChanges).
class FetchResult final : public foundation::Object {
public:
    static constexpr size_t notFound = std::numeric_limits<size_t>::max();

    FetchResult(std::vector<AssetPtr> objects, std::optional<FetchQuery> query);
    // The empty result a holder starts with: no query, so no change ever concerns it.
    static std::shared_ptr<FetchResult> empty();

    size_t count() const { return objects_.size(); }
    // Traps outside 0..count-1.
    const AssetPtr& objectAt(size_t index) const;
    AssetPtr firstObject() const { return objects_.empty() ? nullptr : objects_.front(); }
    AssetPtr lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
    const std::vector<AssetPtr>& objects() const { return objects_; }
    std::vector<AssetPtr> objectsAt(const std::vector<size_t>& indexes) const;
    void enumerateObjects(const std::function<void(const AssetPtr& asset, size_t index, bool& stop)>& body) const;
    // By local identifier; notFound when absent.
    size_t indexOf(const Asset& asset) const;
    size_t indexOf(const std::string& localIdentifier) const;
    bool contains(const Asset& asset) const { return indexOf(asset) != notFound; }

    const std::optional<FetchQuery>& query() const { return query_; }

private:
    std::vector<AssetPtr> objects_;
    std::optional<FetchQuery> query_;
    mutable std::once_flag positionsOnce_;
    mutable std::unordered_map<std::string, size_t> positions_;
};

}  // namespace photos
