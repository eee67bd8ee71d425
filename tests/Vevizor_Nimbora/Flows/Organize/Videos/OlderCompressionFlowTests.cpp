/*
 * Checks the older compression flow: the settings model and screen, the compressing run with its
 * question, the result screen's answers, and a coordinator that joins the last two. Models are
 * driven by their inputs and by onAlertAction, which stands for the button pressed in an alert;
 * recorders and the library show the outcome. An answer belongs to the question opened just before
 * it, so the result tests send the tap first and the answer second. Work with the library and the
 * engine needs the stage to settle or advance before its outcome can be read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Photos/FetchResult.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressSettings/CompressVideoController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressSettings/CompressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressionCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/Videos/VideoScreensStage.hpp"

namespace vevizor {
namespace {

using nimbora::testing::clipOf;
using testing::CompressedVideoFixture;
using testing::heavyClip;
using testing::PromptStage;
using testing::Recorder;
using testing::VideoScreensStage;

// The engine's bitrate floor, lowered for the test's small clips and restored after.
struct BitrateFloor {
    // Read before the constructor's body changes the floor, since members are initialized first.
    // Nested guards unwind in reverse, so each puts back the value that held when it was made.
    int64_t before = minimumVideoBitrate.load();
    explicit BitrateFloor(int64_t floor) { minimumVideoBitrate = floor; }
    ~BitrateFloor() { minimumVideoBitrate = before; }
};

TEST(OlderCompressSettingsTests, TheChosenShareSizesTheCopyAndCompressHandsItOn) {
    BitrateFloor floor(1000);
    VideoScreensStage stage;
    auto asset = stage.addVideo("settings", heavyClip());
    auto model = CompressViewModel::make(stage.tile(asset), MediaContentManager::make());
    Recorder<VideoInfo> copies(model->output.compressedInfo);
    Recorder<VideoInfo> starts(model->output.compress);
    Recorder<rx::Unit> small(model->output.showSmallSize);
    Recorder<VideoInfo> origins(model->output.originInfo);
    Recorder<std::string> durations(model->output.durationText);
    stage.settle();
    ASSERT_EQ(origins.values.size(), 1u);
    EXPECT_EQ(origins.values[0].percent, Percent::none);
    EXPECT_EQ(origins.values[0].type, VideoType::original);
    EXPECT_EQ(durations.values, std::vector<std::string>{"00:02"});
    EXPECT_TRUE(small.values.empty());
    // Taken from the original's info, which carries Percent::none: the shares below are shares of
    // this whole file.
    const int64_t whole = origins.values[0].sourceFileSize();
    const struct {
        std::optional<Percent> chosen;  // none: the default
        Percent percent;
        // The part of the file that stays, in percent. Percent's names are steps and not tens: one
        // keeps 15, four 70 and five 85.
        int kept;
    } cases[] = {{std::nullopt, Percent::four, 70}, {Percent::one, Percent::one, 15}, {Percent::five, Percent::five, 85}};
    for (const auto& c : cases) {
        // The default has to be the first case, because a tap sent before it would replace that
        // share.
        if (c.chosen) model->input.percentTap.onNext(*c.chosen);
        ASSERT_FALSE(copies.values.empty());
        EXPECT_EQ(copies.values.back().percent, c.percent);
        // Whole-number arithmetic: 999 bytes at 15 give 14,985 / 100 = 149, the fraction dropped.
        EXPECT_EQ(copies.values.back().sizeText(), videoByteCountText(whole * c.kept / 100));
        model->input.compressTap.onNext(rx::Unit{});
        ASSERT_FALSE(starts.values.empty());
        EXPECT_EQ(starts.values.back().percent, c.percent);
        EXPECT_EQ(starts.values.back().type, VideoType::compressed);
    }
    // One start for each tap on compress; choosing a share starts nothing.
    EXPECT_EQ(starts.values.size(), 3u);
}

TEST(OlderCompressSettingsTests, AVideoTooSmallToCompressSaysSoAndStartsNothing) {
    VideoScreensStage stage;
    auto asset = stage.addVideo("tiny", clipOf(1));
    auto model = CompressViewModel::make(stage.tile(asset), MediaContentManager::make());
    auto controller = std::make_shared<CompressVideoController>();
    controller->viewModel = model;
    Recorder<VideoInfo> starts(model->output.compress);
    stage.router->push(controller, false);
    stage.settle();
    const VideoInfo original(asset, Percent::none, VideoType::original);
    EXPECT_TRUE(CompressViewModel::isTooSmallToCompress(original));
    {
        // The rule is the floor: the mildest share's bitrate at it is too small, above it is not.
        BitrateFloor at(original.targetBitrate(Percent::five));
        // Equal to the floor already counts as too small. With a target of 5,000, say, a floor of
        // 5,000 refuses the video and one of 4,999 lets it through.
        EXPECT_TRUE(CompressViewModel::isTooSmallToCompress(original));
        // Laid over the first guard; leaving the block undoes this one first and then the other,
        // which brings the engine's own floor back.
        BitrateFloor below(original.targetBitrate(Percent::five) - 1);
        EXPECT_FALSE(CompressViewModel::isTooSmallToCompress(original));
    }
    EXPECT_FALSE(controller->smallView->isHidden());
    EXPECT_TRUE(controller->percentStack->isHidden());
    EXPECT_FALSE(controller->compressButton->isEnabled());
    // Sent straight to the model, past the disabled button: the model has to refuse by itself.
    model->input.compressTap.onNext(rx::Unit{});
    EXPECT_TRUE(starts.values.empty());
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText(L10n::Video::Compressing::Compression::TooSmall::Size::title())))
        << ui::Interaction::outline();
}

// The result screen's model over the original at its whole size, as the earlier flow makes it.
struct OlderResultFixture : CompressedVideoFixture {
    // Makes a new model each time and binds the analytics to it, so that the events the tests
    // expect are logged. The original goes in with Percent::none, so its size is that of the whole
    // file.
    std::shared_ptr<CompressionResultViewModel> model() {
        auto model = CompressionResultViewModel::make(VideoInfo(original, Percent::none, VideoType::original), output,
                                                      std::make_shared<AssetFetcher>(), MediaContentManager::make());
        analytics->bindCompressionResultAnalytics(*model);
        return model;
    }
    bool fileKept() const { return std::filesystem::exists(output.url.path()); }
    // Asks by identifier, so a saved copy can't be mistaken for the original as it could be by
    // counting videos.
    bool hasOriginal() const { return photos::Library::shared()->fetchAssets(std::vector<std::string>{"original"})->count() == 1; }
};

// A view's frame in its controller's view.
foundation::CGRect frameIn(ui::ViewController& controller, const ui::View& view) {
    // Puts frames of views with different parents into one coordinate space, so that their edges
    // can be subtracted.
    return view.convertTo(view.bounds(), controller.view().get());
}

// The stack a screen's views are arranged in: equal spacing, 16 points inside the area it fills.
void expectEquallySpacedStackInside(ui::ViewController& controller, const ui::View& first, const ui::View& area) {
    auto stack = std::dynamic_pointer_cast<ui::StackView>(first.superview());
    // An ASSERT ends only this helper; the calling test runs on with the failure recorded.
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->axis(), ui::LayoutAxis::vertical);
    EXPECT_EQ(stack->distribution(), ui::StackDistribution::equalSpacing);
    const auto inside = frameIn(controller, area), frame = frameIn(controller, *stack);
    // Differences are taken inwards on all four sides, so each must be plus 16: an area from 0 to
    // 300 holds a stack from 16 to 284.
    EXPECT_NEAR(frame.minX() - inside.minX(), 16, 0.5);
    EXPECT_NEAR(inside.maxX() - frame.maxX(), 16, 0.5);
    EXPECT_NEAR(frame.minY() - inside.minY(), 16, 0.5);
    EXPECT_NEAR(inside.maxY() - frame.maxY(), 16, 0.5);
}

// The accent button: a white title on the light-blue to purple-blue gradient.
void expectAccentButton(const std::shared_ptr<ui::Button>& button, const std::string& title) {
    auto accent = std::dynamic_pointer_cast<AccentButton>(button);
    ASSERT_TRUE(accent);
    EXPECT_EQ(accent->currentTitle(), title);
    EXPECT_EQ(accent->titleColor(ui::stateNormal), UIColor::named("white"));
    EXPECT_EQ(accent->topGradientColor(), UIColor::named("lightishBlueTwo"));
    EXPECT_EQ(accent->bottomGradientColor(), UIColor::named("purpleishBlue"));
    EXPECT_FALSE(accent->cornerRadius) << "the accent button's own corners";
}

TEST(OlderCompressScreensLookTests, TheSettingsScreenStacksItsViewsEquallyOverTheAccentButton) {
    BitrateFloor floor(1000);
    VideoScreensStage stage;
    auto controller = std::make_shared<CompressVideoController>();
    controller->viewModel = CompressViewModel::make(stage.tile(stage.addVideo("looks", heavyClip())), MediaContentManager::make());
    stage.router->push(controller, false);
    stage.settle();
    expectAccentButton(controller->compressButton, L10n::Button::Title::compress());
    expectEquallySpacedStackInside(*controller, *controller->preview, *controller->containerView);
}

TEST(OlderCompressScreensLookTests, TheResultScreenStacksItsViewsEquallyOverTheAccentButton) {
    OlderResultFixture f;
    auto controller = std::make_shared<CompressionResultController>();
    controller->viewModel = f.model();
    f.stage.router->push(controller, false);
    f.stage.settle();
    expectAccentButton(controller->saveButton, L10n::Button::Title::save());
    // Pinned to the safe area, 16 points in.
    auto stack = controller->origin->superview();
    ASSERT_TRUE(stack);
    // No container view here: the edges are measured against the page less its safe-area insets.
    // With a top inset of 44 the stack starts at 60.
    const auto page = controller->view()->bounds(), frame = frameIn(*controller, *stack);
    const auto safe = controller->view()->safeAreaInsets();
    EXPECT_EQ(std::dynamic_pointer_cast<ui::StackView>(stack)->distribution(), ui::StackDistribution::equalSpacing);
    EXPECT_NEAR(frame.minY() - safe.top, 16, 0.5);
    EXPECT_NEAR(page.maxY() - safe.bottom - frame.maxY(), 16, 0.5);
    EXPECT_NEAR(frame.minX() - safe.left, 16, 0.5);
}

// The particles, the text and a bar 5 points high, 24 apart, the column centred and at least 16
// points inside the safe area's sides.
TEST(OlderCompressScreensLookTests, TheCompressingScreenCentresItsParticlesTextAndBar) {
    VideoScreensStage stage;
    auto controller = std::make_shared<CompressingController>();
    controller->viewModel =
        CompressingViewModel::make(VideoInfo(stage.addVideo("looks", clipOf(1)), Percent::three, VideoType::compressed), Compressor::make());
    stage.router->push(controller, false);
    // Moves on by a fixed half second, enough for the screen to be laid out, instead of settling,
    // which elsewhere here brings a run to its result.
    stage.advance(0.5);
    ASSERT_TRUE(controller->lottieContainer->animation());
    EXPECT_EQ(controller->lottieContainer->animation()->name(), "animation_cleaning_particles");
    EXPECT_EQ(controller->lottieContainer->contentCompressionResistancePriority(ui::LayoutAxis::vertical), 750);
    EXPECT_EQ(controller->lottieContainer->contentCompressionResistancePriority(ui::LayoutAxis::horizontal), 750);
    EXPECT_EQ(controller->progressView->progressTintColor, UIColor::named("lightishBlue"));
    EXPECT_EQ(controller->progressView->trackTintColor, UIColor::named("dusk"));
    const auto bar = frameIn(*controller, *controller->progressView);
    EXPECT_NEAR(bar.height(), 5, 0.01);
    const auto text = frameIn(*controller, *controller->descriptionLabel);
    const auto particles = frameIn(*controller, *controller->lottieContainer);
    // Gaps run from the bottom of one view to the top of the next: particles ending at 400 put the
    // text at 424.
    EXPECT_NEAR(text.minY() - particles.maxY(), 24, 0.5);
    EXPECT_NEAR(bar.minY() - text.maxY(), 24, 0.5);
    auto column = controller->lottieContainer->superview();
    ASSERT_TRUE(column);
    const auto frame = frameIn(*controller, *column), page = controller->view()->bounds();
    EXPECT_NEAR(frame.midX(), page.midX(), 0.5);
    EXPECT_NEAR(frame.midY(), page.midY(), 0.5);
    // A minimum and not an exact margin: with no left inset the column must start at 15.5 or
    // further right.
    EXPECT_GE(frame.minX(), controller->view()->safeAreaInsets().left + 16 - 0.5);
    // Ends the run through the answer an alert would give and then settles, so that the abort is
    // carried out before the stage goes.
    controller->viewModel->onAlertAction().onNext(Action::stopCompressing());
    stage.settle();
}

TEST(OlderCompressionResultTests, EachAnswerSavesKeepsOrRemovesAsItSays) {
    struct Case {
        const char* name;
        bool viaSave;  // the Save question, else the back question
        Action answer;
        std::optional<CompressionResult> result;
        // Counts the original as well, so 2 means that a copy was added.
        size_t videos;  // in the library afterwards
        bool fileKept;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"keep both", true, Action::keepBoth(), CompressionResult::duplicated, 2, false,
         {"compression_result_save", "result_save_keep_both_tap", "compressed_file_save"}},
        {"save on leaving", false, Action::save(), CompressionResult::duplicated, 2, false,
         {"compression_result_back_tap", "result_back_save_tap", "compressed_file_save"}},
        {"don't save", false, Action::dontSave(), CompressionResult::dontSave, 1, false,
         {"compression_result_back_tap", "result_back_dont_save_tap"}},
        {"cancel", true, Action::cancel(), std::nullopt, 1, true, {"compression_result_save"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, since an answer may add a video and remove the file.
        OlderResultFixture f;
        auto model = f.model();
        Recorder<CompressionResult> closes(model->output.closeObservable);
        Recorder<Alert> alerts(model->alertObservable());
        // Drops what was logged while the fixture and the model were set up, so the events start
        // at the tap.
        sdk::ServiceLog::shared().clear();
        (c.viaSave ? model->input.onSaveTap : model->input.onBackTap).onNext(rx::Unit{});
        ASSERT_EQ(alerts.values.size(), 1u);
        // The two taps ask different questions, told apart by their actions; the answer is then
        // sent for the question that is open.
        EXPECT_EQ(alerts.values[0].actions, (c.viaSave ? Alert::replaceOriginal() : Alert::unsavedChanges()).actions);
        model->onAlertAction().onNext(c.answer);
        f.stage.settle();
        // Turns the optional into a list of one or none, so a single comparison checks both the
        // result and that the screen closes at most once.
        EXPECT_EQ(closes.values, c.result ? std::vector<CompressionResult>{*c.result} : std::vector<CompressionResult>{});
        EXPECT_EQ(f.stage.videoIds().size(), c.videos);
        EXPECT_EQ(f.fileKept(), c.fileKept) << "a saved copy's file goes once the library holds it";
        EXPECT_TRUE(f.hasOriginal());
        EXPECT_EQ(PromptStage::eventNames(), c.events);
    }
}

TEST(OlderCompressionResultTests, AnAnswerGivenAgainWhileTheSaveRunsSavesNoSecondCopy) {
    OlderResultFixture f;
    auto model = f.model();
    Recorder<CompressionResult> closes(model->output.closeObservable);
    // Keep Both, then the question again and Keep Both before the library has taken the copy.
    model->input.onSaveTap.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::keepBoth());
    model->input.onSaveTap.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::keepBoth());
    // Nothing has settled since the first answer, so the second reaches the model while the save
    // is still pending. Two saves would show as three videos.
    f.stage.settle();
    EXPECT_EQ(closes.values, std::vector<CompressionResult>{CompressionResult::duplicated});
    EXPECT_EQ(f.stage.videoIds().size(), 2u) << "the original and one copy";
    EXPECT_TRUE(f.hasOriginal());
}

TEST(OlderCompressionResultTests, ReplaceSavesTheCopyBeforeTheOriginalGoesAndARefusalKeepsBoth) {
    OlderResultFixture f;
    auto model = f.model();
    Recorder<CompressionResult> closes(model->output.closeObservable);
    Recorder<CompressionVideoAnalyticResult> saves(model->output.videoSavedObservable);
    // Read while the original still exists; the second Replace deletes it.
    const int64_t whole = f.info.sourceFileSize();
    model->input.onSaveTap.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::replace());
    // The library asks before it deletes. Refusing leaves the copy that is already saved, hence
    // two videos and no close.
    ASSERT_TRUE(f.stage.answerPrompt("deny"));
    EXPECT_TRUE(closes.values.empty()) << "the screen stays";
    EXPECT_EQ(f.stage.videoIds().size(), 2u) << "the copy was saved before the deletion was asked";
    EXPECT_TRUE(f.hasOriginal());
    // Replace again: the deletion only, no second copy.
    model->input.onSaveTap.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::replace());
    // The copy from the first Replace is still in the library, so allowing the deletion takes the
    // count from 2 to 1 and closes with replaced.
    ASSERT_TRUE(f.stage.answerPrompt("allow"));
    EXPECT_EQ(closes.values, std::vector<CompressionResult>{CompressionResult::replaced});
    EXPECT_FALSE(f.hasOriginal());
    EXPECT_EQ(f.stage.videoIds().size(), 1u);
    // One record for two Replace answers, since just one copy was saved.
    ASSERT_EQ(saves.values.size(), 1u);
    EXPECT_EQ(saves.values[0].sizeOriginal, whole) << "the original at its whole size";
    // The ratio is the copy's share, although the model was given the original with Percent::none.
    EXPECT_EQ(saves.values[0].parameters().at("ratio"), foundation::Value("85%"));
}

TEST(OlderCompressionResultTests, AFailedSaveDeletesNothingKeepsTheFileAndMayBeTriedAgain) {
    OlderResultFixture f;
    auto model = f.model();
    Recorder<CompressionResult> closes(model->output.closeObservable);
    Recorder<Alert> alerts(model->alertObservable());
    auto aside = f.stage.folder / "aside.mp4";
    // Moving the copy's file away makes the save fail without touching the original or the
    // library.
    std::filesystem::rename(f.output.url.path(), aside);
    model->input.onSaveTap.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::replace());
    f.stage.settle();
    EXPECT_TRUE(closes.values.empty());
    EXPECT_EQ(alerts.values.size(), 2u) << "the question, then the error";
    // Replace saves first and asks for the deletion only afterwards; a failed save doesn't get
    // that far, so the original stays.
    EXPECT_TRUE(f.stage.device.device().pendingPrompts().empty()) << "no deletion was asked";
    EXPECT_TRUE(f.hasOriginal());
    // With the file back at the same path the same model can save it, which shows that the failure
    // left it ready for another answer.
    std::filesystem::rename(aside, f.output.url.path());
    model->input.onSaveTap.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::keepBoth());
    f.stage.settle();
    EXPECT_EQ(closes.values, std::vector<CompressionResult>{CompressionResult::duplicated});
}

TEST(OlderCompressionResultTests, TheStillsPlayTheOriginalOnceKnownAndTheCopy) {
    OlderResultFixture f;
    auto model = f.model();
    Recorder<foundation::URL> plays(model->output.playVideoObservable);
    Recorder<std::shared_ptr<const VideoInfoPresentable>> origin(model->output.originInfoObservable);
    Recorder<std::shared_ptr<const VideoInfoPresentable>> copy(model->output.compressedInfoObservable);
    ASSERT_EQ(origin.values.size(), 1u);
    ASSERT_EQ(copy.values.size(), 1u);
    EXPECT_EQ(origin.values[0]->sizeText(), videoByteCountText(f.info.sourceFileSize())) << "the whole original";
    EXPECT_EQ(copy.values[0]->sizeText(), videoByteCountText(f.output.volume));
    EXPECT_EQ(copy.values[0]->videoType(), VideoType::compressed);
    // The original's URL has to be found before its play tap can give one, so the stage settles
    // first; the copy's is known from output.
    f.stage.settle();
    model->input.onPlayOriginal.onNext(rx::Unit{});
    model->input.onPlayCompressed.onNext(rx::Unit{});
    ASSERT_EQ(plays.values.size(), 2u);
    EXPECT_EQ(std::filesystem::path(plays.values[0].path()).extension(), ".mp4");
    EXPECT_NE(plays.values[0], f.output.url);
    EXPECT_EQ(plays.values[1], f.output.url);
}

TEST(OlderCompressingTests, TheQuestionHoldsAResultUntilCancelAndAnAbortEndsTheFlow) {
    struct Case {
        const char* name;
        Action answer;
        // Cancel lets the held result through and leaves the screen open (1, 0); an abort gives no
        // result and closes (0, 1).
        size_t results, closes;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"cancel", Action::cancel(), 1, 0,
         {"compression_magic_back_tap", "compression_magic_back_modal_view", "compressing_cancel_abort_tap"}},
        {"abort", Action::stopCompressing(), 0, 1,
         {"compression_magic_back_tap", "compression_magic_back_modal_view", "compressing_abort_tap", "compressing_abort_tap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoScreensStage stage;
        auto asset = stage.addVideo("older", clipOf(1));
        auto model = CompressingViewModel::make(VideoInfo(asset, Percent::three, VideoType::compressed), Compressor::make());
        auto analytics = AnalyticsService::make();
        analytics->bindCompressingAnalytics(*model);
        Recorder<std::optional<VideoOutput>> results(model->output.outputObservable);
        Recorder<rx::Unit> closes(model->output.closeObservable);
        sdk::ServiceLog::shared().clear();
        // Sent before the run has had time to finish, so the result arrives while the question is
        // open and has to be held.
        model->input.onBackTap.onNext(rx::Unit{});
        stage.settle();
        EXPECT_TRUE(results.values.empty()) << "held while the question is open";
        ASSERT_TRUE(model->run->heldResult());
        // Copied now, because the answer either releases the held result or drops it.
        const auto file = model->run->heldResult()->url;
        model->onAlertAction().onNext(c.answer);
        stage.settle();
        EXPECT_EQ(results.values.size(), c.results);
        EXPECT_EQ(closes.values.size(), c.closes);
        EXPECT_EQ(std::filesystem::exists(file.path()), c.results == 1) << "an abort drops the held file";
        EXPECT_EQ(PromptStage::eventNames(), c.events);
        // Only an abort closes. It logs compressing_abort_tap twice, at indexes 2 and 3 of its
        // events, and both must carry the same time.
        if (c.closes) {
            auto events = PromptStage::events();
            EXPECT_EQ(events[2].second["time"], events[3].second["time"]) << "both at the seconds counted";
        }
    }
}

// The flow end to end: the compressing screen as the root, then the result screen above it.
TEST(OlderCompressionFlowTests, AFinishedCopyLeadsToTheResultScreenWhoseEndingIsTheFlows) {
    VideoScreensStage stage;
    auto asset = stage.addVideo("flow", heavyClip());
    auto coordinator = std::make_shared<CompressionCoordinator>(stage.router, nullptr, VideoInfo(asset, Percent::three, VideoType::compressed));
    coordinator->analyticService = AnalyticsService::make();
    Recorder<CompressionResult> results(coordinator->start());
    stage.advance(1);
    auto controllers = stage.navigation->viewControllers();
    ASSERT_GE(controllers.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<CompressingController>(controllers.front())) << "the compressing screen is the root";
    auto result = std::dynamic_pointer_cast<CompressionResultController>(stage.navigation->topViewController());
    ASSERT_TRUE(result) << ui::Interaction::outline();
    EXPECT_EQ(sdk::Amplitude::instance()->userProperties().at("compression_count"), foundation::Value(1));
    // Save is tapped on the screen itself, while the answer goes straight to the model; the tap
    // has to come first because it opens the question.
    ASSERT_TRUE(ui::Interaction::tap(*result->saveButton)) << ui::Interaction::outline();
    stage.settle();
    result->viewModel->onAlertAction().onNext(Action::keepBoth());
    stage.settle();
    // The result screen's closing becomes the flow's result, and the count of 2 is the original
    // next to its copy.
    EXPECT_EQ(results.values, std::vector<CompressionResult>{CompressionResult::duplicated});
    EXPECT_EQ(stage.videoIds().size(), 2u);
}

}  // namespace
}  // namespace vevizor
