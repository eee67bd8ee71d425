#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Foundation/DispatchGroup.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/Asset.hpp"
#include "Platform/Media/AssetReader.hpp"
#include "Platform/Media/AssetWriter.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"

namespace vevizor {

// One run's cancel handle; setting `cancel` stops the run at the next pass of its video pump.
class Compression {
public:
    std::atomic<bool> cancel{false};
};

// Success with the output file, or the run's error.
struct CompressionOutcome {
    std::optional<foundation::URL> url;
    std::exception_ptr error;
    bool succeeded() const { return url.has_value(); }
};
using CompressionCompletion = std::function<void(const CompressionOutcome&)>;

// Re-encodes one video file into a new, smaller MP4 file: a reader and a writer joined by a video
// pump and an audio pump on two serial queues; progress on the video queue; exactly one completion
// per run (on the caller's thread for set-up failures, else on main).
class TesselVideoCompressor : public foundation::Object {
public:
    using ProgressHandler = std::function<void(const std::shared_ptr<foundation::Progress>&)>;

    TesselVideoCompressor();
    static std::shared_ptr<TesselVideoCompressor> shared();

    std::shared_ptr<Compression> compressVideo(const foundation::URL& source, const VideoQuality& quality,
                                               const std::optional<foundation::URL>& outputPath,
                                               std::shared_ptr<const VideoFrameReducer> frameReducer,
                                               CompressionCompletion completion);
    std::shared_ptr<Compression> compressVideo(const foundation::URL& source, const CompressionConfig& config,
                                               std::shared_ptr<const VideoFrameReducer> frameReducer,
                                               CompressionCompletion completion);
    // Deletes the output files of earlier runs; those that cannot be removed stay listed.
    void removeAllCompressedVideo();

    // May be set or replaced at any time: the video pump reads it anew on each pass.
    void setProgressHandler(ProgressHandler handler);
    std::vector<foundation::URL> compressVideoPaths() const;
    std::shared_ptr<media::AssetReader> reader() const;
    std::shared_ptr<media::AssetWriter> writer() const;

    const std::shared_ptr<foundation::DispatchQueue>& videoCompressQueue() const { return videoCompressQueue_; }
    std::shared_ptr<foundation::DispatchQueue> audioCompressQueue();

private:
    struct Run;
    void transcode(const std::shared_ptr<media::Asset>& asset, const std::string& fileType, const media::AssetTrack& videoTrack,
                   const media::VideoSettings& videoSettings, const std::optional<media::AssetTrack>& audioTrack,
                   const std::optional<media::AudioSettings>& audioSettings, const foundation::URL& outputDirectory,
                   const std::shared_ptr<Compression>& compression, float targetFPS, CompressionCompletion completion);
    void pumpVideo(const std::shared_ptr<Run>& run);
    void pumpAudio(const std::shared_ptr<Run>& run);
    static void finishWriting(const std::shared_ptr<Run>& run);

    std::shared_ptr<foundation::DispatchGroup> group_;
    std::shared_ptr<foundation::DispatchQueue> videoCompressQueue_;
    mutable std::mutex lock_;  // guards what the pumps, the entry calls and the finishing step share
    std::shared_ptr<foundation::DispatchQueue> audioCompressQueue_;
    std::shared_ptr<media::AssetReader> reader_;
    std::shared_ptr<media::AssetWriter> writer_;
    std::vector<foundation::URL> compressVideoPaths_;
    std::shared_ptr<const VideoFrameReducer> videoFrameReducer_;
    ProgressHandler progressHandler_;
};

}  // namespace vevizor
