#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FlatMediaAssetFetcher.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/SimilarMediaAssetsFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"

namespace vevizor {

class CleanAssetsPreviewModel;

// The sliced engine's entry point: the category fetchers over their queries, tile mappers and
// cache files, one combined loading flag, and the first load of all of them.
class MediaAssetsFacade final : public foundation::Object {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
    using SimilarFetcher = SimilarMediaAssetsFetcher<CleanAssetsPreviewModel>;
    using FlatFetcher = FlatMediaAssetFetcher<CleanAssetsPreviewModel>;

    static std::shared_ptr<MediaAssetsFacade> shared();
    static std::shared_ptr<MediaAssetsFacade> make();

    const std::shared_ptr<SimilarFetcher>& photosFetcher() const { return photosFetcher_; }
    const std::shared_ptr<SimilarFetcher>& livePhotosFetcher() const { return livePhotosFetcher_; }
    const std::shared_ptr<FlatFetcher>& screenshotsFetcher() const { return screenshotsFetcher_; }
    const std::shared_ptr<FlatFetcher>& videosFetcher() const { return videosFetcher_; }
    const std::shared_ptr<FlatAllKindOfImagesFetcher>& allKindOfImagesFetcher() const { return allKindOfImagesFetcher_; }
    rx::ReplayRelay<bool> isLoadingSubject() const { return isLoadingSubject_; }

    // Each subscription starts every first load (the month list's in the background, not waited
    // for); emits once and completes when the four category loads have finished.
    rx::Observable<rx::Unit> loadAssets() const;
    // loadAssets() once per facade (the home screen's start); later calls do nothing.
    void startLoading();

    // A group's tiles, highest variance first: the first is the best shot and unselected.
    static std::vector<Tile> similarTiles(const std::vector<MediaAsset>& members);
    // Screenshots start selected, videos not.
    static Tile screenshotTile(const MediaAsset& record);
    static Tile videoTile(const MediaAsset& record);

private:
    MediaAssetsFacade();

    std::shared_ptr<SimilarFetcher> photosFetcher_;
    std::shared_ptr<SimilarFetcher> livePhotosFetcher_;
    std::shared_ptr<FlatFetcher> screenshotsFetcher_;
    std::shared_ptr<FlatFetcher> videosFetcher_;
    std::shared_ptr<FlatAllKindOfImagesFetcher> allKindOfImagesFetcher_;
    rx::ReplayRelay<bool> isLoadingSubject_{1};
    rx::DisposeBag disposeBag_;
    std::once_flag loadingStarted_;
};

}  // namespace vevizor
