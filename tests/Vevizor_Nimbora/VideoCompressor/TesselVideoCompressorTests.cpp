/*
 * Exercises TesselVideoCompressor through its completion callback, its progress handler and its
 * list of output paths. A test starts a run, pumps the main loop until it is idle and then reads
 * what the completion stored. Failures found during set-up are different: they arrive inside the
 * starting call, and a flag that the test raises after that call tells the two apart. The cases
 * cover full and reduced frame rates, a movie header with a false duration, rejected input,
 * cancelling and the removal of outputs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Vevizor_Nimbora/VideoCompressor/TesselVideoCompressor.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoCompressorClips.hpp"

namespace {

using namespace vevizor;
using mediafixtures::Audio;
using nimbora::testing::clipOf;
using nimbora::testing::compressorClip;

// What a completion delivered. The calls are counted so that a completion run twice, or not at
// all, shows up instead of being hidden by the stored result.
struct Outcome {
    int calls = 0;
    bool onMain = false;
    bool beforeReturn = false;
    CompressionOutcome result;
};

class TesselVideoCompressorTests : public ::testing::Test {
protected:
    // Both arguments are captured by reference. The flag has to be a variable the test changes
    // later, because it is read when the completion runs and not when this is called. Both must
    // stay alive until the completion has run, so a test pumps the loop before its outcome leaves
    // scope.
    CompressionCompletion record(Outcome& outcome, const bool& returned) {
        return [&outcome, &returned](const CompressionOutcome& result) {
            ++outcome.calls;
            outcome.onMain = foundation::isMainThread();
            outcome.beforeReturn = !returned;
            outcome.result = result;
        };
    }
    // Rethrows the stored error to match it by type, which also accepts types derived from the one
    // asked for. A result without an error gives false, as does an error of another type.
    template <class Error>
    static bool isError(const CompressionOutcome& result) {
        try {
            if (result.error) std::rethrow_exception(result.error);
        } catch (const Error&) {
            return true;
        } catch (...) {
        }
        return false;
    }

    // Declared first so that it is set up before the output folder and the compressor and taken
    // down after them, since members are destroyed in reverse order.
    nimbora::testing::TemporaryEnvironment environment;
    nimbora::testing::TemporaryDirectory output;
    std::shared_ptr<TesselVideoCompressor> compressor = std::make_shared<TesselVideoCompressor>();
    std::shared_ptr<const VideoFrameReducer> evenly = std::make_shared<ReduceFrameEvenlySpaced>();
};

TEST_F(TesselVideoCompressorTests, AQualityRunWritesEveryFrameAndReportsProgressOnTheVideoQueue) {
    // Atomic because the handler writes them on the video queue while the test reads them on main.
    std::atomic<int64_t> lastCompleted{0}, total{0};
    std::atomic<bool> offQueue{false};
    compressor->setProgressHandler([&](const std::shared_ptr<foundation::Progress>& progress) {
        lastCompleted = progress->completedUnitCount();
        total = progress->totalUnitCount();
        if (foundation::currentQueueLabel() != "com.video.compress_queue") offQueue = true;
    });
    Outcome outcome;
    bool returned = false;
    compressor->compressVideo(compressorClip("q60.mp4", clipOf(1, 60, 90, Audio::tone)), VideoQuality::mediumQuality(),
                              foundation::URL::fileURL(output.path(), true), evenly, record(outcome, returned));
    // Raised only after the call has returned, so a completion that ran inside the call would have
    // recorded beforeReturn as true.
    returned = true;
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMain);
    ASSERT_TRUE(outcome.result.succeeded()) << foundation::localizedDescription(outcome.result.error);
    EXPECT_EQ(outcome.result.url->pathExtension(), "mp4");
    EXPECT_EQ(outcome.result.url->lastPathComponent().size(), 36u + 4u);
    // One second at 60 frames per second: the total counts the frames of the source.
    EXPECT_EQ(total.load(), 60);
    EXPECT_EQ(lastCompleted.load(), 61);  // the last pass finds no buffer
    EXPECT_FALSE(offQueue.load());
    std::vector<int> frames = nimbora::testing::writtenFrames(*outcome.result.url);
    ASSERT_EQ(frames.size(), 60u);  // a quality run never drops frames
    // Frames are numbered from 0, so 59 is the last of the 60. Together with the count this shows
    // that the end of the clip was not cut off.
    EXPECT_EQ(frames.back(), 59);
    auto written = media::URLAsset::make(*outcome.result.url);
    EXPECT_EQ(written->tracks(media::MediaType::audio).size(), 1u);
    EXPECT_EQ(written->tracks(media::MediaType::video).at(0).preferredTransform,
              media::URLAsset::make(compressorClip("q60.mp4", {}))->tracks(media::MediaType::video).at(0).preferredTransform);
    EXPECT_EQ(compressor->compressVideoPaths(), std::vector<foundation::URL>{*outcome.result.url});
}

// A copy of `clip` whose movie header claims `seconds` (the file's frames stay as they were).
std::filesystem::path withClaimedDuration(const foundation::URL& clip, const std::filesystem::path& folder, std::uint32_t seconds) {
    // Reads the whole clip into memory and patches only four bytes of the copy, so sizes and
    // offsets elsewhere in the file stay valid and the original clip is untouched.
    std::ifstream in(clip.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The four letters are the box type, and the byte right after them is the version. Version 0
    // stores times and duration in 32 bits; version 1 uses 64 bits for them, which would move the
    // fields read below.
    const auto at = bytes.find("mvhd");
    if (at == std::string::npos || bytes[at + 4] != 0) ADD_FAILURE() << "no version-0 movie header";
    auto word = [&](std::size_t offset) {
        // Read as unsigned bytes, most significant first: 00 00 03 E8 gives 1000. Signed chars
        // above 7F would spill their sign into the higher bits.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
        return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
    };
    // version and flags, creation and modification times, then the time scale and the duration.
    const std::uint32_t scale = word(at + 16), duration = scale * seconds;
    // Writes the duration in the same byte order, highest byte first, with shifts of 24, 16, 8 and
    // 0. A scale of 1000 gives 3,200,000,000, stored as BE BC 20 00.
    for (int i = 0; i < 4; ++i) bytes[at + 20 + i] = static_cast<char>(duration >> (24 - 8 * i));
    auto path = folder / "claims-long.mp4";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A header claiming 3.2 million seconds of a one-second clip: the frame list and the progress are
// sized by the frames the track's index lists, not by the claim.
TEST_F(TesselVideoCompressorTests, AClaimedDurationFarBeyondTheFramesSizesNothingByTheClaim) {
    const auto crafted = withClaimedDuration(compressorClip("s30.mp4", clipOf(1, 30)), output.path(), 3'200'000);
    auto asset = media::URLAsset::make(foundation::URL::fileURL(crafted));
    // Confirms that the patched header is really what the asset reports, and the next check that
    // the track still lists its 30 frames. Without both, the run below would prove nothing.
    ASSERT_GT(asset->duration().seconds(), 3e6);
    ASSERT_EQ(asset->tracks(media::MediaType::video).at(0).sampleCount, 30);

    std::atomic<int64_t> total{0};
    compressor->setProgressHandler([&](const std::shared_ptr<foundation::Progress>& progress) { total = progress->totalUnitCount(); });
    CompressionConfig config;
    config.fps = 15;
    config.outputPath = foundation::URL::fileURL(output.path(), true);
    Outcome outcome;
    bool returned = false;
    compressor->compressVideo(foundation::URL::fileURL(crafted), config, evenly, record(outcome, returned));
    returned = true;
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_EQ(outcome.calls, 1);
    // At 30 frames per second the claimed duration would mean 96,000,000 units; the total has to
    // be the 30 frames that exist.
    EXPECT_EQ(total.load(), 30);
    // The run may also fail on such a file, so the frames are checked only when it succeeds: 30
    // frames reduced from 30 to 15 per second leave 15.
    if (outcome.result.succeeded()) {
        EXPECT_EQ(nimbora::testing::writtenFrames(*outcome.result.url).size(), 15u);
    }
}

TEST_F(TesselVideoCompressorTests, AConfigurationRunReducesTheFrameRateOverTheWholeVideo) {
    CompressionConfig config;
    // The clip's 120 frames at 60 per second become 2 × 24 = 48, which is a step of 2.5 source
    // frames. The kept frames start 0, 3, 5, 8, with halves rounded upwards.
    config.fps = 24;
    config.outputPath = foundation::URL::fileURL(output.path(), true);
    Outcome outcome;
    bool returned = false;
    compressor->compressVideo(compressorClip("c60.mp4", clipOf(2, 60)), config, evenly, record(outcome, returned));
    returned = true;
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_TRUE(outcome.result.succeeded()) << foundation::localizedDescription(outcome.result.error);
    std::vector<int> frames = nimbora::testing::writtenFrames(*outcome.result.url);
    ASSERT_EQ(frames.size(), 48u);
    EXPECT_EQ(frames[1], 3);  // round(2.5)
    EXPECT_EQ(frames.back(), 118);  // round(47 × 2.5): the end of the video is written

    // A target above the source's rate writes every frame.
    config.fps = 120;
    Outcome second;
    // The same clip again, two seconds at 60, so 120 frames. The flag is still true from the first
    // run, which does no harm because this part never reads beforeReturn.
    compressor->compressVideo(compressorClip("c60.mp4", {}), config, evenly, record(second, returned));
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_TRUE(second.result.succeeded());
    EXPECT_EQ(nimbora::testing::writtenFrames(*second.result.url).size(), 120u);
    // The path list belongs to the compressor and grows with each run; a second run does not
    // replace the first one's entry.
    EXPECT_EQ(compressor->compressVideoPaths().size(), 2u);
}

TEST_F(TesselVideoCompressorTests, SetUpFailuresArriveBeforeTheEntryReturns) {
    // An ordinary file whose path one of the cases passes as the output directory.
    std::ofstream(output / "file") << "x";
    mediafixtures::ClipSettings audioOnly = clipOf(1, 30, 0, Audio::tone);
    audioOnly.hasVideo = false;
    struct Case {
        const char* name;
        foundation::URL source;
        std::optional<foundation::URL> directory;
        VideoCompressorError::Kind kind;
        bool named;
    };
    const Case cases[] = {
        {"no video", compressorClip("audio.mp4", audioOnly), foundation::URL::fileURL(output.path(), true),
         VideoCompressorError::Kind::noVideo, false},
        {"directory is a file", compressorClip("plain.mp4", clipOf(1)), foundation::URL::fileURL(output / "file"),
         VideoCompressorError::Kind::outputPathNotValid, false},
        {"no directory", compressorClip("plain.mp4", clipOf(1)), foundation::URL::fileURL(output / "missing", true),
         VideoCompressorError::Kind::outputPathNotValid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        bool returned = false;
        compressor->compressVideo(c.source, VideoQuality::lowQuality(), c.directory, evenly, record(outcome, returned));
        returned = true;
        // Checked without pumping the main loop, so the completion can only have run inside the
        // call.
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.beforeReturn);
        ASSERT_TRUE(isError<VideoCompressorError>(outcome.result));
        try {
            std::rethrow_exception(outcome.result.error);
        } catch (const VideoCompressorError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            // The error for a bad output path carries the directory that was passed in, so a
            // caller can tell which one was refused.
            if (c.kind == VideoCompressorError::Kind::outputPathNotValid) {
                EXPECT_EQ(error.url(), c.directory);
            }
        }
        // A run refused at this stage leaves no entry in the path list. One compressor serves all
        // the cases, so an entry left by an earlier case would also be noticed here.
        EXPECT_TRUE(compressor->compressVideoPaths().empty());
    }
    // An unreadable file: the reader cannot be made; the output was already named.
    mediafixtures::writeUnreadableFile(output / "cut.mp4");
    Outcome outcome;
    bool returned = false;
    compressor->compressVideo(foundation::URL::fileURL(output / "cut.mp4"), VideoQuality::lowQuality(), std::nullopt, evenly,
                              record(outcome, returned));
    EXPECT_EQ(outcome.calls, 1);  // no video track is readable
    EXPECT_FALSE(outcome.result.succeeded());
}

TEST_F(TesselVideoCompressorTests, CancelBeforeTheFirstPassFailsOnMainAndLeavesNoFile) {
    // Starts at -1, a value no completed count takes, to mark that nothing has been reported yet.
    std::atomic<int64_t> firstCompleted{-1};
    compressor->setProgressHandler([&](const std::shared_ptr<foundation::Progress>& progress) {
        // Set again on each call, because a failed exchange overwrites it with the current value.
        // The first report finds -1 and stores 1; later ones find 1, do not match and leave it
        // alone.
        int64_t expected = -1;
        firstCompleted.compare_exchange_strong(expected, progress->completedUnitCount());
    });
    Outcome outcome;
    bool returned = false;
    // The video queue is held until the handle is cancelled, so the first pass sees the flag.
    auto gate = std::make_shared<foundation::DispatchSemaphore>(0);
    compressor->videoCompressQueue()->async([gate] { gate->wait(); });
    auto compression = compressor->compressVideo(compressorClip("cancel.mp4", clipOf(2, 30, 0, Audio::tone)),
                                                 VideoQuality::highQuality(), foundation::URL::fileURL(output.path(), true),
                                                 evenly, record(outcome, returned));
    // Set while the gate still holds the queue. Opening the gate first would let some frames be
    // written before the flag is seen.
    compression->cancel = true;
    compression.reset();  // the run keeps its own handle
    gate->signal();
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMain);
    EXPECT_TRUE(isError<SomethingWrong>(outcome.result));
    // The pass that meets the cancel flag still counts one unit, so the first report is 1 and not
    // 0.
    EXPECT_EQ(firstCompleted.load(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(output.path()));
    EXPECT_EQ(compressor->compressVideoPaths().size(), 1u);  // named, though never written
    // The writer is cancelled and not finished, which fits the empty output folder checked above.
    EXPECT_EQ(compressor->writer()->status(), media::AssetWriter::Status::cancelled);
}

TEST_F(TesselVideoCompressorTests, AWriterThatRefusesTheSettingsEndsTheRunThroughTheCompletion) {
    Outcome outcome;
    bool returned = false;
    // A custom size the writer cannot use.
    compressor->compressVideo(compressorClip("plain.mp4", clipOf(1)), VideoQuality::custom(30, 100000, {0, 0}),
                              foundation::URL::fileURL(output.path(), true), evenly, record(outcome, returned));
    // Unlike the set-up failures, this one comes from a run that has already started, so its
    // completion arrives on main and the loop has to be pumped for it.
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMain);
    // The same error type as for a cancelled run, so a caller cannot tell the two apart by type.
    EXPECT_TRUE(isError<SomethingWrong>(outcome.result));
    EXPECT_TRUE(std::filesystem::is_empty(output.path()));
}

TEST_F(TesselVideoCompressorTests, RemovingOutputsKeepsThoseThatCannotBeRemoved) {
    bool returned = true;
    std::vector<foundation::URL> urls;
    // Three runs of one clip into one folder must give three separate files, so each output gets a
    // name of its own.
    for (int i = 0; i < 3; ++i) {
        Outcome outcome;
        compressor->compressVideo(compressorClip("plain.mp4", clipOf(1)), VideoQuality::lowQuality(),
                                  foundation::URL::fileURL(output.path(), true), evenly, record(outcome, returned));
        // Pumped inside the loop because the completion refers to the outcome of this pass, which
        // is gone when the pass ends.
        ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
        ASSERT_TRUE(outcome.result.succeeded());
        urls.push_back(*outcome.result.url);
    }
    foundation::FileFaults::Scope faults;
    // The middle output is the one that fails, so the checks show that removal goes on past a
    // failure and also reaches the entry after it.
    foundation::FileFaults::inject(foundation::FileOperation::removeItem, urls[1].path());
    compressor->removeAllCompressedVideo();
    // The path that could not be removed stays listed, so the list still matches the one file left
    // on disk.
    EXPECT_EQ(compressor->compressVideoPaths(), std::vector<foundation::URL>{urls[1]});
    EXPECT_FALSE(std::filesystem::exists(urls[0].path()));
    EXPECT_TRUE(std::filesystem::exists(urls[1].path()));
    EXPECT_FALSE(std::filesystem::exists(urls[2].path()));
}

}  // namespace
