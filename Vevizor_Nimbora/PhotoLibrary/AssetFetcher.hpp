#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Rx/Observable.hpp"

namespace photos {
class Change;
class FetchResult;
}

namespace vevizor {

// The fetches that define the cleaning categories, and deletion in one library change.
class MediaFetcher {
public:
    virtual ~MediaFetcher() = default;
    virtual std::shared_ptr<photos::FetchResult> fetchScreenshots() const = 0;
    virtual std::shared_ptr<photos::FetchResult> fetchLivePhotos() const = 0;
    virtual std::shared_ptr<photos::FetchResult> fetchOtherPhotos() const = 0;
    virtual std::shared_ptr<photos::FetchResult> fetchVideos() const = 0;
    virtual std::shared_ptr<photos::FetchResult> fetchAllImages() const = 0;
    // Cold: each subscription runs its own change; one value then completion, or the library's error.
    virtual rx::Observable<rx::Unit> deleteAssets(std::vector<std::string> withIdentifiers) const = 0;
    // The same, with what the change deleted: those of the identifiers the library still held when it
    // ran. A fetcher that cannot tell reports all of them.
    virtual rx::Observable<std::vector<std::string>> deleteExistingAssets(std::vector<std::string> withIdentifiers) const {
        return deleteAssets(withIdentifiers).map([withIdentifiers](const rx::Unit&) { return withIdentifiers; });
    }
    virtual rx::Observable<rx::Unit> deleteAsset(photos::AssetPtr asset) const = 0;
};

// Stateless; fetches run synchronously on the caller's thread against the shared library.
class AssetFetcher final : public foundation::Object, public MediaFetcher {
public:
    std::shared_ptr<photos::FetchResult> fetchScreenshots() const override;
    std::shared_ptr<photos::FetchResult> fetchLivePhotos() const override;
    std::shared_ptr<photos::FetchResult> fetchOtherPhotos() const override;
    std::shared_ptr<photos::FetchResult> fetchVideos() const override;
    std::shared_ptr<photos::FetchResult> fetchAllImages() const override;
    rx::Observable<rx::Unit> deleteAssets(std::vector<std::string> withIdentifiers) const override;
    rx::Observable<std::vector<std::string>> deleteExistingAssets(std::vector<std::string> withIdentifiers) const override;
    rx::Observable<rx::Unit> deleteAsset(photos::AssetPtr asset) const override;

    // How a change's completion becomes the stream's events: `value` on success.
    template <class T>
    static void deliverDeletion(const rx::AnyObserver<T>& observer, bool success, std::exception_ptr error, T value);
    static void deliverDeletion(const rx::AnyObserver<rx::Unit>& observer, bool success, std::exception_ptr error) {
        deliverDeletion(observer, success, error, rx::Unit{});
    }
};

// What one library change did to a fetcher's fetch: the identifiers it removed and the assets it
// inserted. `advance` moves the fetch on to the result the change left, never to a fresh query: a
// fresh query already holds the changes queued behind this one, which would then find nothing to do
// or read their own work backwards.
struct FetchChange {
    std::set<std::string> removed;
    std::vector<photos::AssetPtr> inserted;

    // None, and `fetch` as it was, when the change does not touch it.
    static std::optional<FetchChange> advance(std::shared_ptr<photos::FetchResult>& fetch, const photos::Change& change);
};

// The local identifiers of `assets` (a change's removed objects, for one).
std::set<std::string> localIdentifiers(const std::vector<photos::AssetPtr>& assets);

// Size in bytes of the asset's main photo or video file (the last such resource); none when unreadable.
std::optional<int64_t> fileSize(const photos::Asset& asset);

}  // namespace vevizor
