#include <gtest/gtest.h>

#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "tests/Vevizor_Nimbora/Flows/Main/HomeTest.hpp"

namespace vevizor {
namespace {

using Tile = MainViewModel::Tile;

MediaAsset record(const std::string& id, int64_t size, int64_t variance = 0) {
    return MediaAsset{id, foundation::Date(0.0), size, variance, nullptr};
}

// The home screen of each engine group over a sliced facade of the test's own: the sliced group's
// tiles show what the sliced engine found, the classic group's do not read it.
class SlicedHomeTests : public testing::HomeTest {
protected:
    std::shared_ptr<MediaAssetsFacade> facade = MediaAssetsFacade::make();
    std::map<std::string, std::string> counts;

    std::shared_ptr<MainViewModel> open(bool sliced) {
        auto model = MainViewModel::make(remote, nullptr, sliced, facade);
        const auto& output = model->output;
        auto note = [this](std::string tile) { return [this, tile](const std::string& text) { counts[tile] = text; }; };
        output.similarPhotosCount.subscribe(note("similar")).disposed(bag);
        output.livePhotosCount.subscribe(note("live")).disposed(bag);
        output.screenshotsCount.subscribe(note("screenshots")).disposed(bag);
        output.organizeVideosCount.subscribe(note("videos")).disposed(bag);
        answer(PhotoAuthorizationStatus::authorized);
        // The engine's own first load of the empty library is over before the test's deliveries.
        stage.advance(2);
        return model;
    }
    void deliver() {
        facade->photosFetcher()->sectionsSubject().accept(
            {{"g", foundation::Date(0.0), MediaAssetsFacade::similarTiles({record("p0", 10, 2), record("p1", 10, 1)})}});
        facade->livePhotosFetcher()->sectionsSubject().accept(
            {{"l", foundation::Date(0.0), MediaAssetsFacade::similarTiles({record("l0", 10), record("l1", 10), record("l2", 10)})}});
        facade->screenshotsFetcher()->mediaAssetsSubject().accept({MediaAssetsFacade::screenshotTile(record("s0", 10))});
        facade->videosFetcher()->mediaAssetsSubject().accept(
            {MediaAssetsFacade::videoTile(record("v0", 10)), MediaAssetsFacade::videoTile(record("v1", 10)),
             MediaAssetsFacade::videoTile(record("v2", 10)), MediaAssetsFacade::videoTile(record("v3", 10))});
        stage.advance(1);
    }
};

TEST_F(SlicedHomeTests, TheSlicedGroupsTilesComeFromTheSlicedEngine) {
    auto model = open(true);
    EXPECT_TRUE(model->usesSlicedEngine());
    deliver();
    EXPECT_EQ(counts, (std::map<std::string, std::string>{
                          {"similar", "2 photos"}, {"live", "3 photos"}, {"screenshots", "1 photos"}, {"videos", "4 videos"}}));
}

TEST_F(SlicedHomeTests, TheClassicGroupDoesNotReadTheSlicedEngine) {
    auto model = open(false);
    EXPECT_FALSE(model->usesSlicedEngine());
    const auto before = counts;
    deliver();
    EXPECT_EQ(counts, before);
}

}  // namespace
}  // namespace vevizor
