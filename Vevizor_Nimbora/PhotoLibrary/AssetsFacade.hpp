#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Disposable.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAssetsFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/SimilarAssetsFetcher.hpp"

namespace vevizor {

class CleanAssetsPreviewModel;
class CleanPhotosStorage;

// The classic engine's entry point: its fetchers, how records become tiles, one loading flag, and the
// restore of the cached results at launch. It starts no load itself.
class AssetsFacade final : public foundation::Object {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
    using SimilarFetcher = SimilarAssetsFetcher<CleanAssetsPreviewModel>;
    using FlatFetcher = FlatAssetsFetcher<CleanAssetsPreviewModel>;

    // One per device (AppOwner), made on first use over that device's store.
    static std::shared_ptr<AssetsFacade> shared();
    static std::shared_ptr<AssetsFacade> make(std::shared_ptr<CleanPhotosStorage> storage);

    const std::shared_ptr<SimilarFetcher>& photosFetcher() const { return photosFetcher_; }
    const std::shared_ptr<SimilarFetcher>& livePhotosFetcher() const { return livePhotosFetcher_; }
    const std::shared_ptr<FlatFetcher>& screenshotsFetcher() const { return screenshotsFetcher_; }
    const std::shared_ptr<FlatFetcher>& videosFetcher() const { return videosFetcher_; }
    // Every image by month, for the swipe calendar; started by whoever starts the other fetchers.
    const std::shared_ptr<FlatAllKindOfImagesFetcher>& allKindOfImagesFetcher() const { return allKindOfImagesFetcher_; }
    // Whether the photo, live-photo or screenshot fetcher is analysing.
    rx::ReplayRelay<bool> isLoadingSubject() const { return isLoadingSubject_; }

    // Starts the five fetchers; later calls do nothing.
    void startFetching();
    const std::shared_ptr<CleanPhotosStorage>& storage() const { return storage_; }

    // Each subscription restores the four cached fetchers on a background queue, then emits once and
    // completes.
    rx::Observable<rx::Unit> restoreCache() const;

    // A group's tiles, sharpest first: the first is the best shot and unselected, the rest selected.
    static std::vector<Tile> prepareSection(const std::vector<GalleryAsset>& records, SimilarFetcher::FetchType type);
    // Screenshots start selected, videos not.
    static Tile mapFlat(const GalleryAsset& record, FlatFetcher::FetchType type);

private:
    explicit AssetsFacade(std::shared_ptr<CleanPhotosStorage> storage);

    rx::DisposeBag disposeBag_;
    std::shared_ptr<CleanPhotosStorage> storage_;
    std::shared_ptr<SimilarFetcher> photosFetcher_;
    std::shared_ptr<SimilarFetcher> livePhotosFetcher_;
    std::shared_ptr<FlatFetcher> screenshotsFetcher_;
    std::shared_ptr<FlatFetcher> videosFetcher_;
    std::shared_ptr<FlatAllKindOfImagesFetcher> allKindOfImagesFetcher_;
    rx::ReplayRelay<bool> isLoadingSubject_{1};
    std::once_flag fetchingStarted_;
};

}  // namespace vevizor
