/*
 * Walks the video screens from end to end: a test starts the coordinator on a grid of one video,
 * taps views as a user would, and checks which controller is then on top, what the photo library
 * holds and what was recorded. RouteFixture owns the stage, the coordinator and the asset, and its
 * helpers carry a test from the grid to the details, the settings and the result. A tap takes
 * effect through queued work and transitions, so the stage has to settle and its clock has to move
 * before the next screen is looked up. The library, the storage and the user defaults are shared
 * objects, which the tests read directly once the taps are done.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/Media/Player.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenControllers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/BannerView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/Videos/VideoScreensStage.hpp"

namespace vevizor {
namespace {

using nimbora::testing::clipOf;
using testing::heavyClip;
using ui::Interaction;
using ui::ViewQuery;

// The stage is declared first, so it is built before the coordinator that takes its router and
// destroyed after it. The asset is kept because some tests look up its file.
struct RouteFixture {
    testing::VideoScreensStage stage;
    rx::DisposeBag bag;
    std::shared_ptr<CleanAssetsCoordinator> coordinator;
    photos::AssetPtr asset;

    // The default clip is small and silent, enough for navigation. Tests that need a copy smaller
    // than its original pass heavyClip() instead.
    explicit RouteFixture(mediafixtures::ClipSettings clip = clipOf(1, 30, 0, mediafixtures::Audio::none, 128, 96)) {
        asset = stage.addVideo("clip", clip);
        auto tile = stage.tile(asset);
        // The grid receives its tiles from an observable that emits one fixed list, so what it is
        // given here does not depend on a scan of the library.
        coordinator = std::make_shared<CleanAssetsCoordinator>(
            stage.router, nullptr,
            CleanAssetsScreenType::videos(rx::Observable<CleanAssetsTiles>::just(CleanAssetsTiles{tile}),
                                          CleanAssetsScreenType::VideoScreenType::mainScreen),
            CleanAssetsCoordinator::Referrer::videos);
        // Nothing is done with the coordinator's own result, since the tests judge by the
        // navigation stack. The bag holds the subscription for as long as the fixture lives.
        coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
        stage.advance(1);
    }
    ~RouteFixture() {
        // The order matters: the subscription ends first, then the coordinator is released, and
        // the stage settles last, while it still exists, so that work they had queued can run out.
        bag = rx::DisposeBag();
        coordinator.reset();
        stage.settle();
    }
    template <class Controller>
    std::shared_ptr<Controller> top() const {
        // The cast gives null when another kind of screen is on top, so asserting the result is
        // also the check of where the route has led.
        return std::dynamic_pointer_cast<Controller>(stage.navigation->topViewController());
    }
    // Finds the cell by the identifier the constructor gave the video. It reports false for a
    // missing cell, a failed tap or a wrong screen, and the caller's assertion then ends the test.
    bool openTile() {
        auto cell = Interaction::find(ViewQuery::byIdentifier("clip"));
        if (!cell || !Interaction::tap(*cell)) return false;
        stage.advance(1);
        return top<VideoDetailsController>() != nullptr;
    }
    // A fatal assertion returns from this helper and not from the test that called it, which is
    // why callers go on to check the screen they expect.
    void tap(ui::View& view) {
        ASSERT_TRUE(Interaction::tap(view)) << Interaction::outline();
        // Work queued by the tap runs first, then the clock moves by a second to give a transition
        // time to end before top() is asked again.
        stage.settle();
        stage.advance(1);
    }
};

TEST(VideoRoutesTests, ATileOpensItsDetailsAndBackReturnsToTheGrid) {
    RouteFixture f;
    ASSERT_TRUE(f.openTile()) << Interaction::outline();
    f.tap(*f.top<VideoDetailsController>()->backButton);
    EXPECT_TRUE(f.top<CleanAssetsViewController>()) << Interaction::outline();
}

TEST(VideoRoutesTests, CompressKeepBothReturnsToTheGridAndCountsTheCompression) {
    RouteFixture f(testing::heavyClip());  // its copy comes out smaller, so keeping both adds it
    ASSERT_TRUE(f.openTile());
    f.tap(*f.top<VideoDetailsController>()->compressRow);
    auto settings = f.top<NewCompressVideoController>();
    ASSERT_TRUE(settings) << Interaction::outline();
    // Back from the settings shows the details again.
    f.tap(*settings->backButton);
    ASSERT_TRUE(f.top<VideoDetailsController>()) << Interaction::outline();
    f.tap(*f.top<VideoDetailsController>()->compressRow);
    f.tap(*f.top<NewCompressVideoController>()->compressButton);
    auto result = f.top<NewCompressionResultController>();
    ASSERT_TRUE(result) << Interaction::outline();
    // The count is already one when the result appears, before a button there is tapped: it stands
    // for the finished compression, not for what becomes of the copy.
    EXPECT_EQ(sdk::Amplitude::instance()->userProperties().at("compression_count"), foundation::Value(1));
    f.tap(*result->keepBothButton);
    EXPECT_TRUE(f.top<CleanAssetsViewController>()) << Interaction::outline();
    // Two videos are the original and the copy that Keep Both added.
    EXPECT_EQ(f.stage.videoIds().size(), 2u);
}

TEST(VideoRoutesTests, DeletingFromTheDetailsRecordsOneVideoAndShowsTheResult) {
    RouteFixture f;
    ASSERT_TRUE(f.openTile());
    // Read before the deletion as a baseline, because the check at the end is that this counter
    // stays as it was while the history and deletedVideosCount each come to one.
    const int64_t deletions = DefaultStorage::shared()->deletionsCount();
    f.tap(*f.top<VideoDetailsController>()->deleteRow);
    auto sheet = f.stage.message<DeleteAssetsConfirmationView>();
    ASSERT_TRUE(sheet) << f.stage.messageType();
    f.tap(*sheet->deleteButton);
    // Two consents are needed: the app's own sheet comes first, and its delete button leads to the
    // library's prompt, which is answered here.
    ASSERT_TRUE(f.stage.answerPrompt("allow"));
    f.stage.advance(1);
    // Both hold at once: the stack is back at the grid, and the deletion result is presented over
    // it without being part of the stack.
    EXPECT_TRUE(f.top<CleanAssetsViewController>()) << Interaction::outline();
    EXPECT_TRUE(std::dynamic_pointer_cast<DeletedAssetsViewController>(f.stage.navigation->presentedViewController()))
        << Interaction::outline();
    EXPECT_EQ(DefaultStorage::shared()->deletedHistory().size(), 1u);
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedVideosCount"), 1);
    EXPECT_EQ(DefaultStorage::shared()->deletionsCount(), deletions);
    EXPECT_TRUE(f.stage.videoIds().empty());
}

TEST(VideoRoutesTests, TheDetailsAndSettingsShowTheVideosStill) {
    // The third argument turns the clip by 90 degrees. Its stored frame is 128 by 96, so an
    // upright still comes out narrower than it is high, and a still that ignored the turn would
    // fail the width check below.
    RouteFixture f(clipOf(2, 30, 90, mediafixtures::Audio::none, 128, 96));
    ASSERT_TRUE(f.openTile());
    f.stage.settle();
    auto details = f.top<VideoDetailsController>();
    auto still = details->previewView->imageView->image();
    ASSERT_TRUE(still) << "the details show the video's frame";
    EXPECT_LT(still->size().width, still->size().height) << "upright: the turned video stands";
    f.tap(*details->compressRow);
    f.stage.settle();
    ASSERT_TRUE(f.top<NewCompressVideoController>()->previewView->imageView->image());
}

// The settings screen's still plays the video in one player, presented by the screen itself; closed,
// the next tap plays again (the coordinator presented a second player on the same item, which stopped
// the app).
TEST(VideoRoutesTests, TheSettingsStillPlaysTheVideoInOnePlayer) {
    RouteFixture f;
    ASSERT_TRUE(f.openTile());
    f.tap(*f.top<VideoDetailsController>()->compressRow);
    auto settings = f.top<NewCompressVideoController>();
    ASSERT_TRUE(settings) << Interaction::outline();
    for (int round = 0; round < 2; ++round) {
        f.tap(*settings->previewView->imageView);
        auto player = std::dynamic_pointer_cast<ui::PlayerViewController>(f.stage.navigation->presentedViewController());
        ASSERT_TRUE(player) << round << Interaction::outline();
        // A player presented on top of this one would hang off it as its own presented controller,
        // so that is where a duplicate would show.
        EXPECT_FALSE(player->presentedViewController()) << "a second player over the first";
        ASSERT_TRUE(player->player);
        EXPECT_GT(player->player->rate(), 0) << "playing at once";
        player->close();
        f.stage.settle();
        f.stage.advance(1);
        EXPECT_FALSE(f.stage.navigation->presentedViewController()) << Interaction::outline();
    }
    // Comparing with the pointer taken before the rounds shows that playing and closing neither
    // popped the settings screen nor built a new one.
    EXPECT_EQ(f.top<NewCompressVideoController>(), settings);
}

// Each screen's column starts under the navigation bar; the details' option rows stand below the still
// at their height, and the result's buttons keep theirs under the framed figure (they were squashed).
TEST(VideoRoutesTests, EveryVideoScreenLaysItsColumnOutUnderTheNavigationBar) {
    RouteFixture f(heavyClip());
    auto barBottom = [&f] {
        // With a null target the frames land in one common coordinate space, so the bar can be
        // compared with views that sit inside a screen.
        auto bar = f.stage.navigation->navigationBar();
        return bar->convertTo(bar->bounds(), nullptr).maxY();
    };
    auto stillTop = [](const VideoPreviewView& preview) { return preview.convertTo(preview.bounds(), nullptr).minY(); };
    ASSERT_TRUE(f.openTile());
    auto details = f.top<VideoDetailsController>();
    // Layout is forced here so that the frames read below are current and not left from before the
    // screen took its size.
    details->view()->layoutIfNeeded();
    EXPECT_GE(stillTop(*details->previewView), barBottom() + 16);
    const auto still = details->previewView->convertTo(details->previewView->bounds(), nullptr);
    for (const auto& row : {details->deleteRow, details->compressRow}) {
        const auto frame = row->convertTo(row->bounds(), nullptr);
        EXPECT_GE(frame.minY(), still.maxY());
        EXPECT_DOUBLE_EQ(frame.size.height, 70);
    }
    f.tap(*details->compressRow);
    auto settings = f.top<NewCompressVideoController>();
    ASSERT_TRUE(settings) << Interaction::outline();
    settings->view()->layoutIfNeeded();
    EXPECT_GE(stillTop(*settings->previewView), barBottom() + 16);
    // The compress button stands 16 points over the ad banner, which has loaded.
    const auto banner = settings->bannerView()->convertTo(settings->bannerView()->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(banner.height(), 50);
    EXPECT_DOUBLE_EQ(settings->compressButton->convertTo(settings->compressButton->bounds(), nullptr).maxY() + 16, banner.minY());
    EXPECT_TRUE(settings->bannerView()->adView()->isAdValid());
    // The information row: the size now, the arrow and the size it will be, in equal widths.
    const auto nowWidth = settings->nowCompressionInfoView->bounds().width();
    // Three views of zero width would also be equal, so a real width is required before the other
    // two are compared with it.
    EXPECT_GT(nowWidth, 0);
    EXPECT_NEAR(settings->resultCompressionImageView->bounds().width(), nowWidth, 0.5);
    EXPECT_NEAR(settings->willBeCompressionInfoView->bounds().width(), nowWidth, 0.5);
    // Each size has room for its figure ("~3.36 MB" was cut to "~3....").
    settings->nowCompressionInfoView->sizeLabel->setText("1 KB");
    settings->willBeCompressionInfoView->sizeLabel->setText("~888.88 MB");
    settings->view()->layoutIfNeeded();
    // Shrunk to fit where it must, never cut.
    for (const auto& info : {settings->nowCompressionInfoView, settings->willBeCompressionInfoView}) {
        const auto& label = info->sizeLabel;
        // The intrinsic width is that of the text at full size, and the scale factor tells how far
        // it was shrunk. A text 100 points wide drawn at 0.8 needs 80 points, and the half point
        // allows for rounding.
        EXPECT_GE(label->bounds().size.width + 0.5, label->intrinsicContentSize().width * label->actualScaleFactor())
            << label->text().value_or("");
    }
    f.tap(*settings->compressButton);
    auto result = f.top<NewCompressionResultController>();
    ASSERT_TRUE(result) << Interaction::outline();
    result->view()->layoutIfNeeded();
    EXPECT_GE(stillTop(*result->previewView), barBottom() + 16);
    for (const auto& button : {result->keepBothButton, result->removeOriginalButton})
        EXPECT_DOUBLE_EQ(button->bounds().size.height, 52) << button->titleLabel()->text().value_or("");
}

TEST(VideoRoutesTests, TheHostedModePickerDrivesTheWillBeSizeAndTheCompressedShare) {
    RouteFixture f(testing::heavyClip());  // its copy comes out smaller, so keeping both adds it
    ASSERT_TRUE(f.openTile());
    f.tap(*f.top<VideoDetailsController>()->compressRow);
    auto settings = f.top<NewCompressVideoController>();
    ASSERT_TRUE(settings) << Interaction::outline();
    const auto file = photos::Library::shared()->fileOf(*f.asset, photos::AssetResourceType::video);
    ASSERT_TRUE(file);
    const auto size = static_cast<int64_t>(std::filesystem::file_size(*file));
    EXPECT_EQ(settings->nowCompressionInfoView->sizeLabel->text(), videoByteCountText(size));
    // A mode promises its share of the file: medium 70 %, max 50 %, minimum 85 %.
    auto shows = [&](int64_t share) {
        // The promised size is worked out in whole bytes and rounds down: 1001 bytes at 70 % give
        // 70070 / 100 = 700, which is then put into words with a tilde before it.
        return settings->willBeCompressionInfoView->sizeLabel->text() == "~" + videoByteCountText(size * share / 100);
    };
    EXPECT_TRUE(shows(70)) << "medium at first: " << settings->willBeCompressionInfoView->sizeLabel->text().value_or("");
    // Selection is the picker's index, which runs from Minimum at 0 to Max at 2. Medium comes last
    // because the screen starts on it, and tapping it first would change nothing and prove
    // nothing.
    const struct {
        const char* title;
        int64_t share;
        int64_t selection;
    } choices[] = {{"Max", 50, 2}, {"Minimum", 85, 0}, {"Medium", 70, 1}};
    for (const auto& choice : choices) {
        // Tapping the title on the screen tests the way from the hosted picker through its view
        // model to the label, which setting the selection directly would skip.
        ASSERT_TRUE(Interaction::tapText(choice.title)) << Interaction::outline();
        f.stage.settle();
        EXPECT_EQ(settings->segmentedPickerViewModel->selection.get(), choice.selection);
        EXPECT_TRUE(shows(choice.share)) << choice.title << ": " << settings->willBeCompressionInfoView->sizeLabel->text().value_or("");
    }
}

// The result says what the road freed (the original less its copy) and, in its caption, what emptying
// "Recently Deleted" frees: the whole original, which is what lies there (it said the smaller figure).
TEST(VideoRoutesTests, ReplacingTheOriginalReturnsToTheGridAndRecordsNothing) {
    RouteFixture f(heavyClip());
    const auto originalFile = photos::Library::shared()->fileOf(*f.asset, photos::AssetResourceType::video);
    ASSERT_TRUE(originalFile);
    // Measured before the route begins, because the original has left the library by the time the
    // two figures are checked.
    const auto originalBytes = static_cast<int64_t>(std::filesystem::file_size(*originalFile));
    ASSERT_TRUE(f.openTile());
    f.tap(*f.top<VideoDetailsController>()->compressRow);
    f.tap(*f.top<NewCompressVideoController>()->compressButton);
    auto result = f.top<NewCompressionResultController>();
    ASSERT_TRUE(result) << Interaction::outline();
    f.tap(*result->removeOriginalButton);
    auto sheet = f.stage.message<DeleteAssetsConfirmationView>();
    ASSERT_TRUE(sheet) << f.stage.messageType();
    f.tap(*sheet->deleteButton);
    ASSERT_TRUE(f.stage.answerPrompt("allow"));
    f.stage.advance(1);
    EXPECT_TRUE(f.top<CleanAssetsViewController>()) << Interaction::outline();
    auto shown = std::dynamic_pointer_cast<DeletedAssetsViewController>(f.stage.navigation->presentedViewController());
    ASSERT_TRUE(shown);
    // A replacement leaves the history and the count untouched, whereas a deletion from the
    // details adds one to each.
    EXPECT_TRUE(DefaultStorage::shared()->deletedHistory().empty());
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedVideosCount"), 0);
    auto ids = f.stage.videoIds();
    ASSERT_EQ(ids.size(), 1u);
    // One video is left and its identifier is not the original's, so it is the saved copy.
    EXPECT_NE(ids[0], "clip");
    const auto copy = photos::Library::shared()->fetchAssets(ids)->firstObject();
    ASSERT_TRUE(copy);
    const auto copyFile = photos::Library::shared()->fileOf(*copy, photos::AssetResourceType::video);
    ASSERT_TRUE(copyFile);
    const auto copyBytes = static_cast<int64_t>(std::filesystem::file_size(*copyFile));
    // The texts below state a saving, so the copy has to be smaller for the comparison to mean
    // anything.
    ASSERT_LT(copyBytes, originalBytes);
    // With an original of 10 MB and a copy of 4 MB, this label would say 6 MB and the caption
    // below it 10 MB.
    EXPECT_EQ(shown->storageOptimizedLabel->attributedText()->string(),
              "Your storage optimized by\n" + cleanAssetsSizeText(originalBytes - copyBytes));
    EXPECT_EQ(shown->captionLabel->attributedText()->string(),
              "Empty \"Recently Deleted\" Album on your iPhone to free up " + cleanAssetsSizeText(originalBytes) + " space");
}

}  // namespace
}  // namespace vevizor
