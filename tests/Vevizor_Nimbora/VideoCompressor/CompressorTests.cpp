/*
 * Runs Compressor against clips written into a test video library and checks the encoding settings
 * it picks, the files it writes, its progress and download streams, and how it fails, cancels and
 * cleans up. Most tests go through one helper that subscribes to the subjects and then to the
 * compression, settles the pending work and hands back a copy of what arrived. The quality tests
 * skip the run and compare computed bitrates, while the cancel test subscribes by hand because it
 * has to act in the middle of a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoCompressorClips.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoLibrary.hpp"

namespace vevizor {
namespace {

using mediafixtures::Audio;
using nimbora::testing::clipOf;

// Builds the asset straight from a record and never adds it to a library, so no file size can be
// found for it. This is what sends the quality calculation to the track's own data rate.
photos::AssetPtr recordOnly(int64_t width, int64_t height, double duration) {
    photos::AssetRecord record;
    record.localIdentifier = "record";
    record.mediaType = photos::AssetMediaType::video;
    record.pixelWidth = width;
    record.pixelHeight = height;
    record.duration = duration;
    return std::make_shared<photos::Asset>(record, 1);
}

// Everything the three streams of one run delivered. The callbacks share one instance through a
// shared pointer, because their subscriptions sit in the caller's bag and can outlive the helper
// that made them.
struct Collected {
    std::vector<std::optional<foundation::URL>> values;
    std::exception_ptr error;
    bool completed = false;
    std::vector<float> progress;
    std::vector<double> downloads;
    // Sticky and shared by both progress streams: a single delivery off the main thread sets it,
    // and nothing clears it.
    bool progressOffMain = false;
};

Collected run(const std::shared_ptr<Compressor>& compressor, const VideoInfo& info, rx::DisposeBag& bag) {
    auto collected = std::make_shared<Collected>();
    // Both subjects are subscribed before compress is called, so values sent while the run starts
    // up are recorded too. Subscribing afterwards could lose the leading 0.0 that a later test
    // expects at the front.
    compressor->progressSubject.subscribe([collected](float value) {
        collected->progress.push_back(value);
        if (!foundation::isMainThread()) collected->progressOffMain = true;
    }).disposed(bag);
    compressor->iCloudDownloadProgressSubject.subscribe([collected](double value) {
        collected->downloads.push_back(value);
        if (!foundation::isMainThread()) collected->progressOffMain = true;
    }).disposed(bag);
    compressor->compress(info)
        .subscribe([collected](const std::optional<foundation::URL>& url) { collected->values.push_back(url); },
                   [collected](std::exception_ptr error) { collected->error = error; },
                   [collected] { collected->completed = true; })
        .disposed(bag);
    nimbora::testing::settle();
    // Returns a copy, so anything delivered after this point reaches the shared instance but not
    // the caller's result.
    return *collected;
}

// B = size × kept share / 100 × 8 / whole seconds (under a second counts as one); a side of exactly
// 2160 pixels keeps 15 %.
TEST(CompressorTests, QualityFromThePixelSizeInTheUnturnedFrameAndTheKeptShare) {
    nimbora::testing::VideoLibrary library;
    media::AssetTrack upright, flat;
    // A quarter turn: x' = 1080 - y and y' = x, which shows a 1920 by 1080 frame as 1080 by 1920.
    // The portrait case therefore expects its 1080 by 1920 pixel size to come back as a scale of
    // 1920 by 1080.
    upright.preferredTransform = {0, 1, -1, 0, 1080, 0};
    upright.estimatedDataRate = 4'000'000;
    flat.estimatedDataRate = 4'000'000;
    struct Case {
        const char* name;
        int64_t width, height;
        const media::AssetTrack& track;
        Percent percent;
        int64_t bytes;
        double seconds;
        foundation::CGSize scale;
        int64_t bitrate;
    };
    // The first row traced: 3,000,000 bytes at 50 % keep 1,500,000, which is 12,000,000 bits, over
    // 2 seconds 6,000,000. With a side of 2160 the 85 % asked for is replaced by 15 %: 450,000
    // bytes, 3,600,000 bits, 1,800,000 per second. One pixel more or less brings back the 85 % and
    // 10,200,000, so the rule is an exact match and not a threshold. The last row divides by 90,
    // not 90.9: 30 % of 9,000,000 bytes is 21,600,000 bits, giving 240,000.
    const Case cases[] = {
        {"portrait", 1080, 1920, upright, Percent::three, 3'000'000, 2, {1920, 1080}, 6'000'000},
        {"landscape", 1920, 1080, flat, Percent::three, 3'000'000, 2, {1920, 1080}, 6'000'000},
        {"2160 wide", 3840, 2160, flat, Percent::five, 3'000'000, 2, {3840, 2160}, 1'800'000},
        {"2160 high", 2160, 3840, flat, Percent::five, 3'000'000, 2, {2160, 3840}, 1'800'000},
        {"2159", 2159, 3840, flat, Percent::five, 3'000'000, 2, {2159, 3840}, 10'200'000},
        {"2161", 2161, 3840, flat, Percent::five, 3'000'000, 2, {2161, 3840}, 10'200'000},
        {"a minute at 15 %", 1920, 1080, flat, Percent::one, 100'000'000, 60, {1920, 1080}, 2'000'000},
        {"0.4 seconds count as one", 1920, 1080, flat, Percent::three, 3'000'000, 0.4, {1920, 1080}, 12'000'000},
        {"a minute and a half, cut to whole seconds", 1920, 1080, flat, Percent::two, 9'000'000, 90.9, {1920, 1080}, 240'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The library's file of that many bytes: only its size is read.
        photos::TestAsset asset;
        // The case name doubles as the identifier, so every row adds a separate asset to the one
        // library and the lookup below finds its own.
        asset.record.localIdentifier = c.name;
        asset.record.mediaType = photos::AssetMediaType::video;
        asset.record.pixelWidth = c.width;
        asset.record.pixelHeight = c.height;
        asset.record.duration = c.seconds;
        asset.main.size = c.bytes;
        asset.main.originalFilename = "IMG_0001.MOV";
        library.library->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(asset)); });
        VideoInfo info(library.asset_(c.name), c.percent, VideoType::compressed);
        VideoQuality quality = Compressor::quality(info, c.track);
        EXPECT_EQ(quality.kind, VideoQuality::Kind::custom);
        EXPECT_EQ(quality.fps, 30);
        EXPECT_EQ(quality.scale, c.scale);
        EXPECT_EQ(quality.bitrate, c.bitrate);
    }
    // Without a file size the track's own rate gives the bitrate, never under the floor.
    VideoInfo unsized(recordOnly(1920, 1080, 0.4), Percent::one, VideoType::compressed);
    // The track's rate is already per second, so only the share applies: 15 % of 4,000,000 is
    // 600,000. The 0.4 second duration plays no part here.
    EXPECT_EQ(Compressor::quality(unsized, flat).bitrate, 600'000);
    media::AssetTrack slow;
    slow.estimatedDataRate = 100'000;
    // 15 % of 100,000 would be 15,000, which lies under the minimum, so the minimum itself is
    // returned.
    EXPECT_EQ(Compressor::quality(unsized, slow).bitrate, minimumVideoBitrate.load());
}

// The writer is asked for the whole share as the video's rate, and for the audio at the quality's
// rate, 128 kb/s, or the source audio's own when that is lower: the audio's bits are not taken out of
// the video's.
TEST(CompressorTests, TheVideoIsGivenTheWholeShareAndTheAudioAtMostItsOwnRate) {
    nimbora::testing::VideoLibrary library;
    auto settings = clipOf(2, 30, 0, Audio::tone, 192, 144);
    settings.videoBitRate = 3'000'000;
    auto asset = library.addVideo("tone", settings);
    // The audio rate is measured on the library's own file, the one the compressor reads, because
    // the encoder decides what rate the tone really gets.
    const auto source = media::URLAsset::make(foundation::URL::fileURL(*photos::Library::shared()->fileOf(*asset, photos::AssetResourceType::video)));
    const float sourceAudio = source->tracks(media::MediaType::audio).at(0).estimatedDataRate;
    ASSERT_GT(sourceAudio, 0);
    ASSERT_LT(sourceAudio, 128'000);  // the tone is written below the preset: the source's own rate rules
    // The clip's two seconds at each share of its file, in bits per second.
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(*photos::Library::shared()->fileOf(*asset, photos::AssetResourceType::video)));
    const struct {
        Percent percent;
        int64_t share;
    } shares[] = {{Percent::one, 15}, {Percent::three, 50}, {Percent::five, 85}};
    for (const auto& [percent, share] : shares) {
        SCOPED_TRACE(share);
        const VideoInfo info(asset, percent, VideoType::compressed);
        // A new compressor for each share, held in a local so that its writer and the writer's
        // inputs can still be inspected after the run has ended.
        auto compressor = Compressor::make();
        rx::DisposeBag bag;
        Collected collected = run(compressor, info, bag);
        ASSERT_EQ(collected.values.size(), 1u);
        ASSERT_TRUE(collected.values[0]);
        // The order matters to the checks below: the video input comes first and the audio input
        // second.
        auto inputs = compressor->compressor()->writer()->inputs();
        ASSERT_EQ(inputs.size(), 2u);
        ASSERT_TRUE(inputs[0]->videoSettings());
        // Compared exactly, so the order of the integer steps counts. For 750,006 bytes at 15 %,
        // dividing by 100 first gives 112,500 bytes and 450,000 bits per second, while multiplying
        // by 8 before that division would give 450,003.
        EXPECT_EQ(inputs[0]->videoSettings()->compressionProperties.averageBitRate, static_cast<double>(bytes * share / 100 * 8 / 2));
        ASSERT_TRUE(inputs[1]->audioSettings());
        EXPECT_EQ(inputs[1]->audioSettings()->encoderBitRate, static_cast<double>(sourceAudio));
        removeCompressedFile(*collected.values[0]);
    }
}

// A compressed copy is removed through its folders of the device: with the temporary items' folder a
// link to a folder outside, nothing there is removed, neither the file nor its working folders.
TEST(CompressorTests, RemovingACompressedCopyRemovesNothingThroughALinkedFolder) {
    device::TestDevice device;
    nimbora::testing::TemporaryDirectory outside;
    const auto working = outside / "Replacement-1" / "CompressedVideo";
    std::filesystem::create_directories(working);
    std::ofstream(working / "clip.mp4") << "outside";
    const auto items = device.folder().temporaryDirectory(device::ProcessRole::app) / "TemporaryItems";
    std::filesystem::remove_all(items);
    std::filesystem::create_symlink(outside.path(), items);
    // The path is spelled through the temporary items' folder, but the link makes it resolve to
    // the clip in the outside folder, so a plain remove by path would delete that file.
    removeCompressedFile(foundation::URL::fileURL(items / "Replacement-1" / "CompressedVideo" / "clip.mp4"));
    EXPECT_EQ(nimbora::testing::fileContents(working / "clip.mp4"), "outside");

    // Its own copy goes, with the working folders once empty.
    std::filesystem::remove(items);
    // Removing the link takes away only the link and not its target, so the folders created here
    // are real ones inside the device's temporary directory.
    const auto own = items / "Replacement-2" / "CompressedVideo";
    std::filesystem::create_directories(own);
    std::ofstream(own / "clip.mp4") << "own";
    removeCompressedFile(foundation::URL::fileURL(own / "clip.mp4"));
    // Checks the folder two levels above the file, so this holds only when the clip, its direct
    // folder and the replacement folder have all gone.
    EXPECT_FALSE(std::filesystem::exists(items / "Replacement-2"));
}

// Fifteen runs: three clips, differing in length, rotation and sound, at each of the five shares.
// Each output is opened again as an asset, so the checks are made on the file and not on what the
// compressor reports.
TEST(CompressorTests, EveryShareGivesAReadableSmallerFileOfTheSameDuration) {
    nimbora::testing::VideoLibrary library;
    struct Clip {
        const char* id;
        double duration;
        int rotation;
        Audio audio;
    };
    const Clip clips[] = {{"short-upright-tone", 1.5, 90, Audio::tone}, {"long-flat-silent", 4, 0, Audio::none},
                          {"half-turn", 2.5, 180, Audio::silent}};
    for (const Clip& clip : clips) {
        auto settings = clipOf(clip.duration, 30, clip.rotation, clip.audio, 192, 144);
        settings.videoBitRate = 3'000'000;
        auto asset = library.addVideo(clip.id, settings);
        const int64_t original = *fileSize(*asset);
        for (Percent percent : {Percent::one, Percent::two, Percent::three, Percent::four, Percent::five}) {
            SCOPED_TRACE(std::string(clip.id) + " " + std::to_string(keptShare(percent)));
            auto compressor = Compressor::make();
            rx::DisposeBag bag;
            Collected collected = run(compressor, VideoInfo(asset, percent, VideoType::compressed), bag);
            ASSERT_EQ(collected.values.size(), 1u);
            ASSERT_TRUE(collected.values[0]);
            EXPECT_FALSE(collected.completed) << "the stream stays open after its value";
            EXPECT_FALSE(collected.progressOffMain);
            EXPECT_EQ(collected.progress.front(), 0.0f);
            // Bounded only from below, since the compressor's own unit count can end one past its
            // total.
            EXPECT_GE(collected.progress.back(), 1.0f);
            auto written = media::URLAsset::make(*collected.values[0]);
            ASSERT_NO_THROW(written->load());
            EXPECT_NEAR(written->duration().seconds(), clip.duration, 0.1);
            // A silent clip still has an audio track and must keep it; only the clip made with no
            // audio at all gives zero tracks.
            EXPECT_EQ(written->tracks(media::MediaType::audio).size(), clip.audio == Audio::none ? 0u : 1u);
            const int64_t bytes = written->fileSize();
            // The video keeps at most its share (the encoder may stay under it); AAC audio and the
            // container come on top.
            const int64_t audio = clip.audio == Audio::none ? 0 : static_cast<int64_t>(128'000 * clip.duration / 8);
            // The limit allows the video 30 % above its share. An original of 500,000 bytes at 50
            // % gives 250,000, raised to 325,000; 1.5 seconds of audio at 128 kb/s add 24,000 and
            // the container 8,192, so 357,192 bytes are accepted.
            EXPECT_LE(bytes, original * keptShare(percent) / 100 * 13 / 10 + audio + 8192);
            // A tone's audio, written at 128 kb/s, can outweigh what the video saves: such a result is
            // larger and the result screen says so.
            if (clip.audio != Audio::tone) {
                EXPECT_LT(bytes, original);
            }
            // The removal of a compressed copy depends on this folder name being the direct parent
            // of the file, as the link test above lays it out.
            EXPECT_EQ(compressor->compressor()->compressVideoPaths().at(0).deletingLastPathComponent().lastPathComponent(), "CompressedVideo");
        }
    }
}

TEST(CompressorTests, ACloudVideoIsDownloadedFirstWithProgressOnMain) {
    nimbora::testing::VideoLibrary library;
    auto asset = library.addVideo("cloud", clipOf(1), true);
    rx::DisposeBag bag;
    Collected collected = run(Compressor::make(), VideoInfo(asset, Percent::three, VideoType::compressed), bag);
    ASSERT_EQ(collected.values.size(), 1u);
    EXPECT_TRUE(collected.values[0]);
    // The whole sequence is compared, so a repeated, missing or reordered step fails as well as a
    // wrong value.
    EXPECT_EQ(collected.downloads, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_FALSE(collected.progressOffMain);
}

// The asset is known to the library by its record but has no resource to read. The stream must end
// with an error, otherwise a subscriber would wait for ever.
TEST(CompressorTests, NoFileFailsTheStreamInsteadOfLeavingItOpen) {
    nimbora::testing::VideoLibrary library;
    photos::TestAsset missing;
    missing.record.localIdentifier = "missing";
    missing.record.mediaType = photos::AssetMediaType::video;
    missing.noResources = true;
    library.library->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(missing)); });
    rx::DisposeBag bag;
    Collected collected = run(Compressor::make(), VideoInfo(library.asset_("missing"), Percent::three, VideoType::compressed), bag);
    // A failure brings no value at all, which sets it apart from a cancelled run, whose one value
    // is an empty optional.
    EXPECT_TRUE(collected.values.empty());
    EXPECT_TRUE(collected.error);
}

TEST(CompressorTests, CancelStopsTheRunWithNoFileAndWorksWithoutARun) {
    nimbora::testing::VideoLibrary library;
    auto asset = library.addVideo("cancel", clipOf(3, 30, 0, Audio::tone, 192, 144));
    auto compressor = Compressor::make();
    int cancelled = 0;
    bool completed = false;
    // With no run to stop, the stream gives its one value and completes inside subscribe; the two
    // checks that follow do not pump the main loop.
    compressor->cancelCompression().subscribe([&](rx::Unit) { ++cancelled; }, nullptr, [&] { completed = true; });
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(completed);

    // The video queue is held until the run has its handle and it is cancelled.
    auto gate = std::make_shared<foundation::DispatchSemaphore>(0);
    // Blocks the queue that does the video work. Without this the short clip could be finished
    // before the cancel arrives, and the test would depend on timing.
    compressor->compressor()->videoCompressQueue()->async([gate] { gate->wait(); });
    rx::DisposeBag bag;
    std::vector<std::optional<foundation::URL>> values;
    compressor->compress(VideoInfo(asset, Percent::two, VideoType::compressed))
        .subscribe([&](const std::optional<foundation::URL>& url) { values.push_back(url); })
        .disposed(bag);
    // The handle appears only after work on main, so the loop is pumped until it is there;
    // cancelling earlier would only repeat the case without a run.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return compressor->compression() != nullptr; }, 600));
    compressor->cancelCompression().subscribe([](rx::Unit) {}).disposed(bag);
    // The handle is dropped as soon as cancel is subscribed, while the video queue is still
    // blocked.
    EXPECT_EQ(compressor->compression(), nullptr);
    // Released only after the cancel, so the queued video work starts with the cancellation
    // already in place.
    gate->signal();
    nimbora::testing::settle();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], std::nullopt);
    auto folder = compressor->compressor()->compressVideoPaths().at(0).deletingLastPathComponent();
    EXPECT_FALSE(std::filesystem::exists(folder.path())) << "no file, and no empty working folder, is left";
}

// The scratch name is the identifier without any punctuation, a dash or an ellipsis as much as a
// full stop; the leftover of that name goes before the run.
TEST(CompressorTests, TheScratchNameDropsEveryPunctuationMark) {
    nimbora::testing::VideoLibrary library;
    // The identifier holds an en dash, an ellipsis and a full stop. Dropping all three turns it
    // into A1B2C3D4L0001, the name given to the leftover below. The first two lie outside ASCII,
    // so a filter that knows only ASCII punctuation would miss the leftover.
    auto asset = library.addVideo("A1B2\u2013C3D4\u2026L0.001", clipOf(1));
    const auto documents = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::documentDirectory);
    ASSERT_FALSE(documents.empty());
    const auto leftover = std::filesystem::path(documents.front().path()) / "A1B2C3D4L0001.mp4";
    std::filesystem::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "an earlier run's copy";
    rx::DisposeBag bag;
    Collected collected = run(Compressor::make(), VideoInfo(asset, Percent::three, VideoType::compressed), bag);
    ASSERT_EQ(collected.values.size(), 1u);
    // Nothing of that name may remain once the run is over, neither the earlier copy nor a scratch
    // file of this run.
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

}  // namespace
}  // namespace vevizor
