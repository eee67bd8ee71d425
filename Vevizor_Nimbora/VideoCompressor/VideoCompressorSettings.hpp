#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/AssetTrack.hpp"
#include "Platform/Media/AssetWriter.hpp"

namespace vevizor {

// A preset, or a custom frame rate, average bitrate (bits per second) and output size.
struct VideoQuality {
    enum class Kind { custom, lowQuality, mediumQuality, highQuality };
    Kind kind = Kind::mediumQuality;
    float fps = 0;
    int64_t bitrate = 0;
    foundation::CGSize scale;

    static VideoQuality custom(float fps, int64_t bitrate, foundation::CGSize scale) { return {Kind::custom, fps, bitrate, scale}; }
    static VideoQuality lowQuality() { return {Kind::lowQuality}; }
    static VideoQuality mediumQuality() { return {Kind::mediumQuality}; }
    static VideoQuality highQuality() { return {Kind::highQuality}; }
    friend bool operator==(const VideoQuality&, const VideoQuality&) = default;
};

struct CompressionConfig {
    int64_t videoBitrate = 1000000;
    int64_t videomaxKeyFrameInterval = 10;
    float fps = 24.0f;
    int64_t audioSampleRate = 44100;
    int64_t audioBitrate = 128000;
    std::string fileType = media::FileTypeMPEG4;
    // A side of -1 keeps the source's aspect ratio.
    std::optional<foundation::CGSize> scale;
    std::optional<foundation::URL> outputPath;
};

class VideoCompressorError : public foundation::Error {
public:
    enum class Kind { compressedFailed, outputPathNotValid, noVideo };
    static VideoCompressorError compressedFailed(std::exception_ptr error);
    static VideoCompressorError outputPathNotValid(const foundation::URL& url);
    static VideoCompressorError noVideo();

    Kind kind() const { return kind_; }
    const std::optional<foundation::URL>& url() const { return url_; }

private:
    VideoCompressorError(Kind kind, std::string description, std::optional<foundation::URL> url = std::nullopt);
    Kind kind_;
    std::optional<foundation::URL> url_;
};

// A run whose writer was neither writing nor done when its pumps had ended (cancelled or failed).
class SomethingWrong : public foundation::Error {
public:
    SomethingWrong() : foundation::Error("SomethingWrong", 0, "The operation couldn't be completed. (SomethingWrong error 1.)") {}
};

// Which frames of the source a run writes.
class VideoFrameReducer {
public:
    virtual ~VideoFrameReducer() = default;
    // Ascending 0-based indices of the source frames to write.
    virtual std::vector<int64_t> reduce(float originalFPS, float targetFPS, float duration) const = 0;
};

// Target frame i is the source frame nearest to i × o / t, so the frames cover the whole duration.
struct ReduceFrameEvenlySpaced final : VideoFrameReducer {
    std::vector<int64_t> reduce(float originalFPS, float targetFPS, float duration) const override;
};

// Target frame i is a random source frame of the i-th equal stretch of the source.
struct ReduceFrameRandomly final : VideoFrameReducer {
    std::vector<int64_t> reduce(float originalFPS, float targetFPS, float duration) const override;
};

// ---- Settings rules ----
// Bits per second; the floor of reduced bitrates (settable, as the engine's type-level value).
extern std::atomic<int64_t> minimumVideoBitrate;

float targetVideoBitrate(const VideoQuality& quality, float sourceBitrate);
foundation::CGSize targetSize(const VideoQuality& quality, foundation::CGSize naturalSize);
foundation::CGSize targetSize(const std::optional<foundation::CGSize>& scale, foundation::CGSize naturalSize);
std::string codecName(const media::AssetTrack& track);
media::VideoSettings videoSettings(int64_t keyFrameInterval, const std::optional<std::string>& codec, float bitrate,
                                   foundation::CGSize size);
media::AudioSettings audioSettings(int64_t sampleRate, float bitrate);
// A quality run's audio bitrate: 96 kb/s for the low preset, 128 kb/s otherwise, but never above the
// source audio's own rate (a re-encoding that raised it would only add bytes).
float qualityAudioBitrate(const VideoQuality& quality, float sourceAudioBitrate);
// The configuration's rules: bitrate from the source's rate, sample rate kept within 8000-192000 Hz,
// audio bitrate only when the source's is above it.
float configuredVideoBitrate(const CompressionConfig& config, float sourceBitrate);
int64_t configuredAudioSampleRate(const CompressionConfig& config);
int64_t configuredAudioBitrate(const CompressionConfig& config, float sourceAudioBitrate);

// "mp4" for the MPEG-4 type; "None" for a type without a known extension.
std::string fileExtension(const std::string& fileType);
// A folder named `name` in a fresh temporary folder (created; the temporary folder's own when that fails).
foundation::URL makeWorkingDirectory(const std::string& name);
// Removes a file a run wrote into its working folder, then that folder and the fresh temporary folder
// made for it, each only when nothing else is left in it.
void removeCompressedFile(const foundation::URL& url);
// (orientation, variant) of a track's transform: 1 and 2 are the quarter turns, 3 the identity, 4 the
// half turn; variant 2 marks a mirrored form, 0 an unknown one.
std::pair<int, int> videoOrientation(const media::AssetTrack& track);

}  // namespace vevizor
