/*
 * Checks the rules that turn a quality or a configuration, together with the source track's rate
 * and size, into target bitrates, frame sizes and writer settings, along with frame selection,
 * orientation, error texts and the working directory. Many checks are table-driven: a row holds
 * the inputs and the exact result, and expectRates runs one rule over such a table. The video
 * bitrate floor is process-wide state that expectations in two tests lean on, so a test that
 * lowers it must restore it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Foundation/FileFaults.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"

namespace {

using namespace vevizor;
using foundation::CGSize;

// Restores the global floor on destruction, so an early return from a test cannot leak a changed
// value. Construct it before changing the floor, or the changed value is what gets saved.
struct FloorGuard {
    int64_t saved = minimumVideoBitrate.load();
    ~FloorGuard() { minimumVideoBitrate = saved; }
};

// A rate rule's answer for a quality and the source track's rate.
struct RateCase {
    VideoQuality quality;
    float source;
    float expected;
};

void expectRates(float (*rule)(const VideoQuality&, float), const std::vector<RateCase>& cases) {
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(rule(c.quality, c.source), c.expected);
    }
}

TEST(VideoCompressorSettingsTests, PresetBitratesAreCappedOrReducedAndFloored) {
    // The presets cap at 250000, 2500000 and 8000000. A source below the cap is divided by 8, 4 or
    // 2 instead: medium at 2000000 gives 500000. Low at 100000 would give 12500, but the floor
    // lifts it to 200000. Custom rates skip both steps, so 777 and even 0 come back unchanged.
    expectRates(targetVideoBitrate, {
        {VideoQuality::lowQuality(), 100000, 200000},   {VideoQuality::lowQuality(), 250000, 250000},
        {VideoQuality::lowQuality(), 1000000, 250000},  {VideoQuality::mediumQuality(), 2000000, 500000},
        {VideoQuality::mediumQuality(), 3000000, 2500000}, {VideoQuality::highQuality(), 12000000, 8000000},
        {VideoQuality::highQuality(), 1000000, 500000}, {VideoQuality::custom(30, 0, {}), 5000000, 0},
        {VideoQuality::custom(30, 777, {}), 5000000, 777},
    });
    FloorGuard guard;
    minimumVideoBitrate = 0;
    EXPECT_EQ(targetVideoBitrate(VideoQuality::lowQuality(), 100000), 12500);
}

// 96 kb/s for the low preset, 128 kb/s for every other quality, but never above the source audio's own
// rate (an unknown rate, 0, leaves the preset's).
TEST(VideoCompressorSettingsTests, QualityAudioBitratesAreThePresetsAtMostTheSources) {
    // The 500000 in the custom rows is a video rate and plays no part here.
    expectRates(qualityAudioBitrate, {
        {VideoQuality::lowQuality(), 0, 96000},          {VideoQuality::lowQuality(), 200000, 96000},
        {VideoQuality::mediumQuality(), 0, 128000},      {VideoQuality::highQuality(), 320000, 128000},
        {VideoQuality::custom(30, 500000, {}), 0, 128000}, {VideoQuality::custom(30, 500000, {}), 64000, 64000},
        {VideoQuality::lowQuality(), 20000, 20000},      {VideoQuality::mediumQuality(), 127999, 127999},
    });
}

TEST(VideoCompressorSettingsTests, SizesForQualitiesAndConfigurations) {
    struct Case {
        VideoQuality quality;
        CGSize natural, expected;
    };
    // The shorter side comes down to the preset's and the longer one follows: 1920 * 480 / 1080 =
    // 853.33, given as 853. High leaves 640x360 alone rather than enlarging it, and a custom size
    // keeps its fraction.
    const Case cases[] = {
        {VideoQuality::mediumQuality(), {1920, 1080}, {853, 480}},
        {VideoQuality::mediumQuality(), {1080, 1920}, {480, 853}},
        {VideoQuality::highQuality(), {640, 360}, {640, 360}},
        {VideoQuality::lowQuality(), {1080, 1080}, {224, 224}},
        {VideoQuality::custom(30, 1, {1079.5, 607.5}), {1920, 1080}, {1079.5, 607.5}},
        {VideoQuality::mediumQuality(), {std::nan(""), 1080}, {std::nan(""), 480}},
    };
    for (const Case& c : cases) {
        CGSize size = targetSize(c.quality, c.natural);
        // NaN never equals itself, so comparing whole sizes could not pass for that row.
        if (std::isnan(c.expected.width)) {
            EXPECT_TRUE(std::isnan(size.width));  // left as it is, never a trap
        } else {
            EXPECT_EQ(size, c.expected);
        }
    }
    // A side of -1 is derived from the other by the source's ratio: 1920 * 720 / 1080 = 1280. With
    // both at -1, or no size, the source size stays; two given sides win even when they change the
    // ratio.
    EXPECT_EQ(targetSize(std::optional<CGSize>(CGSize{-1, 720}), {1920, 1080}), (CGSize{1280, 720}));
    EXPECT_EQ(targetSize(std::optional<CGSize>(CGSize{640, -1}), {1920, 1080}), (CGSize{640, 360}));
    EXPECT_EQ(targetSize(std::optional<CGSize>(CGSize{-1, -1}), {1920, 1080}), (CGSize{1920, 1080}));
    EXPECT_EQ(targetSize(std::optional<CGSize>(), {1920, 1080}), (CGSize{1920, 1080}));
    EXPECT_EQ(targetSize(std::optional<CGSize>(CGSize{100, 50}), {1920, 1080}), (CGSize{100, 50}));
}

TEST(VideoCompressorSettingsTests, ConfigurationRules) {
    CompressionConfig config;
    // One below 1000000 the answer drops to a quarter of the source, 999999 / 4 = 249999.75. For
    // 400000 the quarter is 100000, which the floor raises to 200000.
    EXPECT_EQ(configuredVideoBitrate(config, 1000000), 1000000);
    EXPECT_EQ(configuredVideoBitrate(config, 999999), 249999.75f);
    EXPECT_EQ(configuredVideoBitrate(config, 400000), 200000);
    config.audioSampleRate = 4000;
    EXPECT_EQ(configuredAudioSampleRate(config), 8000);
    config.audioSampleRate = 300000;
    EXPECT_EQ(configuredAudioSampleRate(config), 192000);
    config.audioBitrate = 128000;
    // The configured rate applies only when the source is strictly above it; at exactly 128000 the
    // answer is 64000.
    EXPECT_EQ(configuredAudioBitrate(config, 128000), 64000);
    EXPECT_EQ(configuredAudioBitrate(config, 128001), 128000);
}

TEST(VideoCompressorSettingsTests, CodecNamesAndWriterSettings) {
    media::AssetTrack track;
    EXPECT_EQ(codecName(track), "unknown codec type");
    track.formatDescriptions = {{media::MediaType::video, 0x61766331}};
    EXPECT_EQ(codecName(track), "avc1");
    track.formatDescriptions = {{media::MediaType::audio, 0x61616320}, {media::MediaType::video, 0x61766331}};
    EXPECT_EQ(codecName(track), "aac");  // the first description, its blank trimmed

    struct Case {
        std::optional<std::string> codec;
        std::string written;
        std::optional<std::string> profile, entropy;
    };
    // Without a codec the settings fall back to avc1. The entropy mode goes with H.264 only, and
    // mp4v gets neither profile nor entropy mode.
    const Case cases[] = {
        {std::nullopt, "avc1", media::ProfileLevelH264HighAuto, media::H264EntropyModeCABAC},
        {"hvc1", "hvc1", media::ProfileLevelHEVCMain10Auto, std::nullopt},
        {"mp4v", "mp4v", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        media::VideoSettings settings = videoSettings(10, c.codec, 1.5e6f, {1079.5, 607.5});
        EXPECT_EQ(settings.codec, c.written);
        EXPECT_EQ(settings.width, 1079.5);
        EXPECT_EQ(settings.height, 607.5);
        EXPECT_EQ(settings.scalingMode, media::ScalingMode::resizeAspectFill);
        EXPECT_EQ(settings.compressionProperties.averageBitRate, 1.5e6);
        EXPECT_EQ(settings.compressionProperties.maxKeyFrameInterval, 10);
        EXPECT_EQ(settings.compressionProperties.profileLevel, c.profile);
        EXPECT_EQ(settings.compressionProperties.h264EntropyMode, c.entropy);
    }
    media::AudioSettings audio = audioSettings(44100, 96000);
    EXPECT_EQ(audio.formatID, media::AudioFormatMPEG4AAC);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.encoderBitRate, 96000);
    EXPECT_EQ(audio.numberOfChannels, 2);
    std::vector<uint8_t> layout(32, 0);
    layout[0] = 2;
    layout[2] = 101;  // the stereo tag, little-endian
    EXPECT_EQ(audio.channelLayout, layout);
}

TEST(VideoCompressorSettingsTests, EvenlySpacedFramesCoverTheWholeVideo) {
    ReduceFrameEvenlySpaced reducer;
    // Two seconds at 60 frames per second are 120 source frames, cut to 30 * 2 = 60, so pick i is
    // source frame 2 * i.
    std::vector<int64_t> halved;
    for (int64_t i = 0; i < 60; ++i) halved.push_back(2 * i);
    EXPECT_EQ(reducer.reduce(60, 30, 2), halved);
    // A ratio that is not whole still reaches the last source frame instead of leaving a fifth out.
    auto frames = reducer.reduce(30, 24, 10);
    // The step is 30 / 24 = 1.25 source frames: pick 4 is frame 5, and pick 239 lands on 298.75,
    // which must become 299, so truncating would miss the end. The size is asserted first because
    // the lines below index into the result.
    ASSERT_EQ(frames.size(), 240u);
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames[4], 5);
    EXPECT_EQ(frames.back(), 299);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_TRUE(reducer.reduce(30, 0.5f, 1).empty());
    EXPECT_TRUE(reducer.reduce(30, 24, std::nanf("")).empty());
    EXPECT_TRUE(reducer.reduce(30, 24, INFINITY).empty());
}

TEST(VideoCompressorSettingsTests, RandomFramesFallOneInEachStretch) {
    ReduceFrameRandomly reducer;
    auto frames = reducer.reduce(30, 15, 2);
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames[0], 0);
    // The picks are random, so only their range can be checked: 60 source frames over 30 picks
    // make stretches of two, and pick 5 must be 10 or 11. Pick 0 is fixed at frame 0.
    for (int64_t i = 1; i < 30; ++i) {
        EXPECT_GE(frames[static_cast<std::size_t>(i)], 2 * i);
        EXPECT_LE(frames[static_cast<std::size_t>(i)], 2 * i + 1);
    }
    EXPECT_EQ(reducer.reduce(30, 1, 1), std::vector<int64_t>{0});
    EXPECT_TRUE(reducer.reduce(30, 0.5f, 1).empty());
    EXPECT_NO_THROW(reducer.reduce(10, 30, 1));  // equal bounds do not trap
}

TEST(VideoCompressorSettingsTests, OrientationOfTransforms) {
    struct Case {
        media::AffineTransform transform;
        std::pair<int, int> expected;
    };
    // The first number follows the first two matrix fields, the second tells a plain rotation (1)
    // from a mirrored one (2). Each falls to 0 on its own when nothing matches: the last row has a
    // known first pair but 0.5 in the second, hence {1, 0}.
    const Case cases[] = {
        {{0, 1, -1, 0, 1080, 0}, {1, 1}}, {{0, 1, 1, 0, 0, 0}, {1, 2}},  {{0, -1, 1, 0, 0, 1920}, {2, 1}},
        {{0, -1, -1, 0, 0, 0}, {2, 2}},   {{1, 0, 0, 1, 0, 0}, {3, 1}},  {{1, 0, 0, -1, 0, 0}, {3, 2}},
        {{-1, 0, 0, -1, 10, 10}, {4, 1}}, {{-1, 0, 0, 1, 0, 0}, {4, 2}}, {{0.7, 0.7, -0.7, 0.7, 0, 0}, {0, 0}},
        {{0, 1, 0.5, 0, 0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        media::AssetTrack track;
        track.preferredTransform = c.transform;
        EXPECT_EQ(videoOrientation(track), c.expected);
    }
}

TEST(VideoCompressorSettingsTests, ExtensionsErrorsAndTheWorkingDirectory) {
    EXPECT_EQ(fileExtension(media::FileTypeMPEG4), "mp4");
    EXPECT_EQ(fileExtension("public.nothing"), "None");
    EXPECT_EQ(std::string(VideoCompressorError::noVideo().what()), "No video");
    auto url = foundation::URL::fileURL("/tmp/out", true);
    EXPECT_EQ(std::string(VideoCompressorError::outputPathNotValid(url).what()), "Output path is invalid: " + url.absoluteString());
    EXPECT_EQ(std::string(VideoCompressorError::compressedFailed(std::make_exception_ptr(foundation::Error("inner"))).what()), "inner");

    nimbora::testing::TemporaryEnvironment environment;
    foundation::URL directory = makeWorkingDirectory("CompressedVideo");
    EXPECT_EQ(directory.lastPathComponent(), "CompressedVideo");
    EXPECT_TRUE(std::filesystem::is_directory(directory.path()));
    foundation::FileFaults::Scope faults;
    // Makes directory creation fail for every path, so it must come after the call above, which
    // needs a real directory. Only the fallback's name is checked, not that it exists.
    foundation::FileFaults::inject(foundation::FileOperation::createDirectory, "*");
    foundation::URL fallback = makeWorkingDirectory("CompressedVideo");
    EXPECT_EQ(fallback.lastPathComponent(), "CompressedVideo");
}

}  // namespace
