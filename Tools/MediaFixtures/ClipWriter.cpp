/*
 * Encodes short synthetic clips through FFmpeg and reads the drawn marks back from decoded frames.
 * writeClip() checks the settings, opens an encoder for each kind of stream asked for, writes the
 * header, then feeds whichever encoder is behind in time until all are flushed, and closes with
 * the trailer. A frame is filled, sent to its encoder and drained as packets into the muxer.
 * Streams and metadata must be in place before the header, and the trailer comes last.
 * frameNumber() and markerCorner() sample the spots drawFrame() paints, so a change to the drawing
 * must be made in both.
 */
#include "Tools/MediaFixtures/ClipWriter.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <vector>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/LibavSupport.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/URLAsset.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mediafixtures {

namespace {

using media::MediaError;
namespace libav = media::libav;

// libx265 keeps a few allocations of every encoder it opens (row buffers of its frame filter) after
// the encoder is closed. They are the library's, not ours to free, so the leak checker skips them.
class ForeignAllocations {
public:
    // The leak checker counts disable and enable calls per thread. Tying them to a scope keeps
    // them paired even when opening the encoder throws. Without AddressSanitizer the class does
    // nothing.
    explicit ForeignAllocations(bool active) : active_(active) {
#if defined(__SANITIZE_ADDRESS__)
        if (active_) __lsan_disable();
#endif
    }
    ~ForeignAllocations() {
#if defined(__SANITIZE_ADDRESS__)
        if (active_) __lsan_enable();
#endif
    }
    // A copy would call enable a second time for a single disable.
    ForeignAllocations(const ForeignAllocations&) = delete;
    ForeignAllocations& operator=(const ForeignAllocations&) = delete;

private:
    bool active_;
};

[[noreturn]] void invalid(const std::string& why) { throw MediaError(MediaError::Kind::invalidArgument, why); }

// FFmpeg reports errors as negative numbers; zero and positive results are successes and pass.
void check(int status, const std::string& what) {
    if (status < 0) throw MediaError(MediaError::Kind::encodingFailed, what + ": " + libav::errorText(status));
}

// Side of the red square: a quarter of the shorter side, so 12 for 64x48. Swapping width and
// height gives the same side, which lets markerCorner() use it on a frame turned by 90 degrees.
int markerSize(int width, int height) { return std::max(2, std::min(width, height) / 4); }

// The phone's display matrix for a clockwise turn of the stored frames.
media::AffineTransform transformFor(int rotation, int width, int height) {
    // The last two values shift the turned picture back to positive coordinates. With 64x48 stored
    // frames and 90 degrees, the point (0, 0) lands on (48, 0), so the red square shows at the top
    // right.
    switch (rotation) {
        case 90: return {0, 1, -1, 0, static_cast<double>(height), 0};
        case 180: return {-1, 0, 0, -1, static_cast<double>(width), static_cast<double>(height)};
        case 270: return {0, -1, 1, 0, 0, static_cast<double>(width)};
        default: return media::AffineTransform::identity();
    }
}

std::string isoTime(foundation::Date date) {
    // Rounds down, also before 1970: -0.5 becomes -1, which is 23:59:59 of the day before. The
    // fraction is dropped, so the text's microseconds are always zero.
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &parts);
    return text;
}

// Paints grey, the square and the number cells straight into the YUV planes. The square ends at a
// quarter of the height at most and the cells start at three eighths, so they do not overlap.
void drawFrame(AVFrame* frame, int number) {
    const int w = frame->width, h = frame->height, marker = markerSize(w, h);
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t y, std::uint8_t u, std::uint8_t v) {
        for (int row = y0; row < y1; ++row) std::fill_n(frame->data[0] + row * frame->linesize[0] + x0, x1 - x0, y);
        // The colour planes have half the size both ways. Rounding the far edge up keeps the last
        // half-covered sample when an edge is odd.
        for (int row = y0 / 2; row < (y1 + 1) / 2; ++row) {
            std::fill_n(frame->data[1] + row * frame->linesize[1] + x0 / 2, (x1 + 1) / 2 - x0 / 2, u);
            std::fill_n(frame->data[2] + row * frame->linesize[2] + x0 / 2, (x1 + 1) / 2 - x0 / 2, v);
        }
    };
    fill(0, 0, w, h, 128, 128, 128);
    fill(0, 0, marker, marker, 81, 90, 240);  // red
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 7 comes first, on the left: frame 5 is 00000101, so the cells at index 5 and 7 are
        // white. Frame 256 looks like frame 0.
        bool set = (number % 256) >> (7 - bit) & 1;
        fill(bit * w / 8, h * 3 / 8, (bit + 1) * w / 8, h * 5 / 8, set ? 235 : 16, 128, 128);
    }
}

