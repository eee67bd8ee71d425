/*
 * Owns the five fetchers behind the cleaning screens and turns their records into preview tiles.
 * The constructor gives four of them a tile builder and the common storage, and merges three
 * loading states into one flag. restoreCache fills those four from storage on a background queue,
 * while startFetching runs the fetch of all five. The two calls are independent, and nothing here
 * makes one wait for the other.
 */
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"

#include <algorithm>
#include <functional>
#include <mutex>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

std::shared_ptr<AssetsFacade> AssetsFacade::shared() {
    // The device's owner ends it before the platform state its tiles hold (image manager, library).
    return AppOwner::current()->object<AssetsFacade>(
        [] { return make(UserDefaultsCleanPhotosStorage::shared()); });
}

void AssetsFacade::startFetching() {
    // Later calls do nothing, and a concurrent caller waits until the first has gone through all
    // five. If a fetch throws, the flag stays unset and the next call starts again from the first
    // fetcher.
    std::call_once(fetchingStarted_, [this] {
        photosFetcher_->fetch();
        livePhotosFetcher_->fetch();
        screenshotsFetcher_->fetch();
        videosFetcher_->fetch();
        allKindOfImagesFetcher_->fetch();
    });
}

std::shared_ptr<AssetsFacade> AssetsFacade::make(std::shared_ptr<CleanPhotosStorage> storage) {
    return std::shared_ptr<AssetsFacade>(new AssetsFacade(std::move(storage)));
}

AssetsFacade::AssetsFacade(std::shared_ptr<CleanPhotosStorage> storage) : storage_(std::move(storage)) {
    photosFetcher_ = SimilarFetcher::make(SimilarFetcher::FetchType::photo, prepareSection,
                                          std::make_shared<AssetFetcher>(), storage_);
    livePhotosFetcher_ = SimilarFetcher::make(SimilarFetcher::FetchType::live, prepareSection,
                                              std::make_shared<AssetFetcher>(), storage_);
    screenshotsFetcher_ =
        FlatFetcher::make(FlatFetcher::FetchType::screenshot, mapFlat, std::make_shared<AssetFetcher>(), storage_);
    videosFetcher_ = FlatFetcher::make(FlatFetcher::FetchType::video, mapFlat, std::make_shared<AssetFetcher>(), storage_);
    allKindOfImagesFetcher_ = FlatAllKindOfImagesFetcher::make(std::make_shared<AssetFetcher>());
    // The subscription captures the subject instead of `this`, so it holds no pointer to the
    // facade.
    auto flag = isLoadingSubject_;
    // Emits only once all three fetchers have reported a state, then on each new one. The flag
    // stays true while at least one is processing: idle, idle, processing gives true. Videos and
    // the all-images fetch do not affect it.
    rx::combineLatest(photosFetcher_->loadingStateSubject().asObservable(),
                      livePhotosFetcher_->loadingStateSubject().asObservable(),
                      screenshotsFetcher_->loadingStateSubject().asObservable(),
                      [](const LoadingState& a, const LoadingState& b, const LoadingState& c) {
                          return a.isProcessing() || b.isProcessing() || c.isProcessing();
                      })
        .subscribe([flag](bool loading) { flag.accept(loading); })
        .disposed(disposeBag_);
}

std::vector<AssetsFacade::Tile> AssetsFacade::prepareSection(const std::vector<GalleryAsset>& records,
                                                             SimilarFetcher::FetchType type) {
    auto sorted = records;
    // Sharpest first; equally sharp shots keep the group's order, so its first is the best.
    std::ranges::stable_sort(sorted, std::ranges::greater(), &GalleryAsset::variance);
    auto kind = type == SimilarFetcher::FetchType::photo ? CleanAssetsSectionItem::similar
                                                         : CleanAssetsSectionItem::livePhotos;
    std::vector<Tile> tiles;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The first tile is marked best and left unselected, the others are preselected. Variances
        // 12, 40, 25 sort to 40, 25, 12: the 40 is kept and the other two are selected. An empty
        // group gives no tiles.
        tiles.push_back(std::make_shared<CleanAssetsPreviewModel>(
            sorted[i], kind, MediaContentManager::make(),
            CleanAssetsPreviewModel::Marks{.isBestResult = i == 0, .isSelected = i != 0}));
    }
    return tiles;
}

// Screenshots start out selected and videos do not, so a video has to be picked by hand.
AssetsFacade::Tile AssetsFacade::mapFlat(const GalleryAsset& record, FlatFetcher::FetchType type) {
    bool screenshot = type == FlatFetcher::FetchType::screenshot;
    return std::make_shared<CleanAssetsPreviewModel>(
        record, screenshot ? CleanAssetsSectionItem::screenshots : CleanAssetsSectionItem::videos,
        MediaContentManager::make(), CleanAssetsPreviewModel::Marks{.isSelected = screenshot});
}

rx::Observable<rx::Unit> AssetsFacade::restoreCache() const {
    // Local copies of the shared pointers let the closures below capture these instead of `this`,
    // so the work can finish even if the facade is gone by then.
    auto photos = photosFetcher_, live = livePhotosFetcher_;
    auto screenshots = screenshotsFetcher_, videos = videosFetcher_;
    auto storage = storage_;
    return rx::Observable<rx::Unit>::create([=](rx::AnyObserver<rx::Unit> observer) {
        // Each subscription queues its own restore, and the value arrives on this background
        // queue, after all four fetchers are filled. A subscriber that touches the interface has
        // to switch to the main thread itself.
        foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)->async([=] {
            photos->restoreFromCache();
            live->restoreFromCache();
            screenshots->setGalleryAssets(storage->screenshots());
            videos->setGalleryAssets(storage->videos());
            observer.onNext(rx::Unit{});
            observer.onCompleted();
        });
        // Nothing is cancelled on disposal: a queued restore still fills the fetchers.
        return rx::Disposable();
    });
}

}  // namespace vevizor
