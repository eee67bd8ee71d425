/*
 * Wraps the FFmpeg calls the media layer shares: opening a movie file, picking its track streams,
 * reading and writing display matrices, and turning codec tags and stream timestamps into the
 * layer's own values. A failed open becomes a MediaError and a failed allocation std::bad_alloc,
 * with owning pointers releasing the contexts, frames and packets. openInput silences FFmpeg's
 * logging through prepare before it touches a file; the conversions keep no state between calls.
 */
#include "Platform/Media/LibavSupport.hpp"

#include <cmath>
#include <cstring>
#include <mutex>

#include "Platform/Media/MediaError.hpp"

namespace media::libav {

namespace {

// The casts through unsigned char stop a byte of 0x80 or above from sign-extending and filling the
// higher bytes with ones.
constexpr std::uint32_t fourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

// The newer branch leaves size untouched when nothing is found, so the caller starts it at zero.
// The returned bytes still belong to the stream.
const std::uint8_t* sideData(const AVStream* stream, AVPacketSideDataType type, std::size_t* size) {
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 100)
    const AVPacketSideData* data =
        av_packet_side_data_get(stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, type);
    if (!data) return nullptr;
    *size = data->size;
    return data->data;
#else
    return av_stream_get_side_data(stream, type, size);
#endif
}

// Rounds to the nearest step, so fixed(0.5, 16) is 32768. The scaled value has to fit in 32 bits.
std::int32_t fixed(double value, int fractionBits) { return static_cast<std::int32_t>(std::lround(value * (1 << fractionBits))); }

}  // namespace

void prepare() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void OutputCloser::operator()(AVFormatContext* context) const {
    if (!context) return;
    // avformat_free_context does not close the file, so an open pb is closed first; formats
    // flagged AVFMT_NOFILE handle their own output.
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
    avformat_free_context(context);
}

Frame makeFrame() {
    Frame frame(av_frame_alloc());
    if (!frame) throw std::bad_alloc();
    return frame;
}

Packet makePacket() {
    Packet packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    return packet;
}

Input openInput(const std::filesystem::path& path) {
    prepare();
    // Only local files in the movie family: other demuxers (playlists above all) would let a file's
    // contents open further files or network addresses.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    AVFormatContext* raw = nullptr;
    int status = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in this dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (status < 0) {
        throw MediaError(MediaError::Kind::unreadable, "Cannot open " + path.string() + ": " + errorText(status));
    }
    // avformat_open_input frees its context when it fails, so ownership starts only after the
    // status check. From here on a throw closes the file.
    Input input(raw);
    status = avformat_find_stream_info(raw, nullptr);
    if (status < 0) {
        throw MediaError(MediaError::Kind::unreadable, "Cannot read " + path.string() + ": " + errorText(status));
    }
    return input;
}

bool isTrack(const AVStream* stream) {
    // FFmpeg presents cover art as a video stream, so this test has to come before the codec type
    // is considered.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
        case AVMEDIA_TYPE_AUDIO:
        case AVMEDIA_TYPE_SUBTITLE: return true;
        default: return false;
    }
}

AffineTransform displayTransform(const AVStream* stream) {
    std::size_t size = 0;
    const std::uint8_t* data = sideData(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t)) return AffineTransform::identity();
    std::int32_t m[9];
    std::memcpy(m, data, sizeof m);
    // Rows of 16.16 fixed point (a b u / c d v / tx ty w), as a movie's track header stores them.
    auto value = [&](int i) { return m[i] / 65536.0; };
    // Indices 2, 5 and 8 are u, v and w, which an affine transform has no place for. A stored
    // 65536 reads as 1.0.
    return {value(0), value(1), value(3), value(4), value(6), value(7)};
}

void setDisplayTransform(AVStream* stream, const AffineTransform& t) {
    // The last element is 2.30 fixed point, unlike the others, so 1 << 30 is its 1.0.
    std::int32_t m[9] = {fixed(t.a, 16), fixed(t.b, 16), 0, fixed(t.c, 16), fixed(t.d, 16), 0,
                         fixed(t.tx, 16), fixed(t.ty, 16), 1 << 30};
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 100)
    AVPacketSideData* data = av_packet_side_data_new(&stream->codecpar->coded_side_data,
                                                     &stream->codecpar->nb_coded_side_data,
                                                     AV_PKT_DATA_DISPLAYMATRIX, sizeof m, 0);
    std::uint8_t* bytes = data ? data->data : nullptr;
#else
    std::uint8_t* bytes = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof m);
#endif
    if (!bytes) throw std::bad_alloc();
    std::memcpy(bytes, m, sizeof m);
}

std::uint32_t fourCharCode(const AVCodecParameters* parameters) {
    // The container's own tag wins over the codec. FFmpeg keeps the first character in the low
    // byte, so 0x31637661 is taken apart as 'a', 'v', 'c', '1' and comes out as 0x61766331.
    if (parameters->codec_tag != 0) {
        std::uint32_t tag = parameters->codec_tag;
        return fourCC(static_cast<char>(tag & 0xff), static_cast<char>(tag >> 8 & 0xff),
                      static_cast<char>(tag >> 16 & 0xff), static_cast<char>(tag >> 24 & 0xff));
    }
    switch (parameters->codec_id) {
        case AV_CODEC_ID_H264: return fourCC('a', 'v', 'c', '1');
        case AV_CODEC_ID_HEVC: return fourCC('h', 'v', 'c', '1');
        case AV_CODEC_ID_AAC: return fourCC('m', 'p', '4', 'a');
        default: return 0;
    }
}

std::uint32_t codecTag(std::uint32_t code) {
    return (code >> 24 & 0xff) | (code >> 16 & 0xff) << 8 | (code >> 8 & 0xff) << 16 | (code & 0xff) << 24;
}

double seconds(std::int64_t timestamp, AVRational timeBase) { return static_cast<double>(timestamp) * av_q2d(timeBase); }

Time mediaTime(std::int64_t timestamp, AVRational timeBase) {
    // With a 1/600 base, timestamp 300 stays exactly 300/600. A base of 1001/30000 goes through
    // seconds instead, where timestamp 30 is 1.001 s, or 600.6 units of 1/600, and so cannot be
    // kept exactly.
    if (timeBase.num == 1 && timeBase.den > 0) return Time::make(timestamp, timeBase.den);
    return Time::makeWithSeconds(seconds(timestamp, timeBase), 600);
}

}  // namespace media::libav
