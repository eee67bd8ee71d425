#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"

#include "Platform/Photos/ChangeDetails.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/FetchOptions.hpp"
#include "Platform/Photos/Library.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"

namespace vevizor {

namespace {

using photos::AssetMediaType;
using photos::FetchOptions;
using photos::Predicate;

FetchOptions newestFirst(std::optional<Predicate> predicate) {
    FetchOptions options;
    options.predicate = std::move(predicate);
    options.sortDescriptors = {photos::SortDescriptor("creationDate", false)};
    return options;
}

// Only still images that are exactly of one subtype and belong to no burst.
Predicate singleSubtype(int64_t subtype) {
    return Predicate::format("burstIdentifier == nil && mediaType == %d && mediaSubtype == %d",
                             {int64_t{1}, subtype});
}

rx::Observable<rx::Unit> deletion(std::function<void()> changeBlock) {
    return rx::Observable<rx::Unit>::create([changeBlock = std::move(changeBlock)](rx::AnyObserver<rx::Unit> observer) {
        photos::Library::shared()->performChanges(changeBlock, [observer](bool success, std::exception_ptr error) {
            AssetFetcher::deliverDeletion(observer, success, error);
        });
        // A started change runs to its end; leaving the stream early only drops its outcome.
        return rx::Disposable();
    });
}

}  // namespace

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchScreenshots() const {
    auto options = newestFirst(singleSubtype(photos::AssetMediaSubtype::photoScreenshot));
    return photos::Library::shared()->fetchAssets(&options);
}

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchLivePhotos() const {
    auto options = newestFirst(singleSubtype(photos::AssetMediaSubtype::photoLive));
    return photos::Library::shared()->fetchAssets(&options);
}

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchOtherPhotos() const {
    auto options = newestFirst(Predicate::format(
        "NOT (((mediaSubtype & %d) != 0) || ((mediaSubtype & %d) != 0) || (burstIdentifier != nil) || (mediaType == %d))",
        {photos::AssetMediaSubtype::photoLive, photos::AssetMediaSubtype::photoScreenshot, int64_t{2}}));
    return photos::Library::shared()->fetchAssets(&options);
}

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchVideos() const {
    FetchOptions options;
    options.sortDescriptors = {photos::SortDescriptor("duration", false)};
    return photos::Library::shared()->fetchAssets(AssetMediaType::video, &options);
}

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchAllImages() const {
    auto options = newestFirst(std::nullopt);
    return photos::Library::shared()->fetchAssets(AssetMediaType::image, &options);
}

rx::Observable<rx::Unit> AssetFetcher::deleteAssets(std::vector<std::string> withIdentifiers) const {
    return deletion([identifiers = std::move(withIdentifiers)] {
        // Identifiers that match nothing are skipped; an empty list still commits a change.
        auto found = photos::Library::shared()->fetchAssets(identifiers);
        photos::AssetChangeRequest::deleteAssets(found->objects());
    });
}

rx::Observable<rx::Unit> AssetFetcher::deleteAsset(photos::AssetPtr asset) const {
    return deletion([asset = std::move(asset)] { photos::AssetChangeRequest::deleteAssets({asset}); });
}

void AssetFetcher::deliverDeletion(const rx::AnyObserver<rx::Unit>& observer, bool success, std::exception_ptr error) {
    if (error) {
        observer.onError(error);
    } else if (success) {
        observer.onNext(rx::Unit{});
        observer.onCompleted();
    } else {
        observer.onError(std::make_exception_ptr(CustomError::forbidden()));
    }
}

std::set<std::string> localIdentifiers(const std::vector<photos::AssetPtr>& assets) {
    std::set<std::string> ids;
    for (const auto& asset : assets) ids.insert(asset->localIdentifier());
    return ids;
}

std::optional<int64_t> fileSize(const photos::Asset& asset) {
    photos::AssetResourcePtr chosen;
    for (const auto& resource : photos::Library::shared()->assetResources(asset)) {
        auto type = resource->type();
        if (type == photos::AssetResourceType::photo || type == photos::AssetResourceType::video) chosen = resource;
    }
    if (!chosen) return std::nullopt;
    return chosen->valueForKey("fileSize");
}

std::optional<FetchChange> FetchChange::advance(std::shared_ptr<photos::FetchResult>& fetch, const photos::Change& change) {
    auto details = change.changeDetails(fetch);
    if (!details) return std::nullopt;
    fetch = details->fetchResultAfterChanges();
    return FetchChange{localIdentifiers(details->removedObjects()), details->insertedObjects()};
}

}  // namespace vevizor
