/*
 * Builds the category fetchers and joins their loading into one flag and one stream. Photos and
 * live photos go through the similarity fetcher, which gets its tiles a group at a time;
 * screenshots and videos use the flat one with a sort order each. The fetcher of all images is
 * started along with them, but neither the flag nor the end of the stream takes account of it.
 */
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"

#include <algorithm>
#include <mutex>

#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

std::shared_ptr<MediaAssetsFacade> MediaAssetsFacade::shared() {
    // The device's owner ends it before the platform state its tiles hold (image manager, library);
    // a function-local static would outlive them and crash the process's exit.
    return AppOwner::current()->object<MediaAssetsFacade>([] { return make(); });
}

// Each call builds a separate facade, yet the cache names in the constructor are fixed, so two
// facades would share the same stores.
std::shared_ptr<MediaAssetsFacade> MediaAssetsFacade::make() {
    return std::shared_ptr<MediaAssetsFacade>(new MediaAssetsFacade());
}

MediaAssetsFacade::MediaAssetsFacade() {
    using Stored = SimilarFetcher::StoredSections;
    using Records = std::vector<MediaAsset>;
    // Two caches per similarity fetcher: the grouped sections, and the analysed photos that fell
    // in no group. Every fetcher needs names of its own.
    photosFetcher_ = SimilarFetcher::make(
        similarTiles, [] { return AssetFetcher().fetchOtherPhotos(); }, StorageCommunicator<Stored>::file("photos"),
        StorageCommunicator<Records>::file("notRelevantPhotos"));
    livePhotosFetcher_ = SimilarFetcher::make(
        similarTiles, [] { return AssetFetcher().fetchLivePhotos(); }, StorageCommunicator<Stored>::file("livePhotos"),
        StorageCommunicator<Records>::file("notRelevantLivePhotos"));
    // Newest first.
    screenshotsFetcher_ = FlatFetcher::make(
        screenshotTile, [](const Tile& a, const Tile& b) { return a->mediaAsset().date > b->mediaAsset().date; },
        [] { return AssetFetcher().fetchScreenshots(); }, StorageCommunicator<Records>::file("screenshots"));
    // Largest first.
    videosFetcher_ = FlatFetcher::make(
        videoTile, [](const Tile& a, const Tile& b) { return a->mediaAsset().size > b->mediaAsset().size; },
        [] { return AssetFetcher().fetchVideos(); }, StorageCommunicator<Records>::file("videos"));
    allKindOfImagesFetcher_ = FlatAllKindOfImagesFetcher::make(std::make_shared<AssetFetcher>());
    // The subscription holds a copy of the relay rather than this, so the facade's own dispose bag
    // does not keep a pointer back to it.
    auto flag = isLoadingSubject_;
    // The fetchers' relays start at false, so combineLatest has a value from each at once and
    // emits false before any load. If photos finish while videos still load, the flag stays true.
    rx::combineLatest(photosFetcher_->isLoadingSubject().asObservable(),
                      livePhotosFetcher_->isLoadingSubject().asObservable(),
                      screenshotsFetcher_->isLoadingSubject().asObservable(),
                      videosFetcher_->isLoadingSubject().asObservable(),
                      [](bool photos, bool live, bool screenshots, bool videos) {
                          return photos || live || screenshots || videos;
                      })
        .subscribe([flag](bool loading) { flag.accept(loading); })
        .disposed(disposeBag_);
}

rx::Observable<rx::Unit> MediaAssetsFacade::loadAssets() const {
    // Local copies, because [=] would capture this instead of the members; the stream then keeps
    // the fetchers alive without needing the facade.
    auto months = allKindOfImagesFetcher_;
    auto photos = photosFetcher_, live = livePhotosFetcher_;
    auto screenshots = screenshotsFetcher_, videos = videosFetcher_;
    return rx::Observable<rx::Unit>::deferred([=] {
        months->fetch();
        // Each fetch emits one unit, so the merge carries four. takeLast(1) holds back until all
        // four streams have completed and then passes on a single unit.
        return rx::merge(photos->fetch(), live->fetch(), screenshots->fetch(), videos->fetch()).takeLast(1);
    });
}

void MediaAssetsFacade::startLoading() {
    // Only startLoading() is guarded; subscribing to loadAssets() directly runs the loads again.
    std::call_once(loadingStarted_, [this] { loadAssets().subscribe([](const rx::Unit&) {}).disposed(disposeBag_); });
}

std::vector<MediaAssetsFacade::Tile> MediaAssetsFacade::similarTiles(const std::vector<MediaAsset>& members) {
    auto sorted = members;
    // The sort is stable, so on equal variance the earlier member wins. For variances 40, 90, 90
    // the first 90 becomes the unselected best shot, and the other 90 and the 40 start selected.
    std::ranges::stable_sort(sorted, [](const MediaAsset& a, const MediaAsset& b) { return a.variance > b.variance; });
    std::vector<Tile> tiles;
    for (size_t i = 0; i < sorted.size(); ++i) {
        tiles.push_back(std::make_shared<CleanAssetsPreviewModel>(
            sorted[i], CleanAssetsSectionItem::similar, MediaContentManager::make(),
            CleanAssetsPreviewModel::Marks{.isBestResult = i == 0, .isSelected = i != 0}));
    }
    return tiles;
}

// Sets only the selection; the best-shot mark keeps its default, since screenshots are not ranked
// against each other.
MediaAssetsFacade::Tile MediaAssetsFacade::screenshotTile(const MediaAsset& record) {
    return std::make_shared<CleanAssetsPreviewModel>(record, CleanAssetsSectionItem::screenshots,
                                                     MediaContentManager::make(),
                                                     CleanAssetsPreviewModel::Marks{.isSelected = true});
}

MediaAssetsFacade::Tile MediaAssetsFacade::videoTile(const MediaAsset& record) {
    return std::make_shared<CleanAssetsPreviewModel>(record, CleanAssetsSectionItem::videos, MediaContentManager::make());
}

}  // namespace vevizor
