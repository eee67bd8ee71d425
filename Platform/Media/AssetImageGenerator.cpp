/*
 * Takes one picture out of a video file. Each request opens the file and a decoder of its own,
 * seeks back to a key frame and decodes forward, keeping the latest frame that does not start
 * after the wanted time. That frame is converted to RGBA and, if asked, turned upright pixel by
 * pixel. The poster frame is the same request with a time worked out from the duration. Nothing is
 * kept between calls except the asset and the transform flag.
 */
#include "Platform/Media/AssetImageGenerator.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Media/LibavSupport.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/URLAsset.hpp"

namespace media {

namespace {

[[noreturn]] void noImage(const std::string& why) { throw MediaError(MediaError::Kind::noImage, "No image: " + why); }

// a·b/c ≤ d·e/f without rounding: compares a frame timestamp with the requested time.
bool atOrBefore(std::int64_t pts, AVRational timeBase, const Time& time) {
    // Cross-multiplied in 128 bits, since the product of three factors can pass 64 bits. With a
    // time base of 1/90000, pts 90000 and the time 600/600, both sides are 54000000, so a frame
    // starting exactly at the time counts as before it.
    return static_cast<__int128>(pts) * timeBase.num * time.timescale <=
           static_cast<__int128>(time.value) * timeBase.den;
}

bool near(double value, double target) { return std::fabs(value - target) < 1e-6; }

// Quarter turns and mirrors are applied exactly; any other matrix leaves the frame as stored.
bool isAxisAligned(const AffineTransform& t) {
    auto unit = [](double v) { return near(std::fabs(v), 1); };
    auto zero = [](double v) { return near(v, 0); };
    return (unit(t.a) && zero(t.b) && zero(t.c) && unit(t.d)) || (zero(t.a) && unit(t.b) && unit(t.c) && zero(t.d));
}

imaging::PixelBuffer oriented(const imaging::PixelBuffer& source, const AffineTransform& t) {
    if (t.isIdentity() || !isAxisAligned(t)) return source;
    const double w = source.width, h = source.height;
    // The shown picture is the transformed frame moved to the origin, so the translation drops out.
    double minX = std::min({0.0, t.a * w, t.c * h, t.a * w + t.c * h});
    double minY = std::min({0.0, t.b * w, t.d * h, t.b * w + t.d * h});
    bool turned = near(t.a, 0);
    imaging::PixelBuffer result = imaging::PixelBuffer::make(turned ? source.height : source.width,
                                                             turned ? source.width : source.height);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* from = source.row(y);
        for (int x = 0; x < source.width; ++x, from += 4) {
            // Pixel centres are mapped, not corners: in the 4 by 2 example pixel (0,0) lands at X
            // = floor(-0.5 + 2) = 1, the top right. Its corner would give X = 2, outside the
            // result.
            double cx = x + 0.5, cy = y + 0.5;
            int X = static_cast<int>(std::floor(t.a * cx + t.c * cy - minX));
            int Y = static_cast<int>(std::floor(t.b * cx + t.d * cy - minY));
            std::copy(from, from + 4, result.pixel(X, Y));
        }
    }
    return result;
}

imaging::PixelBuffer rgba(const AVFrame* frame) {
    if (frame->width <= 0 || frame->height <= 0) {
        throw MediaError(MediaError::Kind::decodingFailed, "The decoder gave an empty frame");
    }
    libav::Scaler scaler(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                        frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                        nullptr));
    if (!scaler) throw MediaError(MediaError::Kind::decodingFailed, "Unsupported frame format");
    int colorspace = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
    // Reads the source with its own matrix and range, and writes full-range RGB with neutral
    // brightness, contrast and saturation. With the wrong matrix or range the colours would shift.
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(colorspace), frame->color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    imaging::PixelBuffer image = imaging::PixelBuffer::make(frame->width, frame->height);
    // The scaler's vector code writes whole blocks: for sides that are no multiple of its block it
    // runs past the last row. Room for that, taken off afterwards.
    const std::size_t exact = image.bytes.size();
    image.bytes.resize(exact + 256);
    // The pointer is taken after the resize, which may have moved the bytes.
    std::uint8_t* planes[4] = {image.bytes.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.stride), 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    image.bytes.resize(exact);
    return image;
}

}  // namespace

