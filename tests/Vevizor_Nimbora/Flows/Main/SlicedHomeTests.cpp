/*
 * Checks which engine feeds the home tiles, depending on the flag given to MainViewModel::make. A
 * test opens a model over its own MediaAssetsFacade, pushes results into that facade's subjects by
 * hand and reads the texts that come out; the classic engine is reached through the shared
 * AssetsFacade instead. open() has to come before deliver(), because it makes the subscriptions,
 * grants photo access and waits until the engine's first load is over, which could otherwise
 * overwrite the delivered results.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "tests/Vevizor_Nimbora/Flows/Main/HomeTest.hpp"

namespace vevizor {
namespace {

using Tile = MainViewModel::Tile;

// Every record has the same date, so only id, size and variance tell them apart.
MediaAsset record(const std::string& id, int64_t size, int64_t variance = 0) {
    return MediaAsset{id, foundation::Date(0.0), size, variance, nullptr};
}

// The home screen of each engine group over a sliced facade of the test's own: the sliced group's
// tiles show what the sliced engine found, the classic group's do not read it.
class SlicedHomeTests : public testing::HomeTest {
protected:
    std::shared_ptr<MediaAssetsFacade> facade = MediaAssetsFacade::make();
    std::map<std::string, std::string> counts;

    // Subscribes before the photo answer, so counts also holds the starting texts, and each new
    // text replaces the last one for its tile. The handlers keep the fixture pointer and the
    // tile's name by value, so they stay valid after this method returns.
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
    // Each tile gets a different number of items (2, 3, 1 and 4), so a tile wired to the wrong
    // fetcher shows up as a wrong count. Photos and live photos arrive in groups, screenshots and
    // videos as flat lists. The second at the end carries the results to the outputs.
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
    // The word does not change with the number, so a single screenshot reads "1 photos".
    EXPECT_EQ(counts, (std::map<std::string, std::string>{
                          {"similar", "2 photos"}, {"live", "3 photos"}, {"screenshots", "1 photos"}, {"videos", "4 videos"}}));
}

// The sliced engine's sizes are its own byte counts, not the sum of the tiles it lists; the previews
// are named by their assets.
TEST_F(SlicedHomeTests, TheSlicedTilesSizesAreTheEnginesByteCounts) {
    auto model = open(true);
    std::map<std::string, std::string> sizes;
    auto note = [&](std::string tile) { return [&sizes, tile](const std::string& text) { sizes[tile] = text; }; };
    const auto& output = model->output;
    output.similarPhotosSize.subscribe(note("similar")).disposed(bag);
    output.livePhotosSize.subscribe(note("live")).disposed(bag);
    output.screenshotsSize.subscribe(note("screenshots")).disposed(bag);
    output.organizeVideosSize.subscribe(note("videos")).disposed(bag);
    EXPECT_EQ(sizes, (std::map<std::string, std::string>{
                         {"similar", "0 GB"}, {"live", "0 GB"}, {"screenshots", "0 GB"}, {"videos", "0 GB"}}));
    // The totals are far from what the records add up to: the two photos are 10 bytes each, while
    // 3,000,000 is announced, so "3 MB" can only come from the engine's figure.
    facade->photosFetcher()->totalBytesSizeSubject().accept(3'000'000);
    facade->livePhotosFetcher()->totalBytesSizeSubject().accept(4'000'000);
    facade->screenshotsFetcher()->totalBytesSizeSubject().accept(5'000'000);
    facade->videosFetcher()->totalBytesSizeSubject().accept(6'000'000);
    // A size reaches the tile on a later turn of the main thread.
    EXPECT_EQ(sizes["similar"], "0 GB");
    deliver();
    EXPECT_EQ(sizes, (std::map<std::string, std::string>{
                         {"similar", "3 MB"}, {"live", "4 MB"}, {"screenshots", "5 MB"}, {"videos", "6 MB"}}));
    std::vector<std::string> previews;
    output.similarPhotosPreviewsDataSource.subscribe([&](const MainViewModel::PreviewSection& section) {
        previews.push_back(section.uniqueId);
    }).disposed(bag);
    output.organizeVideosPreviewsDataSource.subscribe([&](const MainViewModel::PreviewSection& section) {
        previews.push_back(section.uniqueId);
    }).disposed(bag);
    // Each subscription receives its current section at once, photos first and then videos. The
    // previews keep the delivered order, and the four videos are cut to three.
    EXPECT_EQ(previews, (std::vector<std::string>{"p0p1", "v0v1v2"}));
}

// Loading true, then false: the classic engine's end shows three seconds late, the sliced one's at once.
TEST_F(SlicedHomeTests, TheAnalyzingFlagFollowsEachEngine) {
    for (const bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "sliced" : "classic");
        auto model = open(sliced);
        std::optional<bool> analyzing;
        model->output.isAnalyzingAssets.subscribe([&](const bool& value) { analyzing = value; }).disposed(bag);
        // Each engine has its own loading flag: the sliced one sits in this test's facade, the
        // classic one in the shared facade.
        auto loading = sliced ? facade->isLoadingSubject() : AssetsFacade::shared()->isLoadingSubject();
        loading.accept(true);
        stage.advance(0.1);
        EXPECT_EQ(analyzing, true);
        loading.accept(false);
        stage.advance(0.1);
        // A tenth of a second after the end the classic model still reports analyzing and the
        // sliced one has stopped; after three more seconds, 3.1 in all, both have.
        EXPECT_EQ(analyzing, !sliced);
        stage.advance(3);
        EXPECT_EQ(analyzing, false);
        // The handler writes to a variable local to this pass, so its subscription has to end
        // before that variable goes out of scope.
        bag = rx::DisposeBag();
    }
}

TEST_F(SlicedHomeTests, TheClassicGroupDoesNotReadTheSlicedEngine) {
    auto model = open(false);
    EXPECT_FALSE(model->usesSlicedEngine());
    // A copy, taken once the model has settled, because the subscriptions go on writing to counts
    // during deliver().
    const auto before = counts;
    deliver();
    EXPECT_EQ(counts, before);
}

}  // namespace
}  // namespace vevizor
