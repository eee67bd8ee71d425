/*
 * Checks the view models behind the video screens, and in places the screens and sheets
 * themselves, by sending taps into a model's inputs and comparing what its outputs emit. A
 * VideoInfo names the asset and the mode, the compressor writes a file from it, a VideoOutput
 * describes that file, and the result model then saves it to the library or removes it. Recorders
 * are attached before the step whose output they should catch, and the service log is cleared just
 * before the events under test. Queued work runs when the stage settles or its clock advances, and
 * the library's deletion prompts wait until a test answers them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/DispatchSemaphore.hpp"

#include "Platform/Photos/FetchResult.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressingVideoViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressionResult/NewCompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoDetailsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsVideoPreviewCell.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenControllers.hpp"
#include "Vevizor_Nimbora/Views/UIKit/GradientProgressVeiw.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/Videos/VideoScreensStage.hpp"

namespace vevizor {
namespace {

using nimbora::testing::clipOf;
using testing::PromptStage;
using testing::Recorder;
using testing::VideoScreensStage;
using CompressingTap = NewCompressingVideoViewModel::Input::Tap;
using ResultTap = NewCompressionResultViewModel::Input::Tap;
using ResultClose = NewCompressionResultViewModel::Close;
using DetailsTap = VideoDetailsViewModel::Input::Tap;
using DetailsClose = VideoDetailsViewModel::Close;

// The details and the grid's cell read the tile's own figures, from either engine's record: the sliced
// tile's classic record is only a placeholder (its size read "Zero KB", its duration "00:00"), and the
// sliced record has no duration, so that tile reads its library video's.
TEST(VideoDetailsViewModelTests, SubtitlesDurationAndADeletionRetriedAfterARefusalForEitherEnginesTile) {
    VideoScreensStage stage;
    // Both kinds of tile go through the same checks on one stage, each with a video named after
    // its engine, so the two assets do not clash.
    const struct {
        const char* engine;
        bool sliced;
    } engines[] = {{"classic", false}, {"sliced", true}};
    for (const auto& engine : engines) {
        SCOPED_TRACE(engine.engine);
        auto asset = stage.addVideo(engine.engine, clipOf(65));
        // The size is given and not measured, so the texts do not depend on the test file:
        // 100,000,000 bytes read as 100 MB, and savings of 15 % and 50 % give the 15 MB and 50 MB
        // of the compress row.
        constexpr int64_t size = 100'000'000;
        std::shared_ptr<CleanAssetsPreviewModel> tile;
        if (engine.sliced) {
            tile = std::make_shared<CleanAssetsPreviewModel>(MediaAsset{asset->localIdentifier(), asset->creationDate().value_or(foundation::Date()), size, 0, nullptr},
                                                             CleanAssetsSectionItem::videos, MediaContentManager::make());
        } else {
            GalleryAsset record(*asset);
            // The record made from the asset gets the same size as the sliced one, so that both
            // engines have to produce the same texts.
            record.size = size;
            tile = std::make_shared<CleanAssetsPreviewModel>(record, CleanAssetsSectionItem::videos, MediaContentManager::make());
        }
        auto model = VideoDetailsViewModel::make(tile, MediaContentManager::make(), std::make_shared<AssetFetcher>());
        EXPECT_EQ(model->output.deleteSubtitle.string(), "Save 100 MB of the Free Space");
        EXPECT_EQ(model->output.compressSubtitle.string(), "Save 15 MB - 50 MB of the Free Space");
        // Index 5 is the first character after "Save ", the 1 of "100 MB". The figure is bold,
        // while the words around it, checked at index 0, carry no font of their own and leave it
        // to the label.
        EXPECT_EQ(model->output.deleteSubtitle.attributes(5).font, ui::Font::boldSystemFont(12));
        EXPECT_FALSE(model->output.deleteSubtitle.attributes(0).font.has_value());
        Recorder<std::string> duration(model->output.duration);
        stage.settle();
        // The clip lasts 65 seconds, which is one minute and five seconds. The vector must match
        // exactly, so a placeholder such as "00:00" emitted first would fail here.
        EXPECT_EQ(duration.values, std::vector<std::string>{"01:05"});
        // The grid's cell of the same tile.
        auto cell = std::make_shared<CleanAssetsVideoPreviewCell>(foundation::CGRect(0, 0, 200, 200));
        // The cell's views are set up before it is configured, since configuring fills in the
        // labels read below.
        cell->setupView();
        cell->configure(tile, {200, 200});
        stage.settle();
        EXPECT_EQ(cell->sizeLabel->text(), "100 MB");
        EXPECT_EQ(cell->durationLabel->text(), "01:05");

        Recorder<DetailsClose> closes(model->output.navigation.close);
        Recorder<rx::Unit> confirmations(model->output.navigation.delete_);
        model->input.tap.onNext(DetailsTap::delete_);
        EXPECT_EQ(confirmations.values.size(), 1u);  // the coordinator asks; nothing is deleted yet
        stage.settle();
        // Cleared after the confirmation was asked for, so the event list below begins with the
        // first attempt at deletion.
        sdk::ServiceLog::shared().clear();
        model->input.delete_.onNext({});
        ASSERT_TRUE(stage.answerPrompt("deny"));
        EXPECT_TRUE(closes.values.empty());
        // The same input is sent again after the refusal. The refusal must neither close the
        // screen nor end the stream, or this second attempt would go unanswered.
        model->input.delete_.onNext({});
        ASSERT_TRUE(stage.answerPrompt("allow"));
        EXPECT_EQ(closes.values, std::vector<DetailsClose>{DetailsClose::deleted(100'000'000)});
        // Each attempt logs the prompt's appearance and then the answer, so one refusal and one
        // consent give four events in this order. The names are compared letter by letter, with
        // their spelling as sent.
        EXPECT_EQ(PromptStage::eventNames(), (std::vector<std::string>{"delete_video_alert_screen_view", "dont_allow_delete_video_allert_tap",
                                                                       "delete_video_alert_screen_view", "delete_video_allert_tap"}));
        // The model still answers taps after it has reported the deletion, and Back closes with
        // its own value.
        model->input.tap.onNext(DetailsTap::back);
        EXPECT_EQ(closes.values.back(), DetailsClose::back());
    }
}

TEST(VideoDetailsViewModelTests, PlayWaitsForTheAssetAndSurvivesAFailedRequest) {
    VideoScreensStage stage;
    auto asset = stage.addVideo("play", clipOf(1));
    auto tile = stage.tile(asset);
    auto model = VideoDetailsViewModel::make(tile, MediaContentManager::make(), std::make_shared<AssetFetcher>());
    Recorder<std::shared_ptr<media::PlayerItem>> items(model->output.navigation.play);
    stage.settle();
    model->input.tap.onNext(DetailsTap::play);
    stage.settle();
    EXPECT_EQ(items.values.size(), 1u);
    // The file goes: that request fails, and the next one after it is back plays again.
    auto moved = stage.folder / "aside.mp4";
    auto file = photos::Library::shared()->fileOf(*asset, photos::AssetResourceType::video);
    ASSERT_TRUE(file);
    // The file is moved aside and not deleted, so that the same asset can get its file back for
    // the third request.
    std::filesystem::rename(*file, moved);
    model->input.tap.onNext(DetailsTap::play);
    stage.settle();
    std::filesystem::rename(moved, *file);
    model->input.tap.onNext(DetailsTap::play);
    stage.settle();
    // A lower bound, which covers the first and the last play without fixing whether the request
    // in the middle emits something. If the failure had ended the stream, the count would have
    // stayed at one.
    EXPECT_GE(items.values.size(), 2u);
}

TEST(NewCompressingVideoViewModelTests, AResultHeldBehindTheAbortSheetUntilCancel) {
    VideoScreensStage stage;
    auto asset = stage.addVideo("held", clipOf(1));
    // The compressor is the real one, so the result checked below describes a file that was
    // actually written.
    auto model = NewCompressingVideoViewModel::make(VideoInfo(asset, Percent::three, VideoType::compressed), Compressor::make());
    Recorder<std::optional<VideoOutput>> results(model->output.compressionResult);
    Recorder<rx::Unit> sheets(model->output.showAbortCompression);
    // Back is tapped before the stage settles, so the question is already open when the
    // compression ends.
    model->input.tap.onNext(CompressingTap::back);
    EXPECT_EQ(sheets.values.size(), 1u);
    stage.settle();
    // The finished result must not replace the screen while the question is open. The model keeps
    // it in heldResult() and emits it once the question is cancelled.
    EXPECT_TRUE(results.values.empty());
    ASSERT_TRUE(model->heldResult());
    model->input.tap.onNext(CompressingTap::cancel);
    ASSERT_EQ(results.values.size(), 1u);
    ASSERT_TRUE(results.values[0]);
    const VideoOutput& output = *results.values[0];
    EXPECT_EQ(output.volume, static_cast<int64_t>(std::filesystem::file_size(output.url.path())));
    // The saving is the source file's size less the copy's: a source of 1000 bytes and a copy of
    // 400 give 600.
    EXPECT_EQ(output.totallySavedSize, VideoInfo(asset, Percent::three, VideoType::compressed).sourceFileSize() - output.volume);
    EXPECT_EQ(output.width, 64);
    EXPECT_EQ(output.percent, Percent::three);
}

// The compressing screen of a one-second clip at 50 %, pushed; its run has started.
struct CompressingScreen {
    // The members are built in the order they are declared, each from those before it: the stage
    // adds the asset, the model takes the asset and the screen takes the model. Changing the order
    // would use a member before it exists.
    VideoScreensStage stage;
    photos::AssetPtr asset;
    std::shared_ptr<NewCompressingVideoViewModel> model;
    std::shared_ptr<NewCompressingVideoController> screen;
    explicit CompressingScreen(const std::string& id)
        : asset(stage.addVideo(id, clipOf(1))),
          model(NewCompressingVideoViewModel::make(VideoInfo(asset, Percent::three, VideoType::compressed), Compressor::make())),
          screen(std::make_shared<NewCompressingVideoController>(model)) {
        // Pushed without animation, so a test does not have to wait for a transition before it
        // works with the screen.
        stage.navigation->push(screen, false);
    }
};

// The compressing screen: the looping particles above the two texts and the bar, each 48 points from
// the next and from the safe area's top and bottom, 16 from the sides.
TEST(NewCompressingVideoViewModelTests, TheScreenLoopsItsAnimationAboveTheTextsFortyEightPointsApart) {
    CompressingScreen shown("shown");
    auto& stage = shown.stage;
    const auto& model = shown.model;
    const auto& screen = shown.screen;
    stage.advance(0.5);
    ASSERT_TRUE(screen->lottieContainer);
    auto animation = screen->lottieContainer->animation();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->name(), "animation_cleaning_particles");
    EXPECT_GT(animation->layerCount(), 0u);
    EXPECT_TRUE(screen->lottieContainer->isAnimationPlaying());
    EXPECT_EQ(screen->lottieContainer->loopMode.kind, ui::LoopMode::Kind::loop);
    // Listed from top to bottom, since the loop below measures the gap between each view and the
    // one listed before it.
    const std::vector<std::shared_ptr<ui::View>> column{screen->lottieContainer, screen->magicLabel, screen->dontCloseAppLabel,
                                                        screen->progressView};
    // Frames are converted to the root view's coordinates, the same ones in which the page bounds
    // and the safe area insets are given.
    auto frame = [&](const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), screen->view().get()); };
    const auto page = screen->view()->bounds();
    const auto safe = screen->view()->safeAreaInsets();
    EXPECT_GT(frame(column[0]).height(), 0);
    EXPECT_NEAR(frame(column[0]).minY(), safe.top + 48, 0.5);
    // The gap runs from the lower edge of one view to the upper edge of the next: a view that ends
    // at 300 puts its neighbour at 348.
    for (std::size_t i = 1; i < column.size(); ++i) EXPECT_NEAR(frame(column[i]).minY() - frame(column[i - 1]).maxY(), 48, 0.5) << i;
    EXPECT_NEAR(page.maxY() - safe.bottom - frame(column.back()).maxY(), 48, 0.5);
    for (const auto& view : column) {
        EXPECT_NEAR(frame(view).minX(), 16, 0.5);
        EXPECT_NEAR(page.maxX() - frame(view).maxX(), 16, 0.5);
    }
    // The particles take the height the rest leaves: the texts keep theirs, and the bar is a thin
    // light-blue bar on dusk with round ends, not a pill filling the lower third.
    for (const auto& text : {screen->magicLabel, screen->dontCloseAppLabel})
        EXPECT_NEAR(frame(text).height(), text->sizeThatFits({frame(text).width(), 1e6}).height, 0.5);
    // The cast makes sure the bar is the gradient one, whose own height and tints are then
    // checked.
    auto bar = std::dynamic_pointer_cast<GradientProgressVeiw>(screen->progressView);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(frame(bar).height(), bar->intrinsicContentSize().height, 0.5);
    // Half the height as corner radius gives round ends: a bar 6 points high needs a radius of 3.
    EXPECT_NEAR(bar->layer()->cornerRadius(), frame(bar).height() / 2, 0.01);
    EXPECT_EQ(bar->progressTintColor, UIColor::named("lightishBlue"));
    EXPECT_EQ(bar->trackTintColor, UIColor::named("dusk"));
    // Ends the run, so that the compression is not still going when the stage is taken down.
    model->input.tap.onNext(NewCompressingVideoViewModel::Input::Tap::abort);
    stage.settle();
}

namespace sheets {

// The abort and discard questions as the presenter shows them: at the bottom until hidden, the screen
// dimmed black at 50 %, otherwise the presenter's own settings (its window, swipe to hide).
void expectQuestionSheet(const char* name) {
    auto messages = ui::MessagePresenter::shared().messages();
    // Checked before messages[0] is read, as an empty list has no first element. It also shows
    // that one question does not stack on top of another.
    ASSERT_EQ(messages.size(), 1u) << name;
    const auto& config = messages[0].config;
    // The abort and discard questions share this view type, so the check does not tell them apart;
    // the name passed in serves to label a failure.
    ASSERT_TRUE(std::dynamic_pointer_cast<VideoQuestionView>(messages[0].view)) << name;
    EXPECT_EQ(config.presentationStyle, ui::MessageConfig::PresentationStyle::bottom) << name;
    EXPECT_EQ(config.duration.kind, ui::MessageConfig::Duration::Kind::forever) << name;
    EXPECT_EQ(config.dimMode.kind, ui::MessageConfig::DimMode::Kind::color) << name;
    EXPECT_EQ(config.dimMode.color, ui::Color(0, 0, 0, 0.5)) << name;
    EXPECT_EQ(config.presentationContext.kind, ui::MessageConfig::PresentationContext::Kind::window) << name;
    EXPECT_EQ(config.presentationContext.windowLevel, 0) << name;
    EXPECT_TRUE(config.interactiveHide) << name;
}

}  // namespace sheets

// Swiped away, the abort question answers as its Cancel: the result it held goes on to the result
// screen (the screen kept waiting for a Cancel that could no longer be tapped).
TEST(NewCompressingVideoViewModelTests, TheAbortSheetSwipedAwayLetsTheHeldResultThrough) {
    CompressingScreen shown("swiped");
    auto& stage = shown.stage;
    const auto& model = shown.model;
    Recorder<std::optional<VideoOutput>> results(model->output.compressionResult);
    model->input.tap.onNext(CompressingTap::back);
    // The one-second clip is compressed to its end here, with the question still open, so the
    // model has a result to hold.
    stage.settle();
    ASSERT_TRUE(model->heldResult()) << "the run ended behind the sheet";
    EXPECT_TRUE(results.values.empty());
    sheets::expectQuestionSheet("abort");
    // The swipe reports whether it worked and why not, and the reason is printed if the assertion
    // fails.
    auto swiped = ui::Interaction::swipeMessageAway();
    ASSERT_TRUE(swiped) << swiped.reason;
    // Gives the sheet time to leave before the presenter is asked whether it still shows
    // something.
    stage.advance(1);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    ASSERT_EQ(results.values.size(), 1u);
    // An empty optional would also count as one recorded value, so the test looks inside it as
    // well.
    EXPECT_TRUE(results.values[0]);
}

// Swiped away, the discard question keeps the result on screen, as its Cancel does.
TEST(NewCompressionResultViewModelTests, TheDiscardSheetSwipedAwayKeepsTheResult) {
    testing::CompressedVideoFixture f;
    auto model = NewCompressionResultViewModel::make(f.original, f.info, f.output, std::make_shared<AssetFetcher>());
    auto screen = std::make_shared<NewCompressionResultController>(model);
    // The screen is put on the stack because the sheet itself is under test here, and not just the
    // outputs of the model.
    f.stage.navigation->push(screen, false);
    f.stage.advance(1);
    Recorder<ResultClose> closes(model->output.close);
    sdk::ServiceLog::shared().clear();
    model->input.tap.onNext(ResultTap::back);
    f.stage.settle();
    sheets::expectQuestionSheet("discard");
    auto swiped = ui::Interaction::swipeMessageAway();
    ASSERT_TRUE(swiped) << swiped.reason;
    f.stage.advance(1);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    // No close was emitted, so the swipe was not taken for a discard, which would have left the
    // screen and removed the file.
    EXPECT_TRUE(closes.values.empty());
    EXPECT_EQ(f.stage.navigation->topViewController(), screen);
    EXPECT_TRUE(std::filesystem::exists(f.output.url.path())) << "the copy stays";
}

TEST(NewCompressingVideoViewModelTests, AbortDropsTheHeldResultAndLogsTheSecondsRun) {
    VideoScreensStage stage;
    auto asset = stage.addVideo("abort", clipOf(1));
    auto model = NewCompressingVideoViewModel::make(VideoInfo(asset, Percent::two, VideoType::compressed), Compressor::make());
    auto analytics = AnalyticsService::make();
    // Bound before the stage settles, so that the analytics are in place for the whole run and for
    // the abort that ends it.
    analytics->bindCompressingVideoAnalytics(*model);
    Recorder<std::optional<VideoOutput>> results(model->output.compressionResult);
    Recorder<rx::Unit> backs(model->output.back);
    // Back opens the question and the next line reports its appearance, so the compression ends
    // behind an open question and its result is held.
    model->input.tap.onNext(CompressingTap::back);
    model->input.abortModalView.onNext({});
    stage.settle();
    ASSERT_TRUE(model->heldResult());
    // The address is copied while the result is still held, because the file has to be looked for
    // after the abort has dropped it.
    const foundation::URL file = model->heldResult()->url;
    const double seconds = model->execution();
    // Twelve seconds pass with the compression already over. A timer that still ran would add them
    // to the seconds read before.
    stage.advance(12);
    EXPECT_EQ(model->execution(), seconds);  // the timer stopped at the result
    sdk::ServiceLog::shared().clear();
    model->input.tap.onNext(CompressingTap::abort);
    stage.settle();
    EXPECT_EQ(backs.values.size(), 1u);
    EXPECT_TRUE(results.values.empty());
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    // Besides the file itself, the temporary folder must be empty, so the working folder made for
    // the copy has to go too.
    EXPECT_EQ(VideoScreensStage::temporaryItems(), std::vector<std::string>{});
    auto events = PromptStage::events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "compressing_abort_tap");
}

// A driver whose compression never ends, so the screen keeps compressing while time passes.
class StalledCompressor final : public Compressor {
public:
    rx::Observable<std::optional<foundation::URL>> compress(const VideoInfo&) override {
        // This stream neither emits nor completes, so the model gets neither a result nor an end
        // that could stop its timer, and the abort alone ends the run.
        return rx::Observable<std::optional<foundation::URL>>::never();
    }
};

TEST(NewCompressingVideoViewModelTests, TheTimerCountsSecondsUntilAnAbort) {
    VideoScreensStage stage;
    auto asset = stage.addVideo("timer", clipOf(1));
    auto model = NewCompressingVideoViewModel::make(VideoInfo(asset, Percent::two, VideoType::compressed),
                                                    std::make_shared<StalledCompressor>());
    auto analytics = AnalyticsService::make();
    analytics->bindCompressingVideoAnalytics(*model);
    // The log is cleared only after this time has passed, so the single event left to compare is
    // the abort.
    stage.advance(12);
    sdk::ServiceLog::shared().clear();
    model->input.tap.onNext(CompressingTap::abort);
    stage.settle();
    auto events = PromptStage::events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "compressing_abort_tap");
    // The time is sent as text with one decimal, so twelve seconds on the stage's clock read
    // "12.0".
    EXPECT_EQ(events[0].second["time"], "12.0");
}

TEST(NewCompressingVideoViewModelTests, AVideoWithoutAFileIsReportedAndTheAnswerLeaves) {
    VideoScreensStage stage;
    photos::TestAsset missing;
    missing.record.localIdentifier = "gone";
    missing.record.mediaType = photos::AssetMediaType::video;
    // The asset is in the library but has no file behind it, so the compression has nothing to
    // read and must report an error.
    missing.noResources = true;
    // The asset is moved into the library and must not be used from here on, which is why it is
    // fetched again by its identifier.
    photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(missing)); });
    auto asset = photos::Library::shared()->fetchAssets(std::vector<std::string>{"gone"})->objectAt(0);
    auto model = NewCompressingVideoViewModel::make(VideoInfo(asset, Percent::two, VideoType::compressed), Compressor::make());
    Recorder<Alert> alerts(model->alertObservable());
    Recorder<rx::Unit> backs(model->output.back);
    stage.settle();
    ASSERT_EQ(alerts.values.size(), 1u);
    // The screen stays until the alert is answered. Going back at once would take the message away
    // before it could be read.
    EXPECT_TRUE(backs.values.empty());
    model->onAlertAction().onNext(Action::ok());
    EXPECT_EQ(backs.values.size(), 1u);
}

struct ResultFixture : testing::CompressedVideoFixture {
    // A model made here is bound to the fixture's analytics, so tests that compare events need no
    // wiring of their own. It works on the fixture's own output, so the file at output.url is the
    // one its taps save or remove.
    std::shared_ptr<NewCompressionResultViewModel> model() {
        auto model = NewCompressionResultViewModel::make(info.asset, info, output, std::make_shared<AssetFetcher>());
        analytics->bindCompressionResultAnalytics(*model);
        return model;
    }
};

TEST(NewCompressionResultViewModelTests, KeepBothSavesTheCopyWithTheOriginalsDateAndRemovesTheFile) {
    ResultFixture f;
    auto model = f.model();
    Recorder<ResultClose> closes(model->output.close);
    Recorder<std::string> saved(model->output.savedSize);
    // The text is there as soon as the recorder subscribes, before a tap is sent.
    EXPECT_EQ(saved.values, std::vector<std::string>{videoByteCountText(f.output.totallySavedSize)});
    sdk::ServiceLog::shared().clear();
    model->input.tap.onNext(ResultTap::keepBoth);
    f.stage.settle();
    EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::keepBoth()});
    // Once the library has taken the copy, the temporary file is no longer needed and must not
    // stay behind.
    EXPECT_FALSE(std::filesystem::exists(f.output.url.path()));
    EXPECT_EQ(VideoScreensStage::temporaryItems(), std::vector<std::string>{}) << "no empty working folder is left";
    auto ids = f.stage.videoIds();
    ASSERT_EQ(ids.size(), 2u);
    // The order of the identifiers is not relied on: whichever of the two is not "original"
    // belongs to the copy.
    auto copy = photos::Library::shared()->fetchAssets(std::vector<std::string>{ids[0] == "original" ? ids[1] : ids[0]})->objectAt(0);
    // The copy carries the original's creation date and not the time of the save, so it keeps the
    // original's place by date.
    EXPECT_EQ(copy->creationDate(), f.created);
    EXPECT_LT(*fileSize(*copy), *fileSize(*f.original));
    auto events = PromptStage::events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "result_save_keep_both_tap");
    EXPECT_EQ(events[1].first, "compressed_file_save");
    EXPECT_EQ(events[1].second["ratio"], "85%");
    EXPECT_EQ(events[1].second["size_original"], std::to_string(*fileSize(*f.original) * 15 / 100));
}

TEST(NewCompressionResultViewModelTests, TapsWhileTheSaveRunsSaveNoSecondCopy) {
    ResultFixture f;
    auto model = f.model();
    Recorder<ResultClose> closes(model->output.close);
    sdk::ServiceLog::shared().clear();
    // Keep Both, then Keep Both and Delete again before the library has taken the copy.
    model->input.tap.onNext(ResultTap::keepBoth);
    // No settling between the three taps, so the second and third arrive while the first save is
    // still under way and have to be ignored.
    model->input.tap.onNext(ResultTap::keepBoth);
    model->input.tap.onNext(ResultTap::delete_);
    f.stage.settle();
    EXPECT_TRUE(f.stage.device.device().pendingPrompts().empty()) << "no deletion was asked";
    EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::keepBoth()});
    EXPECT_EQ(f.stage.videoIds().size(), 2u) << "the original and one copy";
    const auto names = PromptStage::eventNames();
    // The event is counted as well as the videos, since a repeated tap could log a save without
    // making one.
    EXPECT_EQ(std::count(names.begin(), names.end(), "compressed_file_save"), 1);
}

TEST(NewCompressionResultViewModelTests, ReplaceSavesFirstAndARefusedDeletionKeepsBoth) {
    ResultFixture f;
    auto model = f.model();
    Recorder<ResultClose> closes(model->output.close);
    Recorder<Alert> alerts(model->alertObservable());
    // Read now, because the original is gone at the end. With an original of 1000 bytes and a copy
    // of 400, the closing value carries 600 as freed and 1000 as lying in "Recently Deleted".
    const int64_t originalSize = *fileSize(*f.original);
    model->input.tap.onNext(ResultTap::delete_);
    // When this prompt appears the copy is already in the library. Saving first means that a
    // failed save cannot cost the user the original.
    ASSERT_TRUE(f.stage.answerPrompt("deny"));
    EXPECT_TRUE(closes.values.empty());
    EXPECT_EQ(f.stage.videoIds().size(), 2u);  // the copy was saved before the deletion was asked
    // The screen says that both stayed.
    ASSERT_EQ(alerts.values.size(), 1u);
    EXPECT_EQ(alerts.values[0].title->string(), "The original video was not deleted\n");
    // The file is removed although the deletion was refused, since the library now has its own
    // copy. The next attempt therefore cannot save again and has to remember that the save was
    // done.
    EXPECT_FALSE(std::filesystem::exists(f.output.url.path()));
    // The next Delete only deletes: no second copy.
    model->input.tap.onNext(ResultTap::delete_);
    ASSERT_TRUE(f.stage.answerPrompt("allow"));
    // What the road freed: the original, less the copy it added back; "Recently Deleted" holds the
    // whole original.
    EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::deleteOrigin(originalSize - f.output.volume, originalSize)});
    auto ids = f.stage.videoIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids[0], "original");
    // Fetching by the old identifier finds nothing, which confirms that the original was deleted
    // and not merely missing from the list of videos.
    EXPECT_EQ(photos::Library::shared()->fetchAssets(std::vector<std::string>{"original"})->count(), 0u);
}

TEST(NewCompressionResultViewModelTests, AFailedSaveKeepsTheFileAndTheOriginal) {
    ResultFixture f;
    auto model = f.model();
    Recorder<ResultClose> closes(model->output.close);
    Recorder<Alert> alerts(model->alertObservable());
    // The file is gone, so the library cannot take it: the error is shown and nothing is deleted.
    auto aside = f.stage.folder / "aside.mp4";
    std::filesystem::rename(f.output.url.path(), aside);
    model->input.tap.onNext(ResultTap::delete_);
    f.stage.settle();
    EXPECT_TRUE(closes.values.empty());
    EXPECT_EQ(alerts.values.size(), 1u);
    // The deletion is asked for after a successful save, so a failed one must not bring up the
    // prompt.
    EXPECT_TRUE(f.stage.device.device().pendingPrompts().empty());
    EXPECT_EQ(f.stage.videoIds(), std::vector<std::string>{"original"});
    // Back in place, the same action works.
    std::filesystem::rename(aside, f.output.url.path());
    // The failed save must also lift the block on taps that holds while a save runs, or this tap
    // would do nothing.
    model->input.tap.onNext(ResultTap::keepBoth);
    f.stage.settle();
    EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::keepBoth()});
}

TEST(NewCompressionResultViewModelTests, DiscardRemovesTheFileAndAddsNothing) {
    ResultFixture f;
    {
        // The model lives in this block alone. The file is looked for after the model is gone, so
        // the check holds whether it is removed at the tap or when the model is destroyed.
        auto model = f.model();
        Recorder<ResultClose> closes(model->output.close);
        model->input.tap.onNext(ResultTap::discard);
        EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::discard()});
    }
    EXPECT_FALSE(std::filesystem::exists(f.output.url.path()));
    EXPECT_EQ(f.stage.videoIds(), std::vector<std::string>{"original"});
}

// A copy that came out larger than its original (as closer key frames make a flat clip's).
TEST(NewCompressionResultViewModelTests, ACopyNoSmallerThanItsOriginalIsNeverAddedToTheLibrary) {
    VideoScreensStage stage;
    auto original = stage.addVideo("flat", clipOf(1));
    const VideoInfo info(original, Percent::five, VideoType::compressed);
    const auto url = makeWorkingDirectory("CompressedVideo").appendingPathComponent("copy.mp4");
    // The copy is written directly and not compressed: ten seconds at 192 by 144 against an
    // original of one second. That makes it the larger file without depending on how the encoder
    // behaves.
    mediafixtures::writeClip(url.path(), clipOf(10, 30, 0, mediafixtures::Audio::none, 192, 144));
    const VideoOutput output = makeVideoOutput(info, url);
    // Guards the premise. If the written file came out smaller, the checks below would run against
    // the ordinary case.
    ASSERT_GE(output.volume, *fileSize(*original));  // the case this test is about

    auto model = NewCompressionResultViewModel::make(info.asset, info, output, std::make_shared<AssetFetcher>());
    EXPECT_TRUE(model->output.notSmaller);
    Recorder<std::string> saved(model->output.savedSize);
    EXPECT_EQ(saved.values, std::vector<std::string>{"This video could not be made smaller"});
    Recorder<rx::Unit> asks(model->output.showDeleteModal);
    Recorder<ResultClose> closes(model->output.close);
    // Neither asking for the removal nor confirming it may have an effect here, as replacing the
    // original with this copy would free no space.
    model->input.tap.onNext(ResultTap::removeOriginal);
    model->input.tap.onNext(ResultTap::delete_);
    stage.settle();
    EXPECT_TRUE(asks.values.empty());
    EXPECT_TRUE(stage.device.device().pendingPrompts().empty());
    // Its one action leaves the original alone and takes the file away.
    model->input.tap.onNext(ResultTap::keepBoth);
    stage.settle();
    // Keep Both closes as a discard, so whoever receives the value is not told that a copy was
    // added.
    EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::discard()});
    EXPECT_EQ(stage.videoIds(), std::vector<std::string>{"flat"});
    EXPECT_FALSE(std::filesystem::exists(url.path()));
}

// The library gives no size for the original: the copy is still saved in its place (the screen shows
// the figure as it is, minus the copy), and the road reports nothing freed it cannot count.
TEST(NewCompressionResultViewModelTests, AnOriginalOfUnknownSizeIsStillReplacedAndFreesNothingCounted) {
    VideoScreensStage stage;
    photos::TestAsset unsized;
    unsized.record.localIdentifier = "unsized";
    unsized.record.mediaType = photos::AssetMediaType::video;
    // Dimensions and duration are set by hand, because there is no file from which they could be
    // read.
    unsized.record.pixelWidth = 192;
    unsized.record.pixelHeight = 144;
    unsized.record.duration = 2;
    unsized.noResources = true;
    photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(unsized)); });
    auto original = photos::Library::shared()->fetchAssets(std::vector<std::string>{"unsized"})->objectAt(0);
    // Confirms the premise that the library gives no size at all, which is different from a size
    // of zero.
    ASSERT_FALSE(fileSize(*original));
    const VideoInfo info(original, Percent::three, VideoType::compressed);
    const auto url = makeWorkingDirectory("CompressedVideo").appendingPathComponent("copy.mp4");
    mediafixtures::writeClip(url.path(), clipOf(2, 30, 0, mediafixtures::Audio::none, 192, 144));
    const VideoOutput output = makeVideoOutput(info, url);

    auto model = NewCompressionResultViewModel::make(info.asset, info, output, std::make_shared<AssetFetcher>());
    Recorder<std::string> saved(model->output.savedSize);
    // The missing size counts as zero, so the saving is zero less the copy: a copy of 300 KB is
    // shown as minus 300 KB.
    EXPECT_EQ(saved.values, std::vector<std::string>{videoByteCountText(-output.volume)});
    Recorder<rx::Unit> asks(model->output.showDeleteModal);
    Recorder<ResultClose> closes(model->output.close);
    // This tap only raises the question; the next one, delete_, stands for the answer that starts
    // the save and the deletion.
    model->input.tap.onNext(ResultTap::removeOriginal);
    EXPECT_EQ(asks.values.size(), 1u);
    model->input.tap.onNext(ResultTap::delete_);
    ASSERT_TRUE(stage.answerPrompt("allow"));
    // Both amounts are zero: the negative difference shown on the screen is not passed on as space
    // freed, and no size is made up for the original.
    EXPECT_EQ(closes.values, std::vector<ResultClose>{ResultClose::deleteOrigin(0, 0)});
    const auto ids = stage.videoIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids[0], "unsized");
    EXPECT_FALSE(std::filesystem::exists(url.path()));
}

// The share a mode promises is what the copy keeps, near enough (the container's own bytes aside),
// and a stronger mode never comes out larger: a flat clip is where the encoder overshot most.
TEST(CompressedSizeTests, EachModeKeepsCloseToItsShare) {
    VideoScreensStage stage;
    auto flat = clipOf(10, 30, 0, mediafixtures::Audio::none, 640, 360);
    // The clip is written without a set bit rate, so its size follows from its flat picture and
    // not from a target.
    flat.videoBitRate.reset();
    auto original = stage.addVideo("flat", flat);
    const int64_t originalSize = *fileSize(*original);
    // Starting from zero, the first comparison below asks for no more than a file that is not
    // empty.
    int64_t previous = 0;
    // The modes run from the smallest kept share upwards, since each copy has to be larger than
    // the one before it. In another order the comparison would fail.
    for (Percent share : {Percent::one, Percent::two, Percent::three}) {
        const VideoInfo info(original, share, VideoType::compressed);
        std::optional<foundation::URL> url;
        // Declared after url, so it is destroyed first: the handler writes to url by reference and
        // its subscription must end before url does.
        rx::DisposeBag bag;
        auto compressor = Compressor::make();
        compressor->compress(info).subscribe([&](const std::optional<foundation::URL>& value) { url = value; }).disposed(bag);
        stage.settle();
        ASSERT_TRUE(url);
        const auto size = static_cast<int64_t>(std::filesystem::file_size(url->path()));
        // The limit leaves ten points for the container's own bytes: with a kept share of 50, an
        // original of 1,000,000 bytes allows a copy of up to 600,000.
        EXPECT_LE(size, originalSize * (keptShare(share) + 10) / 100) << "keeping " << keptShare(share) << "%";
        EXPECT_GT(size, previous) << "keeping " << keptShare(share) << "%";
        previous = size;
    }
}

}  // namespace
}  // namespace vevizor
