/*
 * Checks the compression settings model: the size a mode promises, the video info that a compress
 * tap hands on, and when taps and preview requests have no effect. The model tests stage a video,
 * build a model over its tile, feed the inputs and read the outputs, settling the stage where work
 * has to finish first. A mode must be selected before a compress tap does anything, so it is sent
 * first unless its absence is the point. The last test needs no model and checks the texts for the
 * space saved.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoDetailsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/Videos/VideoScreensStage.hpp"

namespace vevizor {
namespace {

using nimbora::testing::clipOf;
using testing::PromptStage;
using SettingsTap = NewCompressVideoViewModel::Input::Tap;

TEST(CompressionSettingsModelTests, ModesSizesAndTheVideoInfoOfACompressTap) {
    struct Case {
        std::optional<CompressionMode> chosen;  // none: the picker's first value, medium
        Percent percent;
        // The share of the file that stays, in percent: Percent::three goes with 50, four with 70
        // and five with 85.
        int kept;
    };
    const Case cases[] = {{std::nullopt, Percent::four, 70}, {CompressionMode::max, Percent::three, 50},
                          {CompressionMode::minimum, Percent::five, 85}};
    testing::VideoScreensStage stage;
    // A short clip whose sound is a large part of it: the figure is the share of the file all the same.
    auto asset = stage.addVideo("settings", clipOf(2, 30, 0, mediafixtures::Audio::tone, 192, 144));
    for (const Case& c : cases) {
        auto tile = stage.tile(asset);
        auto model = NewCompressVideoViewModel::make(tile, MediaContentManager::make());
        auto analytics = AnalyticsService::make();
        analytics->bindCompressVideoAnalytics(*model);
        std::vector<std::string> willBe;
        std::vector<VideoInfo> infos;
        rx::DisposeBag bag;
        model->output.willBeSize.subscribe([&](const std::string& text) { willBe.push_back(text); }).disposed(bag);
        model->output.compress.subscribe([&](const VideoInfo& info) { infos.push_back(info); }).disposed(bag);
        stage.settle();
        // Clearing after the settling leaves only the events that the selection and the tap below
        // cause.
        sdk::ServiceLog::shared().clear();
        model->input.selectedCompressionMode.onNext(CompressionMode::medium);
        // Medium is sent first in each case, so a chosen mode is a second selection: two ratio
        // events then, one otherwise.
        if (c.chosen) model->input.selectedCompressionMode.onNext(*c.chosen);
        model->input.tap.onNext(SettingsTap::compress);
        stage.settle();
        const int64_t size = tile->size();
        ASSERT_FALSE(willBe.empty());
        // Computed in double and then cut to whole bytes, so 1,001 bytes at 70 would give 700 and
        // not 701.
        EXPECT_EQ(willBe.back(), "~" + videoByteCountText(static_cast<int64_t>(c.kept * static_cast<double>(size) / 100)));
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].percent, c.percent);
        EXPECT_EQ(infos[0].type, VideoType::compressed);
        EXPECT_EQ(infos[0].asset->localIdentifier(), "settings");
        std::vector<std::string> expected{"compression_settings_ratio_select"};
        if (c.chosen) expected.push_back("compression_settings_ratio_select");
        expected.push_back("compression_settings_compress_tap");
        EXPECT_EQ(PromptStage::eventNames(), expected);
    }
    // Reading a mode from text is case-sensitive, and a text that doesn't match gives no mode.
    EXPECT_EQ(compressionMode("max"), CompressionMode::max);
    EXPECT_EQ(compressionMode("Max"), std::nullopt);
}

// The figure needs only the size: "~" and the mode's share of it, whatever the video holds.
TEST(CompressionSettingsModelTests, TheWillBeSizeIsTheModesShareOfTheFileSize) {
    testing::VideoScreensStage stage;
    struct Case {
        int64_t size;
        CompressionMode mode;
        std::string now, willBe;
    };
    // Sizes are decimal: 100,000,000 bytes read 100 MB, and 70 % of them 70 MB. The zero row takes
    // its text from the formatter, so it fixes only the "~" in front.
    const Case cases[] = {
        {100'000'000, CompressionMode::medium, "100 MB", "~70 MB"},
        {100'000'000, CompressionMode::max, "100 MB", "~50 MB"},
        {100'000'000, CompressionMode::minimum, "100 MB", "~85 MB"},
        {0, CompressionMode::medium, videoByteCountText(0), "~" + videoByteCountText(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.willBe);
        photos::TestAsset sized;
        // Earlier assets stay in the library and three cases have the same size, so the mode goes
        // into the identifier to keep it unique.
        sized.record.localIdentifier = "sized-" + std::to_string(c.size) + rawValue(c.mode);
        sized.record.mediaType = photos::AssetMediaType::video;
        sized.record.duration = 60;
        sized.main.size = c.size;
        // Copied before the asset is moved into the library, because sized can't be relied on
        // afterwards.
        const std::string id = sized.record.localIdentifier;
        photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(sized)); });
        auto asset = photos::Library::shared()->fetchAssets(std::vector<std::string>{id})->objectAt(0);
        auto model = NewCompressVideoViewModel::make(stage.tile(asset), MediaContentManager::make());
        testing::Recorder<std::string> now(model->output.nowSize), willBe(model->output.willBeSize);
        model->input.selectedCompressionMode.onNext(c.mode);
        stage.settle();
        EXPECT_EQ(now.values, std::vector<std::string>{c.now});
        ASSERT_FALSE(willBe.values.empty());
        EXPECT_EQ(willBe.values.back(), c.willBe);
    }
}

TEST(CompressionSettingsModelTests, NoCompressBeforeAModeAndNoPreviewForAnEmptySize) {
    testing::VideoScreensStage stage;
    auto asset = stage.addVideo("early", clipOf(1));
    // Kept in a variable because its request ids show whether a preview was asked for.
    auto manager = MediaContentManager::make();
    auto model = NewCompressVideoViewModel::make(stage.tile(asset), manager);
    std::vector<VideoInfo> infos;
    rx::DisposeBag bag;
    model->output.compress.subscribe([&](const VideoInfo& info) { infos.push_back(info); }).disposed(bag);
    stage.settle();
    // No mode has been selected, so the tap produces no video info.
    model->input.tap.onNext(SettingsTap::compress);
    EXPECT_TRUE(infos.empty());
    // A preview view not laid out yet asks for 0 × 0: no request goes to the library.
    model->input.previewRequest.onNext({0, 0});
    stage.settle();
    EXPECT_TRUE(manager->requestIds().empty());
    // A real size gives the first request: the count of 1 shows that the empty size added none.
    model->input.previewRequest.onNext({64, 48});
    stage.settle();
    EXPECT_EQ(manager->requestIds().size(), 1u);
}

TEST(CompressionSettingsModelTests, AZeroByteVideoShowsTheFormattersZero) {
    EXPECT_EQ(videoDeleteSubtitle(0).string(), "Save " + videoByteCountText(0) + " of the Free Space");
    // With no bytes both ends of the range are zero, and both are still written out.
    EXPECT_EQ(videoCompressSubtitle(0).string(), "Save " + videoByteCountText(0) + " - " + videoByteCountText(0) + " of the Free Space");
    EXPECT_EQ(videoDeleteSubtitle(100'000'000).string(), "Save 100 MB of the Free Space");
    // The range is what the modes save (15 % to 50 %), not what they keep.
    EXPECT_EQ(videoCompressSubtitle(100'000'000).string(), "Save 15 MB - 50 MB of the Free Space");
}

}  // namespace
}  // namespace vevizor
