/*
 * Checks the figures shown for a video before and after compression, and the panel that shows
 * them. A Percent gives the share of the file that is kept; VideoInfo applies it to a library
 * asset to get the size text and the target bitrate, while VideoOutput describes a finished file
 * by its own numbers. The assets come from the fixture, where a negative size stands for a file
 * whose size cannot be read. The last test passes VideoInfo records to the panel and reads its
 * labels.
 */
#include "Vevizor_Nimbora/Views/VideoInfoView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoOutput.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

struct VideoInfoViewTest : ::testing::Test {
    testing::VideoFixture f;
};

TEST_F(VideoInfoViewTest, everyShareKeepsAndSavesItsPercentage) {
    struct Row {
        Percent percent;
        int64_t kept;
        float saved;
    };
    // The two shares of a row add up to 100, for example 15 kept and 85 saved.
    for (const auto& row : {Row{Percent::one, 15, 85}, Row{Percent::two, 30, 70}, Row{Percent::three, 50, 50},
                            Row{Percent::four, 70, 30}, Row{Percent::five, 85, 15}, Row{Percent::none, 100, 0}}) {
        EXPECT_EQ(keptShare(row.percent), row.kept);
        EXPECT_EQ(savedShare(row.percent), row.saved);
    }
    // Percent::none is not among the choices, although it has shares of its own.
    EXPECT_EQ(selectableCases(),
              (std::array<Percent, 5>{Percent::one, Percent::two, Percent::three, Percent::four, Percent::five}));
}

TEST_F(VideoInfoViewTest, recordsDescribeTheVideoInPosixTexts) {
    // The fraction of the duration is dropped: 65.4 seconds reads 01:05.
    const auto asset = f.video(1920, 1080, 65.4, 10'000'000);
    const VideoInfo two(asset, Percent::two, VideoType::original);
    EXPECT_EQ(two.resolutionText(), "1920x1080") << "width first, POSIX digits without grouping";
    EXPECT_EQ(two.sizeText(), "3 MB") << "30 % of 10,000,000 bytes";
    // Percent::none keeps the whole file, so the full size is shown.
    EXPECT_EQ(VideoInfo(asset, Percent::none, VideoType::original).sizeText(), "10 MB");
    EXPECT_EQ(two.durationText(), "01:05");
    EXPECT_EQ(two.title(), "Original");
    EXPECT_EQ(VideoInfo(asset, Percent::two, VideoType::compressed).title(), "Compressed");

    VideoOutput output;
    // Sizes are decimal: 1,500,000 bytes read 1.5 MB.
    output.volume = 1'500'000;
    output.width = 1080;
    output.height = 1920;
    output.duration = 3;
    output.url = foundation::URL::fileURL("/tmp/compressed.mp4");
    EXPECT_EQ(output.resolutionText(), "1080x1920");
    EXPECT_EQ(output.sizeText(), "1.5 MB");
    EXPECT_EQ(output.durationText(), "00:03");
    EXPECT_EQ(output.title(), "Compressed");
    std::vector<foundation::URL> urls;
    bool completed = false;
    // The address arrives and the sequence completes during the subscribe call itself, so both can
    // be checked right after it.
    output.videoURL().subscribe([&](const foundation::URL& url) { urls.push_back(url); }, nullptr,
                                [&] { completed = true; });
    EXPECT_EQ(urls, std::vector<foundation::URL>{output.url});
    EXPECT_TRUE(completed);
}

TEST_F(VideoInfoViewTest, theBitrateKeepsTheShareOverWholeSeconds) {
    struct Row {
        int64_t size;
        double duration;
        Percent percent;
        int64_t bitrate;
    };
    // The bitrate is size * 8 * kept share / whole seconds. First row: 10,000,000 * 8 = 80,000,000
    // bits, of which 15 % is 12,000,000, and over 60 seconds that is 200,000. Third row: 2.9
    // seconds count as 2, so 24,000,000 / 2 = 12,000,000; rounding up to 3 would give 8,000,000.
    for (const auto& row : {Row{10'000'000, 60, Percent::one, 200'000},
                            Row{3'000'000, 0.4, Percent::three, 12'000'000},   // under a second counts as one
                            Row{3'000'000, 2.9, Percent::none, 12'000'000},    // the source's own average, whole seconds
                            Row{-1, 60, Percent::three, 0}}) {                 // no readable size
        const VideoInfo info(f.video(1920, 1080, row.duration, row.size), row.percent, VideoType::original);
        EXPECT_EQ(info.targetBitrate(row.percent), row.bitrate) << row.size << " bytes, " << row.duration << " s";
    }
    // The record is made with Percent::five, which keeps 85 %, yet the 4K target uses 15 %:
    // 80,000,000 * 0.15 / 60 = 200,000.
    const VideoInfo fourK(f.video(3840, 2160, 60, 10'000'000), Percent::five, VideoType::original);
    EXPECT_EQ(fourK.targetBitrate4K(), 200'000) << "15 % whatever was chosen";
    // An unreadable size counts as zero bytes in the text, just as it gives a bitrate of 0 above.
    EXPECT_EQ(VideoInfo(f.video(1920, 1080, 60, -1), Percent::two, VideoType::compressed).sizeText(), "Zero KB");
}

TEST_F(VideoInfoViewTest, thePanelShowsTheFactsAndATildeForTheEstimate) {
    auto view = VideoInfoView::make();
    auto host = ui::View::make({0, 0, 171.5, 200});
    host->addSubview(view);
    ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The frame checked further down exists only after this pass.
    host->layoutIfNeeded();

    const auto asset = f.video(1920, 1080, 12, 10'000'000);
    // The original record shows its size without a tilde, even though the share is applied: 30 %
    // of 10,000,000 bytes.
    view->configure(VideoInfo(asset, Percent::two, VideoType::original));
    EXPECT_EQ(view->titleLabel->text(), "Original");
    EXPECT_EQ(view->sideLabel->text(), "1920x1080");
    EXPECT_EQ(view->sizeLabel->text(), "3 MB");
    EXPECT_EQ(view->titleLabel->textColor(), ColorAssets::dusk().color());
    EXPECT_EQ(view->sizeLabel->textColor(), ColorAssets::white().color());
    EXPECT_FALSE(view->bitrateLabel->superview()) << "the bitrate is not shown";
    // The labels' container is inset 16 points on each side, which leaves 139.5 by 168 points.
    EXPECT_EQ(view->titleLabel->superview()->frame(), foundation::CGRect(16, 16, 171.5 - 32, 200 - 32));

    // The same view is configured a second time, so the new texts must replace the old ones. The
    // size is now an estimate and gets the tilde: 15 % of 10,000,000 bytes is 1.5 MB.
    view->configure(VideoInfo(asset, Percent::one, VideoType::compressed));
    EXPECT_EQ(view->titleLabel->text(), "Compressed");
    EXPECT_EQ(view->sizeLabel->text(), "~1.5 MB");

    // Reset puts dashes in the side and size labels and takes the size label from white back to
    // dusk. The title keeps the text of the last record until the next configure.
    view->reset();
    EXPECT_EQ(view->sideLabel->text(), "-");
    EXPECT_EQ(view->sizeLabel->text(), "-");
    EXPECT_EQ(view->sideLabel->textColor(), ColorAssets::dusk().color());
    EXPECT_EQ(view->sizeLabel->textColor(), ColorAssets::dusk().color());
    EXPECT_EQ(view->titleLabel->text(), "Compressed") << "the title stays";
}

}  // namespace
}  // namespace vevizor
