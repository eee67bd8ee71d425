/*
 * Describes the cleaning categories as photo library fetches and turns asset deletion into
 * streams. The fetch methods build their options and query the shared library at once, whereas the
 * delete methods only wrap a lookup that runs inside a library change after someone subscribes.
 * The identifiers gathered in that change travel through its completion into deliverDeletion,
 * which turns the outcome into stream events. FetchChange::advance then lets the holder of a fetch
 * follow later library changes step by step.
 */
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
    // The subtype is compared as a whole value, not as a bit, so an asset that carries the wanted
    // flag together with another one does not match.
    return Predicate::format("burstIdentifier == nil && mediaType == %d && mediaSubtype == %d",
                             {int64_t{1}, subtype});
}

// One change per subscription deleting the assets `toDelete` finds when it runs; the stream's value is
// the identifiers of those assets.
rx::Observable<std::vector<std::string>> deletion(std::function<std::vector<photos::AssetPtr>()> toDelete) {
    // The finder is kept in the closure and called anew for each subscription, so subscribing
    // twice performs two changes, each with its own lookup and its own list.
    return rx::Observable<std::vector<std::string>>::create([toDelete = std::move(toDelete)](auto observer) {
        // Written in the change block, read in its completion, which the library runs after it.
        auto deleted = std::make_shared<std::vector<std::string>>();
        photos::Library::shared()->performChanges(
            [toDelete, deleted] {
                auto assets = toDelete();
                // Identifiers are taken from the assets just found, not from the caller's request,
                // so the reported list leaves out whatever the lookup no longer returned.
                for (const auto& asset : assets) deleted->push_back(asset->localIdentifier());
                photos::AssetChangeRequest::deleteAssets(assets);
            },
            [observer, deleted](bool success, std::exception_ptr error) {
                AssetFetcher::deliverDeletion(observer, success, error, *deleted);
            });
        // A started change runs to its end; leaving the stream early only drops its outcome.
        return rx::Disposable();
    });
}

// Only the value is swapped: errors and completion pass through map unchanged, so both kinds of
// delete stream end in the same way.
rx::Observable<rx::Unit> withoutValue(const rx::Observable<std::vector<std::string>>& deletion) {
    return deletion.map([](const std::vector<std::string>&) { return rx::Unit{}; });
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
    // Here the flags are tested with &, so a live photo or screenshot is excluded even when it
    // carries further flags. The fetch call below names no media type, so videos (mediaType 2)
    // have to be dropped by the predicate itself.
    auto options = newestFirst(Predicate::format(
        "NOT (((mediaSubtype & %d) != 0) || ((mediaSubtype & %d) != 0) || (burstIdentifier != nil) || (mediaType == %d))",
        {photos::AssetMediaSubtype::photoLive, photos::AssetMediaSubtype::photoScreenshot, int64_t{2}}));
    return photos::Library::shared()->fetchAssets(&options);
}

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchVideos() const {
    FetchOptions options;
    // Longest first, unlike the other fetches, which go by creation date.
    options.sortDescriptors = {photos::SortDescriptor("duration", false)};
    return photos::Library::shared()->fetchAssets(AssetMediaType::video, &options);
}

std::shared_ptr<photos::FetchResult> AssetFetcher::fetchAllImages() const {
    // No predicate is set and the media type alone narrows the fetch, so screenshots and live
    // photos are among the results.
    auto options = newestFirst(std::nullopt);
    return photos::Library::shared()->fetchAssets(AssetMediaType::image, &options);
}

rx::Observable<rx::Unit> AssetFetcher::deleteAssets(std::vector<std::string> withIdentifiers) const {
    return withoutValue(deleteExistingAssets(std::move(withIdentifiers)));
}

// The lookup waits for the change block, so an asset that vanishes between this call and the
// change is neither deleted nor reported.
rx::Observable<std::vector<std::string>> AssetFetcher::deleteExistingAssets(std::vector<std::string> withIdentifiers) const {
    return deletion([identifiers = std::move(withIdentifiers)] {
        // Identifiers that match nothing are skipped; an empty list still commits a change.
        return photos::Library::shared()->fetchAssets(identifiers)->objects();
    });
}

rx::Observable<rx::Unit> AssetFetcher::deleteAsset(photos::AssetPtr asset) const {
    // Uses the asset object it was given, with no lookup by identifier as in deleteExistingAssets.
    return withoutValue(deletion([asset = std::move(asset)] { return std::vector<photos::AssetPtr>{asset}; }));
}

template <class T>
void AssetFetcher::deliverDeletion(const rx::AnyObserver<T>& observer, bool success, std::exception_ptr error, T value) {
    // An error wins over the success flag. A failure without an error, (false, null), becomes
    // CustomError::forbidden, so each combination ends the stream and a subscriber is not left
    // waiting.
    if (error) {
        observer.onError(error);
    } else if (success) {
        observer.onNext(std::move(value));
        observer.onCompleted();
    } else {
        observer.onError(std::make_exception_ptr(CustomError::forbidden()));
    }
}

// The template's body is visible only in this file, so other files can link just the value types
// instantiated here; a new one needs its own line.
template void AssetFetcher::deliverDeletion(const rx::AnyObserver<rx::Unit>&, bool, std::exception_ptr, rx::Unit);
template void AssetFetcher::deliverDeletion(const rx::AnyObserver<std::vector<std::string>>&, bool, std::exception_ptr,
                                            std::vector<std::string>);

std::set<std::string> localIdentifiers(const std::vector<photos::AssetPtr>& assets) {
    std::set<std::string> ids;
    for (const auto& asset : assets) ids.insert(asset->localIdentifier());
    return ids;
}

std::optional<int64_t> fileSize(const photos::Asset& asset) {
    photos::AssetResourcePtr chosen;
    for (const auto& resource : photos::Library::shared()->assetResources(asset)) {
        auto type = resource->type();
        // Each match overwrites the one before: photo, another type, then video yields the video's
        // size. With no match the result is none, not zero.
        if (type == photos::AssetResourceType::photo || type == photos::AssetResourceType::video) chosen = resource;
    }
    if (!chosen) return std::nullopt;
    return chosen->valueForKey("fileSize");
}

// The details are computed against the `fetch` passed in, and the result stored back is the
// baseline for the next call. Changes therefore have to be applied one after another in the order
// they arrived, for each holder's own fetch.
std::optional<FetchChange> FetchChange::advance(std::shared_ptr<photos::FetchResult>& fetch, const photos::Change& change) {
    auto details = change.changeDetails(fetch);
    if (!details) return std::nullopt;
    fetch = details->fetchResultAfterChanges();
    return FetchChange{localIdentifiers(details->removedObjects()), details->insertedObjects()};
}

}  // namespace vevizor