// One output stream and how far it has got. The muxer's context owns the stream. `next` and
// `total` count frames for video and samples for audio, since the time bases are one frame and one
// sample long.
struct Encoder {
    libav::CodecContext context;
    AVStream* stream = nullptr;
    std::int64_t next = 0;  // pts of the next frame, in the encoder's time base
    std::int64_t total = 0;
    bool finished = false;

    // Seconds are the common unit that lets writeClip() compare frames with samples.
    double nextSeconds() const { return libav::seconds(next, context->time_base); }
};

// Moves the finished packets to the muxer. EAGAIN means the encoder wants more input, EOF that a
// flushed encoder is empty; both are normal ends.
void drain(AVFormatContext* format, Encoder& encoder, AVPacket* packet) {
    for (;;) {
        int status = avcodec_receive_packet(encoder.context.get(), packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        check(status, "Encoding failed");
        // The muxer may replace the stream's time base when it writes the header, so times are
        // converted from the encoder's own.
        av_packet_rescale_ts(packet, encoder.context->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next round.
        check(av_interleaved_write_frame(format, packet), "Writing failed");
    }
}

// Opens an encoder and adds its stream. `configure` runs before opening, when size, rate and
// format can still be set. The caller keeps `options` and frees what is left of it, also after a
// throw.
Encoder openEncoder(AVFormatContext* format, const AVCodec* codec, const std::function<void(AVCodecContext*)>& configure,
                    AVDictionary** options) {
    if (!codec) throw MediaError(MediaError::Kind::encodingFailed, "Encoder missing from this FFmpeg build");
    Encoder encoder;
    encoder.context.reset(avcodec_alloc_context3(codec));
    if (!encoder.context) throw std::bad_alloc();
    configure(encoder.context.get());
    // MP4 and MOV keep the codec's parameter sets in the file header, not in the packets. The
    // encoder has to know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    {
        ForeignAllocations skipped(codec->id == AV_CODEC_ID_HEVC);
        check(avcodec_open2(encoder.context.get(), codec, options), std::string("Cannot open ") + codec->name);
    }
    encoder.stream = avformat_new_stream(format, nullptr);
    if (!encoder.stream) throw std::bad_alloc();
    // Copied after opening, because the encoder makes its parameter sets only then.
    check(avcodec_parameters_from_context(encoder.stream->codecpar, encoder.context.get()), "Stream parameters");
    encoder.stream->time_base = encoder.context->time_base;
    return encoder;
}

Encoder openVideo(AVFormatContext* format, const ClipSettings& settings) {
    bool hevc = settings.codec == VideoCodec::hevc;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "ultrafast", 0);
    // No worker pool and a single frame thread, together with thread_count 1 below, keep thread
    // timing out of the result.
    if (hevc) av_dict_set(&options, "x265-params", "log-level=none:pools=none:frame-threads=1", 0);
    Encoder encoder;
    try {
        encoder = openEncoder(format, avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264"), [&](AVCodecContext* c) {
            c->width = settings.width;
            c->height = settings.height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = {1, settings.framesPerSecond};
            c->framerate = {settings.framesPerSecond, 1};
            // A key frame at least once a second.
            c->gop_size = settings.framesPerSecond;
            // Without B-frames, packets leave in the order the frames are shown.
            c->max_b_frames = 0;
            c->thread_count = 1;
            if (settings.videoBitRate) c->bit_rate = *settings.videoBitRate;
        }, &options);
    } catch (...) {
        // The dictionary is a plain C allocation, so it is freed on both ways out.
        av_dict_free(&options);
        throw;
    }
    av_dict_free(&options);
    encoder.stream->avg_frame_rate = {settings.framesPerSecond, 1};
    // HEVC in a phone's files is tagged hvc1 (parameter sets in the sample entry).
    if (hevc) encoder.stream->codecpar->codec_tag = libav::codecTag(0x68766331);
    // Must be given the stored size, not the turned one, and be set before the header is written.
    if (settings.rotation != 0) libav::setDisplayTransform(encoder.stream, transformFor(settings.rotation, settings.width, settings.height));
    // 2.5 seconds at 30 frames per second make 75 frames.
    encoder.total = std::llround(settings.duration * settings.framesPerSecond);
    return encoder;
}

