/*
 * Re-encodes a video file by moving sample buffers from an asset reader to an asset writer. Both
 * compressVideo calls derive settings from the source's first video and audio tracks and pass them
 * to transcode, which checks the input, sets up reader and writer and starts a pump for video and,
 * if there is sound, one for audio. Each pump enters the dispatch group before it starts and
 * leaves it once; when the group is empty, finishWriting closes the file on main and reports the
 * outcome. The lock guards the state that the engine keeps across runs: handler, reducer, latest
 * reader and writer, and output paths.
 */
#include "Vevizor_Nimbora/VideoCompressor/TesselVideoCompressor.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Media/URLAsset.hpp"

namespace vevizor {

// What one run's pumps and finishing step hold: they keep the run alive, whoever drops the handle.
struct TesselVideoCompressor::Run {
    // A strong reference, because the video pump takes the progress handler and its lock from the
    // engine on every pass.
    std::shared_ptr<TesselVideoCompressor> compressor;
    std::shared_ptr<media::AssetReader> reader;
    std::shared_ptr<media::AssetReaderTrackOutput> videoOutput, audioOutput;
    std::shared_ptr<media::AssetWriter> writer;
    std::shared_ptr<media::AssetWriterInput> videoInput, audioInput;
    std::shared_ptr<Compression> compression;
    foundation::URL outputURL;
    CompressionCompletion completion;
    // Source frame numbers to keep; empty means that every frame is written.
    std::vector<int64_t> frames;
    // The total of the progress report, counted in source frames, whether or not they are written.
    int64_t totalFrames = 0;
    // Set by the first leave of each pump. They are atomic so that exactly one caller sees false
    // and leaves the group, as one leave too many is a fatal error in dispatch groups.
    std::atomic<bool> videoLeft{false}, audioLeft{false};
};

namespace {

// Calls the completion on the current thread. Failures found before the reader and writer are set
// up therefore reach the caller before compressVideo returns, while later ones are sent through
// main.
void fail(const CompressionCompletion& completion, std::exception_ptr error) { completion(CompressionOutcome{std::nullopt, error}); }

// The seconds of frames the track really holds: a header may claim far more time than its sample
// table lists, and the frame list and the progress are sized by it.
double framedSeconds(const media::Asset& asset, const media::AssetTrack& track) {
    const double claimed = asset.duration().seconds();
    // The negated comparison also catches NaN, which is returned unchanged, like a negative
    // duration, for transcode to reject. Without a sample count or frame rate the claim stands as
    // it is.
    if (track.sampleCount <= 0 || track.nominalFrameRate <= 0 || !(claimed >= 0)) return claimed;
    // A header that claims 3600 seconds over 300 samples at 30 frames per second gives 10 seconds.
    return std::min(claimed, static_cast<double>(track.sampleCount) / track.nominalFrameRate);
}

// Deduces the concrete type, so whoever rethrows the pointer can catch that type and not just a
// base of it.
template <class Error>
std::exception_ptr errorOf(Error error) {
    return std::make_exception_ptr(std::move(error));
}

// A pump's list rule: with no list every buffer is written; with one, only the listed source frames,
// and buffers after the list's end are dropped at once.
struct FrameList {
    // A reference, not a copy: the list must outlive the pump. The video list lives in the run
    // that the pump's block holds, the audio one is static.
    const std::vector<int64_t>& frames;
    // Moves on only when its frame comes by, so the list must be strictly ascending; a repeated or
    // lower number would never match and would block all that follow it.
    std::size_t position = 0;
    // The number of the source frame now being looked at, counted from 0 over written and skipped
    // buffers alike.
    int64_t examined = 0;

