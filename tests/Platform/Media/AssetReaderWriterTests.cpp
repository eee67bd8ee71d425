/*
 * Reads clips into sample buffers, writes them out again through an encoder, and checks the
 * results by frame number, marker corner, time and sample count. The reader tests pull buffers
 * directly from the track outputs until none is left. The re-encoding tests connect outputs to
 * writer inputs on background queues, with a dispatch group that finishes the writer once each
 * input is done; they must let the main run loop go idle before looking at the result. Written
 * files are then opened again as assets, and folder listings show whether a failed or cancelled
 * run left anything behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>

#include "Platform/Foundation/DispatchGroup.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/AssetReader.hpp"
#include "Platform/Media/AssetWriter.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "tests/Platform/Media/MediaClips.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using namespace media;
using mediafixtures::Audio;
using mediafixtures::ClipSettings;
using nimbora::testing::mediaClipURL;

ClipSettings clip(double duration, int rotation, Audio audio, int width = 64, int height = 48) {
    ClipSettings settings;
    settings.duration = duration;
    settings.rotation = rotation;
    settings.audio = audio;
    settings.width = width;
    settings.height = height;
    return settings;
}

// Swaps the first and third channel of every pixel, because the reader delivers them in the
// opposite order to the generator images that frameNumber takes directly.
imaging::PixelBuffer rgba(imaging::PixelBuffer bgra) {
    for (int y = 0; y < bgra.height; ++y) {
        for (int x = 0; x < bgra.width; ++x) std::swap(bgra.pixel(x, y)[0], bgra.pixel(x, y)[2]);
    }
    return bgra;
}

// The callbacks capture this struct by value, so its shared pointers keep the reader, writer,
// inputs and outputs alive while the queues work. The audio pair stays null when no audio is
// written.
struct Pipeline {
    std::shared_ptr<AssetReader> reader;
    std::shared_ptr<AssetWriter> writer;
    std::shared_ptr<AssetWriterInput> videoInput, audioInput;
    std::shared_ptr<AssetReaderTrackOutput> videoOutput, audioOutput;
};

// Reader → writer over two serial queues, as a compression run uses them.
Pipeline start(const foundation::URL& source, const foundation::URL& target, VideoSettings video,
               std::optional<AudioSettings> audio, std::atomic<int>* passes = nullptr, int cancelAtPass = -1) {
    // Sets everything up in the order the calls need: outputs and inputs are added before reading
    // and writing start, and the session is opened before any buffer is appended. It returns while
    // the queues are still working, so a caller has to wait before reading the writer's status.
    Pipeline p;
    auto asset = URLAsset::make(source);
    p.reader = AssetReader::make(asset);
    p.writer = AssetWriter::make(target, FileTypeMPEG4);
    // The source must have a video track, since at(0) throws on an empty list; audio is optional
    // and is checked for below.
    auto videoTrack = asset->tracks(MediaType::video).at(0);
    p.videoOutput = AssetReaderTrackOutput::make(videoTrack);
    p.reader->addOutput(p.videoOutput);
    p.videoInput = AssetWriterInput::makeVideo(std::move(video));
    // Frames are passed on as stored, without being turned. The rotation survives only because the
    // track's transform is handed to the new track here.
    p.videoInput->transform = videoTrack.preferredTransform;
    p.writer->addInput(p.videoInput);
    auto audioTracks = asset->tracks(MediaType::audio);
    // Both the settings and a source track are needed. A silent clip still has a track and is
    // written with audio, while a clip without one leaves audioInput null even if settings were
    // given.
    if (audio && !audioTracks.empty()) {
        p.audioOutput = AssetReaderTrackOutput::make(audioTracks[0]);
        p.reader->addOutput(p.audioOutput);
        p.audioInput = AssetWriterInput::makeAudio(*audio);
        p.writer->addInput(p.audioInput);
    }
    EXPECT_TRUE(p.reader->startReading());
    EXPECT_TRUE(p.writer->startWriting());
    p.writer->startSession(Time::zero());
    auto group = std::make_shared<foundation::DispatchGroup>();
    // Entered before the callback is registered, so the group cannot be empty when notify is
    // called below, even if the queue runs the callback at once.
    group->enter();
    auto videoQueue = foundation::DispatchQueue::make("test.video");
    p.videoInput->requestMediaDataWhenReady(videoQueue, [p, group, passes, cancelAtPass] {
        // When the input is full the callback simply returns without leaving the group, relying on
        // being called again once there is room.
        while (p.videoInput->isReadyForMoreMediaData()) {
            // Counts turns of the loop, not calls of the callback. Without a counter the pass
            // stays 0 and cannot equal the default cancelAtPass of -1. With cancelAtPass 20,
            // passes 1 to 19 each append a frame and the twentieth cancels instead.
            int pass = passes ? ++*passes : 0;
            if (pass == cancelAtPass) {
                p.reader->cancelReading();
                p.writer->cancelWriting();
                // A cancelled run must leave the group as well, or the notify block would not run.
                group->leave();
                return;
            }
            auto buffer = p.videoOutput->copyNextSampleBuffer();
            if (!buffer) {
                // The input is marked finished before the group is left, because leaving may start
                // finishWriting at once, and by then no input may still be open.
                p.videoInput->markAsFinished();
                group->leave();
                return;
            }
            p.videoInput->append(*buffer);
        }
    });
    if (p.audioInput) {
        // The second entry makes the group wait for both tracks, whichever runs out first. It must
        // also come before the notify call.
        group->enter();
        p.audioInput->requestMediaDataWhenReady(foundation::DispatchQueue::make("test.audio"), [p, group] {
            while (p.audioInput->isReadyForMoreMediaData()) {
                auto buffer = p.audioOutput->copyNextSampleBuffer();
                if (!buffer) {
                    p.audioInput->markAsFinished();
                    group->leave();
                    return;
                }
                p.audioInput->append(*buffer);
            }
        });
    }
    auto writer = p.writer;
    // After a cancel or a failure the status is no longer writing, so finishWriting is skipped and
    // the status stays as it was for the test to read.
    group->notify(foundation::DispatchQueue::global(), [writer] {
        if (writer->status() == AssetWriter::Status::writing) writer->finishWriting([] {});
    });
    return p;
}

// The sides are doubles so that tests can ask for fractional, zero and NaN sizes. The entropy mode
// set here belongs to H.264 and has to be reset when the settings are reused for another codec.
VideoSettings h264(double width, double height, double bitRate = 200000) {
    VideoSettings settings;
    settings.width = width;
    settings.height = height;
    settings.compressionProperties.averageBitRate = bitRate;
    settings.compressionProperties.maxKeyFrameInterval = 10;
    settings.compressionProperties.profileLevel = ProfileLevelH264HighAuto;
    settings.compressionProperties.h264EntropyMode = H264EntropyModeCABAC;
    return settings;
}

AudioSettings aac(int rate = 44100, double bitRate = 96000) {
    AudioSettings settings;
    settings.sampleRate = rate;
    settings.encoderBitRate = bitRate;
    return settings;
}

// Lists every entry directly inside the folder whatever its name, so a leftover temporary file
// would be counted as well as the target.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

TEST(AssetReaderTests, VideoFramesInOrderWithTheirTimesAndAudioAsStereoFloat) {
    auto asset = URLAsset::make(mediaClipURL("reader-tone.mp4", clip(1, 0, Audio::tone)));
    auto reader = AssetReader::make(asset);
    auto video = AssetReaderTrackOutput::make(asset->tracks(MediaType::video).at(0));
    auto audio = AssetReaderTrackOutput::make(asset->tracks(MediaType::audio).at(0));
    reader->addOutput(video);
    reader->addOutput(audio);
    ASSERT_TRUE(reader->startReading());
    // Serves as the expected frame index, so a skipped, repeated or reordered frame shows up as a
    // wrong time. The costlier look at the pixels is done for every seventh frame: 0, 7, 14, 21
    // and 28.
    int frames = 0;
    while (auto buffer = video->copyNextSampleBuffer()) {
        EXPECT_EQ(buffer->presentationTime(), Time::make(frames, 30));
        if (frames % 7 == 0) {
            EXPECT_EQ(mediafixtures::frameNumber(rgba(buffer->pixels())), frames);
        }
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_NE(reader->status(), AssetReader::Status::completed);  // audio is still to be read
    long samples = 0;
    float loudest = 0;
    while (auto buffer = audio->copyNextSampleBuffer()) {
        auto values = buffer->samples();
        // A sample count covers both channels at one instant, so stereo has two floats for each
        // sample counted.
        EXPECT_EQ(values.size(), static_cast<std::size_t>(buffer->sampleCount()) * 2);
        for (float v : values) loudest = std::max(loudest, std::fabs(v));
        samples += buffer->sampleCount();
    }
    EXPECT_NEAR(samples, 44100, 2048);  // the encoder's priming and last frame
    // Shows that the tone was really decoded; silence of the right length would pass the count
    // above.
    EXPECT_GT(loudest, 0.2f);
    // The reader completes only when both outputs have been drained; with the video alone at its
    // end it had not.
    EXPECT_EQ(reader->status(), AssetReader::Status::completed);
}

// A time range hands out the frames shown inside it (decoded from the key frame before its start)
// and the audio cut to it at the sample, with the asset's own times.
TEST(AssetReaderTests, ATimeRangeReadsOnlyItsStretch) {
    auto asset = URLAsset::make(mediaClipURL("reader-stretch.mp4", clip(3, 0, Audio::tone)));
    // The numbers follow from 30 frames and 44100 samples per second. A start of 2.4 s is frame
    // 72, and 0.3 s holds 9 frames, 72 to 80, and 13230 samples.
    const struct {
        double start, duration;
        int firstFrame, frames;
        long samples;
    } cases[] = {{0.5, 1, 15, 30, 44100}, {0, 0.5, 0, 15, 22050}, {2.4, 0.3, 72, 9, 13230}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto reader = AssetReader::make(asset);
        // The range is set before startReading, and each case takes a fresh reader, since the
        // previous one has been read to its end.
        reader->timeRange = TimeRange{Time::makeWithSeconds(c.start), Time::makeWithSeconds(c.duration)};
        auto video = AssetReaderTrackOutput::make(asset->tracks(MediaType::video).at(0));
        auto audio = AssetReaderTrackOutput::make(asset->tracks(MediaType::audio).at(0));
        reader->addOutput(video);
        reader->addOutput(audio);
        ASSERT_TRUE(reader->startReading());
        std::vector<int> numbers;
        while (auto buffer = video->copyNextSampleBuffer()) {
            // The count of frames read so far is the offset from the first, so times are expected
            // on the asset's own timeline: the first buffer of the 0.5 s case is at 15/30 s, not
            // at zero.
            EXPECT_EQ(buffer->presentationTime(), Time::make(c.firstFrame + static_cast<int>(numbers.size()), 30));
            numbers.push_back(mediafixtures::frameNumber(rgba(buffer->pixels())));
        }
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(c.frames));
        EXPECT_EQ(numbers.front(), c.firstFrame);
        EXPECT_EQ(numbers.back(), c.firstFrame + c.frames - 1);
        long samples = 0;
        std::optional<Time> first;
        while (auto buffer = audio->copyNextSampleBuffer()) {
            if (!first) first = buffer->presentationTime();
            EXPECT_EQ(buffer->samples().size(), static_cast<std::size_t>(buffer->sampleCount()) * 2);
            samples += buffer->sampleCount();
        }
        ASSERT_TRUE(first);
        // One sample of leeway, about 23 microseconds, allows for rounding the start to a sample.
        EXPECT_NEAR(first->seconds(), c.start, 1.0 / 44100);
        EXPECT_NEAR(samples, c.samples, 1);
        EXPECT_EQ(reader->status(), AssetReader::Status::completed);
    }
}

// A copy shown at another time shares the frame; the buffer it came from keeps its own time.
TEST(SampleBufferTests, ACopyAtAnotherTimeSharesTheData) {
    auto asset = URLAsset::make(mediaClipURL("reader-tone.mp4", clip(1, 0, Audio::tone)));
    auto reader = AssetReader::make(asset);
    auto video = AssetReaderTrackOutput::make(asset->tracks(MediaType::video).at(0));
    reader->addOutput(video);
    ASSERT_TRUE(reader->startReading());
    // The first buffer is dropped so that the one under test is frame 1 at 1/30 s, which cannot be
    // mistaken for a zero or default time.
    video->copyNextSampleBuffer();
    auto buffer = video->copyNextSampleBuffer();
    ASSERT_TRUE(buffer);
    SampleBuffer moved = buffer->withPresentationTime(Time::make(7, 2));
    EXPECT_EQ(moved.presentationTime(), Time::make(7, 2));
    EXPECT_EQ(buffer->presentationTime(), Time::make(1, 30));
    EXPECT_EQ(moved.duration(), buffer->duration());
    EXPECT_EQ(mediafixtures::frameNumber(rgba(moved.pixels())), 1);
    // Invalidating the original does not reach a copy made earlier, but a copy made afterwards
    // starts out invalid.
    buffer->invalidate();
    EXPECT_TRUE(moved.isValid());
    EXPECT_FALSE(buffer->withPresentationTime(Time::zero()).isValid());
}

TEST(AssetReaderTests, CancelEndsEveryOutputAndUnreadableFilesThrow) {
    auto asset = URLAsset::make(mediaClipURL("reader-plain.mp4", nimbora::testing::plainClip()));
    auto reader = AssetReader::make(asset);
    auto video = AssetReaderTrackOutput::make(asset->tracks(MediaType::video).at(0));
    reader->addOutput(video);
    EXPECT_FALSE(reader->canAddOutput(*video));  // already added
    ASSERT_TRUE(reader->startReading());
    ASSERT_TRUE(video->copyNextSampleBuffer());
    reader->cancelReading();
    // Only one frame of the clip had been read, so the empty result comes from the cancel and not
    // from the end of the track.
    EXPECT_FALSE(video->copyNextSampleBuffer());
    EXPECT_EQ(reader->status(), AssetReader::Status::cancelled);

    nimbora::testing::TemporaryDirectory folder;
    mediafixtures::writeUnreadableFile(folder / "cut.mp4");
    // The reader refuses an unreadable file as soon as it is made, whereas the image generator
    // reports it only when asked for a frame.
    EXPECT_THROW(AssetReader::make(URLAsset::make(foundation::URL::fileURL(folder / "cut.mp4"))), MediaError);
}

TEST(AssetWriterTests, ReencodesWithSizeRotationAudioAndTimesKept) {
    struct Case {
        const char* name;
        int rotation;
        Audio audio;
        double width, height;  // asked
        int storedWidth, storedHeight;  // written
    };
    // The size asked for is that of the stored picture, before rotation, so the clip turned by 90
    // degrees is still written as 48 x 36. A fractional 33.5 x 24.2 comes out as 34 x 24.
    const Case cases[] = {
        {"upright-tone", 90, Audio::tone, 48, 36, 48, 36},
        {"landscape-silent", 0, Audio::silent, 33.5, 24.2, 34, 24},
        {"half-turn-no-audio", 180, Audio::none, 64, 48, 64, 48},
    };
    nimbora::testing::TemporaryDirectory folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = mediaClipURL(std::string(c.name) + ".mp4", clip(2, c.rotation, c.audio));
        auto target = foundation::URL::fileURL(folder / (std::string(c.name) + ".mp4"));
        Pipeline p = start(source, target, h264(c.width, c.height), aac());
        // Encoding goes on in the background after start returns, so the status means nothing
        // until the run loop reports idle.
        ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
        ASSERT_EQ(p.writer->status(), AssetWriter::Status::completed) << p.writer->error().value_or("");

        auto written = URLAsset::make(target);
        ASSERT_NO_THROW(written->load());
        EXPECT_NEAR(written->duration().seconds(), 2.0, 0.1);
        auto video = written->tracks(MediaType::video).at(0);
        EXPECT_EQ(video.naturalSize, foundation::CGSize(c.storedWidth, c.storedHeight));
        EXPECT_EQ(video.preferredTransform, URLAsset::make(source)->tracks(MediaType::video).at(0).preferredTransform);
        EXPECT_EQ(fourCharCodeString(video.formatDescriptions.at(0).mediaSubType), "avc1");
        EXPECT_EQ(written->tracks(MediaType::audio).size(), c.audio == Audio::none ? 0u : 1u);
        // The frame at one second is still frame 30, and it is shown turned as the source's is.
        auto stored = AssetImageGenerator::make(written);
        EXPECT_EQ(mediafixtures::frameNumber(stored->copyCGImage(Time::make(1, 1), nullptr)), 30);
        // A second generator is used because the first has to keep returning stored frames.
        // Comparing marker corners with the source's shown frame tests the rotation as seen, not
        // just the copied transform.
        auto shown = AssetImageGenerator::make(written);
        shown->appliesPreferredTrackTransform = true;
        auto sourceShown = AssetImageGenerator::make(URLAsset::make(source));
        sourceShown->appliesPreferredTrackTransform = true;
        EXPECT_EQ(mediafixtures::markerCorner(shown->copyCGImage(Time::make(1, 1), nullptr)),
                  mediafixtures::markerCorner(sourceShown->copyCGImage(Time::make(1, 1), nullptr)));
        // The folder is shared by all cases, so the expected count grows with the index of the
        // case, taken from its address in the array: 1, 2, then 3 files.
        EXPECT_EQ(filesIn(folder.path()).size(), static_cast<std::size_t>(&c - cases + 1));  // no partial file left
    }
}

TEST(AssetWriterTests, HEVCIsWrittenAsHvc1) {
    nimbora::testing::TemporaryDirectory folder;
    auto target = foundation::URL::fileURL(folder / "hevc.mp4");
    VideoSettings settings = h264(64, 48);
    settings.codec = VideoCodecHEVC;
    settings.compressionProperties.profileLevel = ProfileLevelHEVCMain10Auto;
    // The entropy mode is an H.264 setting carried over from the helper, so it is cleared before
    // the settings are used for HEVC.
    settings.compressionProperties.h264EntropyMode.reset();
    Pipeline p = start(mediaClipURL("hevc-source.mp4", clip(1, 0, Audio::none)), target, settings, std::nullopt);
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    ASSERT_EQ(p.writer->status(), AssetWriter::Status::completed) << p.writer->error().value_or("");
    auto video = URLAsset::make(target)->tracks(MediaType::video).at(0);
    EXPECT_EQ(fourCharCodeString(video.formatDescriptions.at(0).mediaSubType), "hvc1");
}

TEST(AssetWriterTests, RefusedSettingsFailTheWriterAndLeaveNoFile) {
    struct Case {
        const char* name;
        VideoSettings video;
        AudioSettings audio;
    };
    VideoSettings jpeg = h264(64, 48);
    jpeg.codec = "jpeg";
    // Every ordered comparison with NaN is false, so a plain test for a side of zero or less would
    // let it through. It therefore needs a case apart from the zero width.
    VideoSettings notANumber = h264(std::nan(""), 48);
    VideoSettings zeroWide = h264(0, 48);
    const Case cases[] = {
        {"codec", jpeg, aac()},
        {"size", notANumber, aac()},
        {"zero side", zeroWide, aac()},
        {"audio rate", h264(64, 48), aac(1000)},
        {"audio bit rate", h264(64, 48), aac(44100, 0)},
    };
    nimbora::testing::TemporaryDirectory folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same path. As making a writer for an existing file throws, the loop
        // also depends on each failed writer leaving nothing at out.mp4.
        auto writer = AssetWriter::make(foundation::URL::fileURL(folder / "out.mp4"), FileTypeMPEG4);
        auto video = AssetWriterInput::makeVideo(c.video);
        auto audio = AssetWriterInput::makeAudio(c.audio);
        writer->addInput(video);
        writer->addInput(audio);
        // Making the writer and adding inputs accept these settings; the refusal comes at
        // startWriting, as a false return and a failed status rather than an exception.
        EXPECT_FALSE(writer->startWriting());
        EXPECT_EQ(writer->status(), AssetWriter::Status::failed);
        EXPECT_TRUE(writer->error().has_value());
        // An input that reported itself ready here would keep a feeding loop like the one in start
        // running against a failed writer.
        EXPECT_FALSE(video->isReadyForMoreMediaData());
        EXPECT_TRUE(filesIn(folder.path()).empty());
    }
    // A file already there is never overwritten.
    mediafixtures::writeClip(folder / "taken.mp4", clip(1, 0, Audio::none));
    EXPECT_THROW(AssetWriter::make(foundation::URL::fileURL(folder / "taken.mp4"), FileTypeMPEG4), MediaError);
    // The path is free in this case, so it is the file type alone that is refused.
    EXPECT_THROW(AssetWriter::make(foundation::URL::fileURL(folder / "x.mp4"), "public.jpeg"), MediaError);
}

TEST(AssetWriterTests, CancelMidwayLeavesNoFile) {
    nimbora::testing::TemporaryDirectory folder;
    auto target = foundation::URL::fileURL(folder / "cancelled.mp4");
    // The video callback holds only a raw pointer to this counter, so the test must wait for the
    // run loop to go idle before the counter goes out of scope.
    std::atomic<int> passes{0};
    Pipeline p = start(mediaClipURL("cancel-source.mp4", clip(2, 0, Audio::tone)), target, h264(64, 48), aac(), &passes, 20);
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    // Exactly 20 shows that the callback was not run again after the cancel, although the 2 s
    // source has 60 frames.
    EXPECT_EQ(passes.load(), 20);
    EXPECT_EQ(p.writer->status(), AssetWriter::Status::cancelled);
    EXPECT_FALSE(p.videoOutput->copyNextSampleBuffer());
    EXPECT_TRUE(filesIn(folder.path()).empty());
}

TEST(AssetWriterTests, FinishingCompletesOffMainAndNamesTheUniformTypes) {
    EXPECT_EQ(preferredFilenameExtension(FileTypeMPEG4), "mp4");
    EXPECT_EQ(preferredMIMEType(FileTypeMPEG4), "video/mp4");
    EXPECT_EQ(preferredFilenameExtension("public.nothing"), std::nullopt);

    nimbora::testing::TemporaryDirectory folder;
    auto writer = AssetWriter::make(foundation::URL::fileURL(folder / "empty.mp4"), FileTypeMPEG4);
    writer->addInput(AssetWriterInput::makeVideo(h264(64, 48)));
    ASSERT_TRUE(writer->startWriting());
    // Starts at -1 so that a handler that was not called can be told from one called off the main
    // thread (0) or on it (1).
    std::atomic<int> onMain{-1};
    // No sample was appended and no session started, yet the handler must still be called. It
    // captures onMain by reference, so the wait below has to come before the test returns.
    writer->finishWriting([&] { onMain = foundation::isMainThread() ? 1 : 0; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle(600));
    EXPECT_EQ(onMain.load(), 0);
}

}  // namespace