// AAC in stereo. With a time base of one sample, a frame's pts is the index of its first sample.
Encoder openAudio(AVFormatContext* format, const ClipSettings& settings) {
    Encoder encoder = openEncoder(format, avcodec_find_encoder(AV_CODEC_ID_AAC), [&](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = settings.sampleRate;
        av_channel_layout_default(&c->ch_layout, 2);
        c->bit_rate = 64000;
        c->time_base = {1, settings.sampleRate};
    }, nullptr);
    encoder.total = std::llround(settings.duration * settings.sampleRate);
    return encoder;
}

// An RGBA picture into the frame's planes (BT.601, limited range; chroma of each 2x2 block's top-left).
void copyPicture(AVFrame* frame, const imaging::PixelBuffer& picture) {
    // The loops below read the picture by the frame's size, so a smaller picture would be read
    // past its end.
    if (picture.width != frame->width || picture.height != frame->height)
        invalid("A picture is not of the clip's size");
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            const double r = p[0], g = p[1], b = p[2];
            // Limited range: white gives 16 + 0.859 * 255, rounded to 235, and black gives 16.
            frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
            if (x % 2 || y % 2) continue;
            frame->data[1][y / 2 * frame->linesize[1] + x / 2] = static_cast<std::uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
            frame->data[2][y / 2 * frame->linesize[2] + x / 2] = static_cast<std::uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
        }
}

void writeVideoFrame(AVFormatContext* format, Encoder& encoder, AVPacket* packet, const ClipSettings& settings) {
    libav::Frame frame = libav::makeFrame();
    frame->format = encoder.context->pix_fmt;
    frame->width = encoder.context->width;
    frame->height = encoder.context->height;
    check(av_frame_get_buffer(frame.get(), 0), "Frame buffer");
    // `next` is both the frame's number and its pts. It is handed to the callback here and moves
    // on only after the picture is drawn.
    if (settings.pictures) copyPicture(frame.get(), settings.pictures(static_cast<int>(encoder.next)));
    else drawFrame(frame.get(), static_cast<int>(encoder.next));
    frame->pts = encoder.next++;
    check(avcodec_send_frame(encoder.context.get(), frame.get()), "Encoding failed");
    drain(format, encoder, packet);
}

void writeAudioFrame(AVFormatContext* format, Encoder& encoder, AVPacket* packet, const ClipSettings& settings) {
    AVCodecContext* c = encoder.context.get();
    libav::Frame frame = libav::makeFrame();
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    // The last frame may be shorter: at 44100 samples and 1024 a frame, 43 full frames leave 68
    // samples.
    frame->nb_samples = static_cast<int>(std::min<std::int64_t>(c->frame_size, encoder.total - encoder.next));
    check(av_channel_layout_copy(&frame->ch_layout, &c->ch_layout), "Channel layout");
    check(av_frame_get_buffer(frame.get(), 0), "Frame buffer");
    for (int channel = 0; channel < c->ch_layout.nb_channels; ++channel) {
        auto* samples = reinterpret_cast<float*>(frame->data[channel]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            // Time runs on from the clip's start, not the frame's, so the sine has no jump between
            // frames. The planar format has one data plane per channel, and both get the same
            // samples.
            double t = static_cast<double>(encoder.next + i) / settings.sampleRate;
            samples[i] = settings.audio == Audio::tone
                             ? static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * settings.toneFrequency * t))
                             : 0.0f;
        }
    }
    frame->pts = encoder.next;
    encoder.next += frame->nb_samples;
    check(avcodec_send_frame(c, frame.get()), "Encoding failed");
    drain(format, encoder, packet);
}