    // With the list 0, 2, 4 and six buffers, buffers 0, 2 and 4 return true, 1 and 3 return false,
    // and buffer 5 comes after the list's end, so it is invalidated. Call it once for each buffer,
    // in reading order, or the count no longer matches the source.
    bool write(media::SampleBuffer& buffer) {
        if (frames.empty()) return true;
        if (position >= frames.size()) {
            buffer.invalidate();
            return false;
        }
        bool listed = frames[position] == examined;
        if (listed) ++position;
        ++examined;
        return listed;
    }
};

}  // namespace

TesselVideoCompressor::TesselVideoCompressor()
    : group_(std::make_shared<foundation::DispatchGroup>()),
      videoCompressQueue_(foundation::DispatchQueue::make("com.video.compress_queue")) {}

std::shared_ptr<TesselVideoCompressor> TesselVideoCompressor::shared() {
    static foundation::PerEnvironment<TesselVideoCompressor> instance;
    return instance.get([] { return std::make_shared<TesselVideoCompressor>(); });
}

// Made on the first run that has sound, so silent videos need no second queue. The lock makes two
// runs starting together get the same one.
std::shared_ptr<foundation::DispatchQueue> TesselVideoCompressor::audioCompressQueue() {
    std::lock_guard guard(lock_);
    if (!audioCompressQueue_) audioCompressQueue_ = foundation::DispatchQueue::make("com.audio.compress_queue");
    return audioCompressQueue_;
}

// The handler belongs to the engine and not to a run: it stays for later runs until replaced, and
// a change takes effect on the next pass of a pump already running.
void TesselVideoCompressor::setProgressHandler(ProgressHandler handler) {
    std::lock_guard guard(lock_);
    progressHandler_ = std::move(handler);
}

// A copy taken under the lock, so callers can walk it while new runs add their paths.
std::vector<foundation::URL> TesselVideoCompressor::compressVideoPaths() const {
    std::lock_guard guard(lock_);
    return compressVideoPaths_;
}

// The reader of the latest run that got as far as making both reader and writer; it is kept after
// that run ends.
std::shared_ptr<media::AssetReader> TesselVideoCompressor::reader() const {
    std::lock_guard guard(lock_);
    return reader_;
}

std::shared_ptr<media::AssetWriter> TesselVideoCompressor::writer() const {
    std::lock_guard guard(lock_);
    return writer_;
}

std::shared_ptr<Compression> TesselVideoCompressor::compressVideo(const foundation::URL& source, const VideoQuality& quality,
                                                                  const std::optional<foundation::URL>& outputPath,
                                                                  std::shared_ptr<const VideoFrameReducer> frameReducer,
                                                                  CompressionCompletion completion) {
    // Made before anything can fail, so the caller gets a handle even when the completion has
    // already reported an error.
    auto compression = std::make_shared<Compression>();
    {
        std::lock_guard guard(lock_);
        // Kept in the engine, where transcode picks it up again; each call replaces the reducer of
        // the one before.
        videoFrameReducer_ = std::move(frameReducer);
    }
    auto asset = media::URLAsset::make(source);
    auto videoTracks = asset->tracks(media::MediaType::video);
    if (videoTracks.empty()) {
        fail(completion, errorOf(VideoCompressorError::noVideo()));
        return compression;
    }
    const media::AssetTrack& video = videoTracks.front();
    foundation::debugPrint("video codec type: " + codecName(video));
    // This path keeps the source's codec; bitrate and size are worked out from the quality
    // together with the track's own values.
    auto settings = videoSettings(10, codecName(video), targetVideoBitrate(quality, video.estimatedDataRate),
                                  targetSize(quality, video.naturalSize));
    auto audioTracks = asset->tracks(media::MediaType::audio);
    std::optional<media::AssetTrack> audio;
    std::optional<media::AudioSettings> audioSettings_;
    if (!audioTracks.empty()) {
        audio = audioTracks.front();
        audioSettings_ = audioSettings(44100, qualityAudioBitrate(quality, audio->estimatedDataRate));
    }
    // The source's own rate is passed as the target, so transcode finds nothing to thin out and
    // every frame is kept on this path. The output path names a folder; transcode chooses the file
    // name.
    transcode(asset, media::FileTypeMPEG4, video, settings, audio, audioSettings_, outputPath.value_or(makeWorkingDirectory("CompressedVideo")),
              compression, video.nominalFrameRate, std::move(completion));
    return compression;
}

// Unlike the quality overload, this one takes file type, key frame interval and frame rate from
// the config, so a rate below the source's makes the reducer's list count.
std::shared_ptr<Compression> TesselVideoCompressor::compressVideo(const foundation::URL& source, const CompressionConfig& config,
                                                                  std::shared_ptr<const VideoFrameReducer> frameReducer,
                                                                  CompressionCompletion completion) {
    auto compression = std::make_shared<Compression>();
    {
        std::lock_guard guard(lock_);
        videoFrameReducer_ = std::move(frameReducer);
    }
    auto asset = media::URLAsset::make(source);
    auto videoTracks = asset->tracks(media::MediaType::video);
    if (videoTracks.empty()) {
        fail(completion, errorOf(VideoCompressorError::noVideo()));
        return compression;
    }
    const media::AssetTrack& video = videoTracks.front();
    // No codec is named here, which leaves the choice to videoSettings.
    auto settings = videoSettings(config.videomaxKeyFrameInterval, std::nullopt, configuredVideoBitrate(config, video.estimatedDataRate),
                                  targetSize(config.scale, video.naturalSize));
    auto audioTracks = asset->tracks(media::MediaType::audio);
    std::optional<media::AssetTrack> audio;
    std::optional<media::AudioSettings> audioSettings_;
    if (!audioTracks.empty()) {
        audio = audioTracks.front();
        audioSettings_ = audioSettings(configuredAudioSampleRate(config),
                                       static_cast<float>(configuredAudioBitrate(config, audio->estimatedDataRate)));
    }
    transcode(asset, config.fileType, video, settings, audio, audioSettings_, config.outputPath.value_or(makeWorkingDirectory("CompressedVideo")),
              compression, config.fps, std::move(completion));
    return compression;
}

// Steps run in a fixed order: check duration and folder, make reader and writer, attach tracks,
// start both, open the session, then start the pumps. Each early return reports through the
// completion, so a caller is not left waiting.
void TesselVideoCompressor::transcode(const std::shared_ptr<media::Asset>& asset, const std::string& fileType,
                                      const media::AssetTrack& videoTrack, const media::VideoSettings& videoSettings,
                                      const std::optional<media::AssetTrack>& audioTrack,
                                      const std::optional<media::AudioSettings>& audioSettings,
                                      const foundation::URL& outputDirectory, const std::shared_ptr<Compression>& compression,
                                      float targetFPS, CompressionCompletion completion) {
    auto run = std::make_shared<Run>();
    run->compressor = sharedAs<TesselVideoCompressor>();
    run->compression = compression;
    run->completion = std::move(completion);

    media::VideoSettings settings = videoSettings;
    // The lower of the two rates, or the source's when no target is set: 60 with a target of 30
    // gives 30, and 24 with a target of 30 stays 24.
    settings.compressionProperties.expectedSourceFrameRate = std::min(videoTrack.nominalFrameRate, targetFPS > 0 ? targetFPS : videoTrack.nominalFrameRate);
    run->videoInput = media::AssetWriterInput::makeVideo(settings);
    // The frames are written as stored, so the track's rotation must go along or a turned video
    // would play on its side.
    run->videoInput->transform = videoTrack.preferredTransform;

    const double seconds = framedSeconds(*asset, videoTrack);
    // Rounded up so that a part of a frame still counts: 10.01 seconds at 30 frames per second is
    // 300.3, which gives 301.
    const double frameCount = std::ceil(seconds * videoTrack.nominalFrameRate);
    // Converting NaN, infinity or a number too large to an integer is undefined, so these stop
    // here. The bound is below 2 to the 53rd, where a double still holds each whole number
    // exactly.
    if (!std::isfinite(frameCount) || frameCount < 0 || frameCount > 9e15) {
        fail(run->completion, errorOf(VideoCompressorError::compressedFailed(
                                  std::make_exception_ptr(foundation::Error("The video has no usable duration")))));
        return;
    }
    run->totalFrames = static_cast<int64_t>(frameCount);

    bool isDirectory = false;
    // The folder must already exist; a plain file at that path is refused too.
    if (!foundation::FileManager::default_()->fileExists(outputDirectory.path(), &isDirectory) || !isDirectory) {
        fail(run->completion, errorOf(VideoCompressorError::outputPathNotValid(outputDirectory)));
        return;
    }
    // A fresh UUID for each run keeps the results of several runs in one folder apart.
    run->outputURL = outputDirectory.appendingPathComponent(foundation::UUID().uuidString() + "." + fileExtension(fileType));
    {
        std::lock_guard guard(lock_);
        // Recorded before the writer exists, so a partial file can be found as well; the list may
        // thus name files that were never made.
        compressVideoPaths_.push_back(run->outputURL);
    }
    // Either factory may throw; its error is passed on unchanged.
    try {
        run->reader = media::AssetReader::make(asset);
        run->writer = media::AssetWriter::make(run->outputURL, fileType);
    } catch (...) {
        fail(run->completion, std::current_exception());
        return;
    }
    std::shared_ptr<const VideoFrameReducer> reducer;
    {
        std::lock_guard guard(lock_);
        reader_ = run->reader;
        writer_ = run->writer;
        // Copied out so that the reducer runs later without holding the lock.
        reducer = videoFrameReducer_;
    }
    if (audioTrack && audioSettings) run->audioInput = media::AssetWriterInput::makeAudio(*audioSettings);
    bool added = run->writer->canAddInput(*run->videoInput);
    if (added) run->writer->addInput(run->videoInput);
    if (run->audioInput) {
        if (run->writer->canAddInput(*run->audioInput)) {
            run->writer->addInput(run->audioInput);
        } else {
            // Sound that the writer refuses fails the whole run; the video is not written silently
            // without it.
            added = false;
        }
    }
    run->videoOutput = media::AssetReaderTrackOutput::make(videoTrack);
    // Saves a copy of each buffer, on the condition that the samples are not modified; the pumps
    // only append, skip or invalidate them.
    run->videoOutput->alwaysCopiesSampleData = false;
    added = added && run->reader->canAddOutput(*run->videoOutput);
    if (added) run->reader->addOutput(run->videoOutput);
    if (run->audioInput) {
        run->audioOutput = media::AssetReaderTrackOutput::make(*audioTrack);
        added = added && run->reader->canAddOutput(*run->audioOutput);
        if (added) run->reader->addOutput(run->audioOutput);
    }
    // A reader or writer that will not take the tracks or the settings ends the run on main, as a
    // writer that fails at its start does.
    const bool started = added && run->reader->startReading() && run->writer->startWriting();
    if (!started) {
        // The writer is not started when the reader fails, and the reader may already run when the
        // writer fails, so both are cancelled.
        run->reader->cancelReading();
        run->writer->cancelWriting();
        foundation::DispatchQueue::main()->async([run] { fail(run->completion, errorOf(SomethingWrong())); });
        return;
    }
    // Must come after startWriting and before the first append; source time zero becomes the start
    // of the output.
    run->writer->startSession(media::Time::zero());

    // Both enters come before the notify below. An empty group would notify at once and finish the
    // file before any buffer was written.
    group_->enter();
    std::vector<int64_t> frames = reducer ? reducer->reduce(videoTrack.nominalFrameRate, targetFPS, static_cast<float>(seconds))
                                          : std::vector<int64_t>{};
    // The list is kept only when frames must go: a 60 frame source with a target of 30 uses it,
    // while 30 with 30 leaves it empty and writes everything.
    if (videoTrack.nominalFrameRate > targetFPS) run->frames = std::move(frames);
    pumpVideo(run);
    if (run->audioInput) {
        group_->enter();
        pumpAudio(run);
    }
    group_->notify(foundation::DispatchQueue::main(), [run] { finishWriting(run); });
}

// Sets up a block that the platform calls whenever the input has room. It may be called many
// times, so the counter, the list position and the report live in shared objects outside it.
void TesselVideoCompressor::pumpVideo(const std::shared_ptr<Run>& run) {
    auto progress = std::make_shared<foundation::Progress>(run->totalFrames);
    auto passes = std::make_shared<int64_t>(0);
    auto list = std::make_shared<FrameList>(FrameList{run->frames});
    auto group = group_;
    // Leaves the group once, however often the platform calls the block after the pump has ended.
    auto leave = [run, group] {
        if (!run->videoLeft.exchange(true)) group->leave();
    };
    run->videoInput->requestMediaDataWhenReady(videoCompressQueue_, [run, progress, passes, list, leave] {
        if (run->videoLeft) return;
        while (run->videoInput->isReadyForMoreMediaData()) {
            // Counted before reading, so skipped frames advance the progress as well, and the last
            // pass, which finds no buffer, counts too: 300 buffers of an expected 300 end at 301.
            progress->setCompletedUnitCount(++*passes);
            ProgressHandler handler;
            {
                std::lock_guard guard(run->compressor->lock_);
                // Copied under the lock and called outside it, so a handler may itself use the
                // engine's locked methods.
                handler = run->compressor->progressHandler_;
            }
            if (handler) handler(progress);
            // Read once per pass and only in this pump; the audio pump learns of a cancel from the
            // stopped reader or writer.
            if (run->compression->cancel) {
                run->reader->cancelReading();
                run->writer->cancelWriting();
                leave();
                return;
            }
            auto buffer = run->videoOutput->copyNextSampleBuffer();
            if (!buffer) {
                // Tells the writer to expect no more video; without it the writer could hold the
                // audio input back while waiting to interleave.
                run->videoInput->markAsFinished();
                leave();
                return;
            }
            if (list->write(*buffer)) run->videoInput->append(*buffer);
        }
        // The writer stopped (failed, or cancelled by the other pump): nothing more will come.
        if (run->writer->status() != media::AssetWriter::Status::writing) leave();
    });
}

// Sound is not thinned out and does not count towards progress. The pump leaves the group when the
// track runs out or when the writer has stopped.
void TesselVideoCompressor::pumpAudio(const std::shared_ptr<Run>& run) {
    // Static because FrameList keeps a reference to it; being empty, it lets every buffer through.
    static const std::vector<int64_t> everyBuffer;
    auto list = std::make_shared<FrameList>(FrameList{everyBuffer});
    auto group = group_;
    auto leave = [run, group] {
        if (!run->audioLeft.exchange(true)) group->leave();
    };
    run->audioInput->requestMediaDataWhenReady(audioCompressQueue(), [run, list, leave] {
        if (run->audioLeft) return;
        while (run->audioInput->isReadyForMoreMediaData()) {
            auto buffer = run->audioOutput->copyNextSampleBuffer();
            if (!buffer) {
                run->audioInput->markAsFinished();
                leave();
                return;
            }
            if (list->write(*buffer)) run->audioInput->append(*buffer);
        }
        if (run->writer->status() != media::AssetWriter::Status::writing) leave();
    });
}

// Called on main once the pumps have left the group, whether they ran out of buffers, were
// cancelled or met a stopped writer. A cancelled run ends in the first branch and reports
// SomethingWrong.
void TesselVideoCompressor::finishWriting(const std::shared_ptr<Run>& run) {
    auto status = run->writer->status();
    if (status != media::AssetWriter::Status::writing && status != media::AssetWriter::Status::completed) {
        // The writer took its partial file away; the folders made for it go too when empty.
        removeCompressedFile(run->outputURL);
        fail(run->completion, errorOf(SomethingWrong()));
        return;
    }
    // Closing the file is asynchronous, so success is decided by the status read afterwards and
    // not by this call returning.
    run->writer->finishWriting([run] {
        // Back on main; a writer that failed while finishing reports it instead of a file.
        foundation::DispatchQueue::main()->async([run] {
            if (run->writer->status() == media::AssetWriter::Status::completed) {
                run->completion(CompressionOutcome{run->outputURL, nullptr});
            } else {
                fail(run->completion, errorOf(SomethingWrong()));
            }
        });
    });
}

// Deletes the files on a copy of the list, so the lock is not held during disk work. Files already
// handed to a completion are on the list too, so one that is still wanted must be moved out first.
// A path that cannot be removed is logged and stays listed for the next call.
void TesselVideoCompressor::removeAllCompressedVideo() {
    std::vector<foundation::URL> paths = compressVideoPaths();
    std::vector<std::size_t> removed;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            foundation::FileManager::default_()->removeItem(paths[i]);
            removed.push_back(i);
        } catch (const foundation::Error& error) {
            foundation::debugPrint("❌ remove compressed item error: " + error.localizedDescription());
        }
    }
    std::lock_guard guard(lock_);
    // Erased from the back so the remaining indexes stay right: with 0 and 2 removed, erasing 0
    // first would shift entry 2 to index 1. Paths added meanwhile sit at the end and do not move
    // the earlier ones.
    for (auto position = removed.rbegin(); position != removed.rend(); ++position) {
        // Another call may have shortened the list since the copy was taken, so the index is
        // checked against the present size.
        if (*position < compressVideoPaths_.size()) compressVideoPaths_.erase(compressVideoPaths_.begin() + static_cast<long>(*position));
    }
}

}  // namespace vevizor