std::shared_ptr<AssetImageGenerator> AssetImageGenerator::make(std::shared_ptr<const Asset> asset) {
    return std::make_shared<AssetImageGenerator>(std::move(asset));
}

AssetImageGenerator::AssetImageGenerator(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}

imaging::PixelBuffer AssetImageGenerator::copyCGImage(Time time, Time* actualTime) const {
    auto asset = std::dynamic_pointer_cast<const URLAsset>(asset_);
    if (!asset) noImage("the asset is not a file");
    asset->load();
    // A time equal to the duration is accepted: no frame then starts after it, and the last one is
    // returned.
    if (!time.isNumeric() || time < Time::zero() || time > asset->duration()) {
        noImage("time " + time.description() + " is outside the asset");
    }

    libav::Input input = libav::openInput(asset->url().path());
    AVFormatContext* format = input.get();
    int index = -1;
    for (unsigned i = 0; i < format->nb_streams && index < 0; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && libav::isTrack(format->streams[i])) {
            index = static_cast<int>(i);
        }
    }
    if (index < 0) noImage("the asset has no video track");
    const AVStream* stream = format->streams[index];

    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) throw MediaError(MediaError::Kind::decodingFailed, "No decoder for the video track");
    libav::CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) throw std::bad_alloc();
    // Frame threading would hold back a frame for each extra thread before giving the first one.
    decoder->thread_count = 1;
    if (int status = avcodec_open2(decoder.get(), codec, nullptr); status < 0) {
        throw MediaError(MediaError::Kind::decodingFailed, "Cannot open the video decoder: " + libav::errorText(status));
    }

    // From the key frame at or before the time, decode until a frame starts after it.
    std::int64_t target = av_rescale_q(time.value, AVRational{1, time.timescale}, stream->time_base);
    av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);

    libav::Packet packet = libav::makePacket();
    libav::Frame current = libav::makeFrame();
    libav::Frame best;
    bool passed = false;
    // Takes what the decoder has ready. For frames at 0, 33 and 66 ms and a time of 50 ms, the
    // first two become best in turn and the third sets passed, leaving the one at 33. The first
    // frame is kept even when it starts late, so a track that begins after the time still gives a
    // picture. A frame without a timestamp counts as before.
    auto drain = [&] {
        while (!passed && avcodec_receive_frame(decoder.get(), current.get()) == 0) {
            std::int64_t pts = current->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = current->pts;
            bool before = pts == AV_NOPTS_VALUE || atOrBefore(pts, stream->time_base, time);
            if (before || !best) {
                best = std::move(current);
                current = libav::makeFrame();
            }
            if (!before) passed = true;
            av_frame_unref(current.get());
        }
    };
    bool ended = false;
    while (!passed && !ended) {
        int status = av_read_frame(format, packet.get());
        if (status < 0) {
            ended = true;
            // The null packet makes the decoder give up the frames it held back for reordering;
            // the drain below collects them.
            avcodec_send_packet(decoder.get(), nullptr);
        } else if (packet->stream_index == index) {
            avcodec_send_packet(decoder.get(), packet.get());
        }
        av_packet_unref(packet.get());
        drain();
    }
    if (!best) throw MediaError(MediaError::Kind::decodingFailed, "The video track gave no frame");

    if (actualTime) {
        std::int64_t pts = best->best_effort_timestamp == AV_NOPTS_VALUE ? best->pts : best->best_effort_timestamp;
        *actualTime = pts == AV_NOPTS_VALUE ? time : libav::mediaTime(pts, stream->time_base);
    }
    imaging::PixelBuffer image = rgba(best.get());
    // The stream belongs to the open input, so the transform is read while that is still in scope.
    return appliesPreferredTrackTransform ? oriented(image, libav::displayTransform(stream)) : image;
}

imaging::PixelBuffer AssetImageGenerator::copyPosterFrame() const {
    asset_->load();
    const double duration = asset_->duration().seconds();
    // A 10 s video gives min(1, 5) = 1 s and a 1.2 s one gives 0.6 s. An unknown or zero duration
    // falls back to the first frame.
    const double at = std::isfinite(duration) && duration > 0 ? std::min(posterTime, duration / 2) : 0;
    // A second generator carries the flag, so the caller's own setting neither matters nor
    // changes.
    AssetImageGenerator upright(asset_);
    upright.appliesPreferredTrackTransform = true;
    return upright.copyCGImage(Time::makeWithSeconds(at));
}

}  // namespace media