void finish(AVFormatContext* format, Encoder& encoder, AVPacket* packet) {
    // A null frame tells the encoder that no more input follows; it then gives up the packets it
    // held back. Nothing may be sent to it afterwards.
    check(avcodec_send_frame(encoder.context.get(), nullptr), "Encoding failed");
    drain(format, encoder, packet);
    encoder.finished = true;
}

// One PNG frame stored as the file's cover picture.
void addCoverArt(AVFormatContext* format, std::vector<std::uint8_t>& png, AVStream** stream) {
    // The bytes go into the caller's vector, because the cover packet points at them until it is
    // written.
    png = imaging::encodePNG(imaging::PixelBuffer::make(16, 16, 200));
    *stream = avformat_new_stream(format, nullptr);
    if (!*stream) throw std::bad_alloc();
    (*stream)->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    (*stream)->codecpar->codec_id = AV_CODEC_ID_PNG;
    (*stream)->codecpar->width = 16;
    (*stream)->codecpar->height = 16;
    (*stream)->disposition |= AV_DISPOSITION_ATTACHED_PIC;
}

// Runs before any file is touched, so refused settings leave an existing file at the path as it
// was.
void validate(const ClipSettings& settings) {
    if (settings.duration <= 0 || settings.duration > 600) invalid("Clip duration out of range");
    if (settings.hasVideo) {
        // Even sides are needed because each colour sample covers a 2x2 block of pixels.
        if (settings.width < 16 || settings.height < 16 || settings.width % 2 || settings.height % 2 || settings.width > 4096 ||
            settings.height > 4096) {
            invalid("Clip size must be even, 16 to 4096");
        }
        if (settings.framesPerSecond < 1 || settings.framesPerSecond > 240) invalid("Frame rate out of range");
        // The remainder alone would let -90 and 360 pass, so the range is checked as well.
        if (settings.rotation % 90 || settings.rotation < 0 || settings.rotation >= 360) invalid("Rotation must be 0, 90, 180 or 270");
    }
    if (!settings.hasVideo && settings.audio == Audio::none) invalid("A clip needs video or audio");
    if (settings.audio != Audio::none && (settings.sampleRate < 8000 || settings.sampleRate > 96000)) invalid("Sample rate out of range");
    if (settings.timecodeTrack && (settings.container != Container::mov || !settings.hasVideo)) invalid("Timecode tracks need MOV video");
    if (settings.coverArt && settings.container != Container::mp4) invalid("Cover pictures need MP4");
}

}  // namespace

// Sets only what makes the clip a live photo's; size, codec and frame rate stay at their defaults,
// and the caller may still change them before writeClip().
ClipSettings livePhotoClip(std::string contentIdentifier, double duration) {
    if (duration < 1.5 || duration > 3) invalid("A live photo's clip lasts 1.5 to 3 seconds");
    ClipSettings settings;
    settings.container = Container::mov;
    settings.duration = duration;
    settings.audio = Audio::silent;
    settings.contentIdentifier = std::move(contentIdentifier);
    return settings;
}

