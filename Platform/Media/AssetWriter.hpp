#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/AffineTransform.hpp"
#include "Platform/Media/AssetTrack.hpp"
#include "Platform/Media/SampleBuffer.hpp"
#include "Platform/Media/Time.hpp"

struct AVFormatContext;

namespace media {

// Container types by their uniform type identifier.
inline const std::string FileTypeMPEG4 = "public.mpeg-4";
inline const std::string FileTypeQuickTimeMovie = "com.apple.quicktime-movie";

// The preferred file-name extension and MIME type of a uniform type identifier ("public.mpeg-4" → "mp4",
// "video/mp4"); none for a type this platform does not know.
std::optional<std::string> preferredFilenameExtension(const std::string& typeIdentifier);
std::optional<std::string> preferredMIMEType(const std::string& typeIdentifier);
bool isKnownUniformType(const std::string& typeIdentifier);

// Codec names as four-character texts.
inline const std::string VideoCodecH264 = "avc1";
inline const std::string VideoCodecHEVC = "hvc1";
inline const std::string ProfileLevelH264HighAuto = "H264_High_AutoLevel";
inline const std::string ProfileLevelHEVCMain10Auto = "HEVC_Main10_AutoLevel";
inline const std::string H264EntropyModeCABAC = "CABAC";

enum class ScalingMode {
    resizeAspectFill,  // cover the output size, cutting the middle out of the source
    resizeAspect,      // fit inside, bars around
    resize,            // stretch
};

struct VideoCompressionProperties {
    std::optional<double> averageBitRate;  // bits per second
    std::optional<int> maxKeyFrameInterval;  // frames
    std::optional<std::string> profileLevel;
    std::optional<std::string> h264EntropyMode;
    std::optional<double> expectedSourceFrameRate;  // helps the rate control; timestamps still rule
};

struct VideoSettings {
    std::string codec = VideoCodecH264;
    // Output size; sides that are not whole or not even are rounded to the nearest even number (at least 2).
    double width = 0;
    double height = 0;
    ScalingMode scalingMode = ScalingMode::resizeAspectFill;
    VideoCompressionProperties compressionProperties;
};

constexpr FourCharCode AudioFormatMPEG4AAC = 0x61616320;  // "aac "
constexpr FourCharCode AudioFormatLinearPCM = 0x6C70636D;  // "lpcm"

struct AudioSettings {
    FourCharCode formatID = AudioFormatMPEG4AAC;
    int sampleRate = 44100;
    double encoderBitRate = 128000;
    int numberOfChannels = 2;
    // The memory image of a channel layout record (stereo); only two channels are written.
    std::vector<std::uint8_t> channelLayout;
};

class AssetWriter;

// One track of the file being written. Appends come from one thread at a time (the queue given to
// requestMediaDataWhenReady); two inputs may append from two queues at once.
class AssetWriterInput : public foundation::Object {
public:
    static std::shared_ptr<AssetWriterInput> makeVideo(VideoSettings settings);
    static std::shared_ptr<AssetWriterInput> makeAudio(AudioSettings settings);

    MediaType mediaType() const { return mediaType_; }
    // The settings the input was made with (the other kind's is none).
    const std::optional<VideoSettings>& videoSettings() const { return videoSettings_; }
    const std::optional<AudioSettings>& audioSettings() const { return audioSettings_; }
    // Written as the track's display matrix; set before writing starts.
    AffineTransform transform = AffineTransform::identity();

    // While the writer writes and the input is not finished.
    bool isReadyForMoreMediaData() const;
    // Calls `block` on `queue`, and again (on the same queue) after each return while the input is
    // ready; a block is expected to append while isReadyForMoreMediaData() holds. Once the writer
    // stops writing the block is called one last time, so that it can see why; never after
    // markAsFinished.
    void requestMediaDataWhenReady(const std::shared_ptr<foundation::DispatchQueue>& queue, std::function<void()> block);
    // Encodes the buffer; false when the writer is not writing or the buffer cannot be written (the
    // writer then fails).
    bool append(const SampleBuffer& buffer);
    // No more buffers: the encoder is drained into the file.
    void markAsFinished();

    explicit AssetWriterInput(MediaType mediaType);  // use makeVideo / makeAudio
    ~AssetWriterInput() override;

private:
    friend class AssetWriter;
    struct Encoder;
    void scheduleRequest();
    void openVideo(::AVFormatContext* format, Encoder& encoder);
    void openAudio(::AVFormatContext* format, Encoder& encoder);

    MediaType mediaType_;
    std::optional<VideoSettings> videoSettings_;
    std::optional<AudioSettings> audioSettings_;
    std::weak_ptr<AssetWriter> writer_;
    std::unique_ptr<Encoder> encoder_;
    mutable std::mutex lock_;  // guards the encoder, finished_ and the request
    bool finished_ = false;
    std::shared_ptr<foundation::DispatchQueue> requestQueue_;
    std::function<void()> requestBlock_;
};

// Writes an MP4 (or MOV) file. The file is written under a temporary name beside the URL and takes
// the URL's name only when finishWriting succeeds; a cancelled or failed writer leaves nothing behind.
class AssetWriter : public foundation::Object {
public:
    enum class Status { unknown, writing, completed, failed, cancelled };

    // Throws MediaError(invalidArgument) for a URL that is not a file URL, an unknown file type, or a
    // file that exists already.
    static std::shared_ptr<AssetWriter> make(const foundation::URL& url, const std::string& fileType);

    const foundation::URL& outputURL() const { return url_; }

    bool canAddInput(const AssetWriterInput& input) const;
    void addInput(const std::shared_ptr<AssetWriterInput>& input);
    // The inputs added, in order.
    std::vector<std::shared_ptr<AssetWriterInput>> inputs() const;

    // Opens the encoders and the file; false (status failed, error set) when the settings are refused.
    bool startWriting();
    // Source time that becomes time zero of the file.
    void startSession(Time sourceTime);
    // Finishes every input and the file; `completion` runs on a background queue, never on main.
    void finishWriting(std::function<void()> completion);
    // Thread-safe; the partial file is removed.
    void cancelWriting();

    Status status() const;
    std::optional<std::string> error() const;

    AssetWriter(foundation::URL url, std::string fileType);  // use make
    ~AssetWriter() override;

private:
    friend class AssetWriterInput;
    struct Muxer;
    void fail(const std::string& why);
    void closePartial();  // with lock_ held
    bool isWriting() const;
    bool drain(AssetWriterInput& input);
    bool encodeAudio(AssetWriterInput& input, bool final);
    void flush(AssetWriterInput& input);

    foundation::URL url_;
    std::string fileType_;
    std::vector<std::shared_ptr<AssetWriterInput>> inputs_;
    std::unique_ptr<Muxer> muxer_;
    mutable std::mutex lock_;  // guards status, error and the muxer
    Status status_ = Status::unknown;
    std::optional<std::string> error_;
    Time sessionStart_ = Time::zero();
};

}  // namespace media
