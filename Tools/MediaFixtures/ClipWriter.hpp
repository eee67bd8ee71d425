#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"

// Short synthetic clips, encoded for real (H.264 or HEVC video, AAC audio, in MP4 or MOV), so that
// the media layer and the photo library read what a phone would have recorded. Deterministic.
//
// Every frame is mid grey with a red square in the stored frame's top-left corner and, across the
// middle, its frame number (modulo 256) as eight cells, most significant bit on the left, white for
// 1 and black for 0; frameNumber() and markerCorner() read them back from a decoded frame.
namespace mediafixtures {

enum class Container { mp4, mov };
enum class VideoCodec { h264, hevc };
enum class Audio { none, silent, tone };

struct ClipSettings {
    Container container = Container::mp4;
    bool hasVideo = true;
    VideoCodec codec = VideoCodec::h264;
    int width = 64;  // even
    int height = 48;
    int framesPerSecond = 30;
    double duration = 1.0;  // seconds
    // Clockwise degrees (0, 90, 180, 270) the stored frames are turned when shown, written as the
    // track's display matrix the way a phone writes it.
    int rotation = 0;
    Audio audio = Audio::none;
    int sampleRate = 44100;
    double toneFrequency = 440;
    // Average video bit rate in bits per second; none: constant quality.
    std::optional<std::int64_t> videoBitRate;
    std::optional<foundation::Date> creationDate;
    // Written as container metadata (ContentIdentifierMetadataKey), as a live photo's clip carries it.
    std::optional<std::string> contentIdentifier;
    bool timecodeTrack = false;  // a timecode data track (MOV only)
    bool coverArt = false;       // an attached picture (MP4 only)
    // Pictures of one's own in place of the numbered frames: frame n's picture, of the clip's size
    // (a picture of another size is invalidArgument).
    std::function<imaging::PixelBuffer(int frame)> pictures;
};

// A live photo's paired clip: MOV, H.264, 1.5 to 3 seconds (throws MediaError(invalidArgument)
// otherwise), silent audio, carrying the identifier it shares with its still.
ClipSettings livePhotoClip(std::string contentIdentifier, double duration = 2.0);

// Throws MediaError(invalidArgument) for settings that cannot be written, (encodingFailed) when
// encoding or writing fails.
void writeClip(const std::filesystem::path& path, const ClipSettings& settings);

// A file no demuxer reads: the first half of a real MP4 whose index was at its end, as a download cut
// short leaves it.
void writeUnreadableFile(const std::filesystem::path& path);

// The frame number drawn into an upright, unturned frame; -1 when the cells are not there.
int frameNumber(const imaging::PixelBuffer& frame);

enum class Corner { none, topLeft, topRight, bottomLeft, bottomRight };
// Where the red square ended up in a (possibly turned) frame.
Corner markerCorner(const imaging::PixelBuffer& frame);

}  // namespace mediafixtures