void writeClip(const std::filesystem::path& path, const ClipSettings& settings) {
    validate(settings);
    libav::prepare();
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, settings.container == Container::mp4 ? "mp4" : "mov", path.c_str()),
          "Output format");
    libav::Output format(raw);

    std::optional<Encoder> video, audio;
    if (settings.hasVideo) video = openVideo(raw, settings);
    if (settings.audio != Audio::none) audio = openAudio(raw, settings);
    std::vector<std::uint8_t> png;
    AVStream* cover = nullptr;
    if (settings.coverArt) addCoverArt(raw, png, &cover);

    if (settings.creationDate) av_dict_set(&raw->metadata, "creation_time", isoTime(*settings.creationDate).c_str(), 0);
    // The muxer makes the timecode track itself from this entry, starting at zero.
    if (settings.timecodeTrack) av_dict_set(&raw->metadata, "timecode", "00:00:00:00", 0);
    AVDictionary* options = nullptr;
    if (settings.contentIdentifier) {
        av_dict_set(&raw->metadata, media::ContentIdentifierMetadataKey.c_str(), settings.contentIdentifier->c_str(), 0);
        // Without this flag the muxer drops metadata keys it does not know, such as the content
        // identifier.
        av_dict_set(&options, "movflags", "use_metadata_tags", 0);
    }
    check(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), "Cannot create " + path.string());
    int status = avformat_write_header(raw, &options);
    // Freed before the status is checked, so a failed header does not leak it.
    av_dict_free(&options);
    check(status, "Header");

    libav::Packet packet = libav::makePacket();
    if (cover) {
        // The packet only points at the PNG's bytes; `png` stays alive until the function ends.
        packet->data = png.data();
        packet->size = static_cast<int>(png.size());
        packet->stream_index = cover->index;
        packet->flags |= AV_PKT_FLAG_KEY;
        check(av_write_frame(raw, packet.get()), "Cover picture");
        // A fresh packet, so no pointer, size or key flag of the cover carries over to the encoded
        // streams.
        packet = libav::makePacket();
    }
    // Video and audio in time order, so the muxer interleaves them as a recorder would.
    for (;;) {
        bool videoDue = video && !video->finished;
        bool audioDue = audio && !audio->finished;
        if (!videoDue && !audioDue) break;
        // The stream that is behind goes next, video first on a tie. At 30 frames per second and
        // 44100 samples, video frame 0 is followed by audio at 0 and 0.023 s, then video frame 1
        // at 0.033 s.
        Encoder& next = videoDue && (!audioDue || video->nextSeconds() <= audio->nextSeconds()) ? *video : *audio;
        // A stream that has reached its total is flushed once; `finished` then takes it out of the
        // choice while the other runs on.
        if (next.next >= next.total) {
            finish(raw, next, packet.get());
        } else if (&next == &*video) {
            writeVideoFrame(raw, next, packet.get(), settings);
        } else {
            writeAudioFrame(raw, next, packet.get(), settings);
        }
    }
    // Writes the packets still queued and the file's index, so it needs both encoders flushed.
    check(av_write_trailer(raw), "Trailer");
}

// Writes a whole default clip beside the target, reads it back, deletes it and keeps the first
// half of its bytes. The trailer's index lies in the half that is dropped.
void writeUnreadableFile(const std::filesystem::path& path) {
    std::filesystem::path whole = path;
    whole += ".whole.mp4";
    ClipSettings settings;
    writeClip(whole, settings);
    std::vector<char> bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(whole);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    if (!out) throw MediaError(MediaError::Kind::encodingFailed, "Cannot write " + path.string());
}

int frameNumber(const imaging::PixelBuffer& frame) {
    if (!frame.isValid()) return -1;
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // The centre of each cell, away from edges blurred by compression. At a width of 64 the
        // cells are 8 wide and the samples lie at x = 4, 12 and so on up to 60.
        const std::uint8_t* p = frame.pixel((2 * bit + 1) * frame.width / 16, frame.height / 2);
        int level = (p[0] + p[1] + p[2]) / 3;
        // Neither clearly black nor clearly white, as the grey background is, so this is no number
        // cell.
        if (level > 60 && level < 190) return -1;
        number = number << 1 | (level >= 190 ? 1 : 0);
    }
    return number;
}

// Looks at the middle of the spot the square would cover in each corner and returns the first red
// one. In a 64x48 frame the square's side is 12, so the spots lie 6 pixels in.
Corner markerCorner(const imaging::PixelBuffer& frame) {
    if (!frame.isValid()) return Corner::none;
    int inset = markerSize(frame.width, frame.height) / 2;
    struct Probe {
        Corner corner;
        int x, y;
    };
    const Probe probes[] = {{Corner::topLeft, inset, inset},
                            {Corner::topRight, frame.width - 1 - inset, inset},
                            {Corner::bottomLeft, inset, frame.height - 1 - inset},
                            {Corner::bottomRight, frame.width - 1 - inset, frame.height - 1 - inset}};
    for (const Probe& probe : probes) {
        const std::uint8_t* p = frame.pixel(probe.x, probe.y);
        // Wide margins allow for compression loss, while the mid grey background fails on its red
        // value already.
        if (p[0] > 150 && p[1] < 100 && p[2] < 100) return probe.corner;
    }
    return Corner::none;
}

}  // namespace mediafixtures
