#pragma once

// Private glue over FFmpeg's libraries for the media layer and its fixture generator. Only .cpp
// files include this header, so no FFmpeg header reaches a public one.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Media/AffineTransform.hpp"
#include "Platform/Media/Time.hpp"

namespace media::libav {

// Quietens the libraries' own logging once per process: failures reach callers as errors.
void prepare();

std::string errorText(int code);

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const;
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

Frame makeFrame();
Packet makePacket();

// Opens a local MP4/MOV-family file and reads its stream information; throws MediaError(unreadable).
Input openInput(const std::filesystem::path& path);

// Streams that are tracks: audio, video and subtitles, without attached pictures (cover art).
bool isTrack(const AVStream* stream);

// The stream's display matrix as a transform (identity when it has none).
AffineTransform displayTransform(const AVStream* stream);
// Writes `transform` as the stream's display matrix (before the header is written).
void setDisplayTransform(AVStream* stream, const AffineTransform& transform);

// The sample entry's four-character code, first character in the high byte ('avc1' = 0x61766331);
// from the codec when the container gives none. Zero when unknown.
std::uint32_t fourCharCode(const AVCodecParameters* parameters);
// FFmpeg's codec tag (first character in the low byte) from a four-character code.
std::uint32_t codecTag(std::uint32_t fourCharCode);

// Seconds of a stream timestamp.
double seconds(std::int64_t timestamp, AVRational timeBase);
// A stream timestamp as a media time, on the stream's own scale where that is exact.
Time mediaTime(std::int64_t timestamp, AVRational timeBase);

}  // namespace media::libav
