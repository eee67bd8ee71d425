/*
 * Reads a media file's container once, on the first question about it, and answers later ones from
 * the stored result. The accessors go through contents(), which runs read() under a once flag;
 * read() turns a failure into a Contents that carries the exception. So only load() reports the
 * error, while the other accessors return the defaults of an unread file. The stored Contents
 * isn't changed after that, which lets several threads read it without a lock.
 */
#include "Platform/Media/URLAsset.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Platform/Media/LibavSupport.hpp"
#include "Platform/Media/MediaError.hpp"

extern "C" {
#include <libavutil/parseutils.h>
}

namespace media {

// What one read of the file found. The defaults are also what a failed read shows: invalid
// duration, no tracks, no metadata.
struct URLAsset::Contents {
    std::exception_ptr error;
    Time duration = Time::invalid();
    std::vector<AssetTrack> tracks;
    std::int64_t fileSize = 0;
    std::optional<foundation::Date> creationDate;
    std::map<std::string, std::string> metadata;
};

namespace {

std::optional<MediaType> mediaTypeOf(const AVStream* stream) {
    switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO: return MediaType::video;
        case AVMEDIA_TYPE_AUDIO: return MediaType::audio;
        case AVMEDIA_TYPE_SUBTITLE: return MediaType::text;
        // Other kinds of stream, such as data or attachments, have no media type here and read()
        // skips them.
        default: return std::nullopt;
    }
}

float frameRateOf(const AVStream* stream) {
    // The average rate is preferred, with r_frame_rate as the fallback. An unknown rate such as
    // 0/0 fails the test, which also avoids a division by zero; 30000/1001 gives about 29.97.
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0) return static_cast<float>(av_q2d(rate));
    }
    return 0;
}

AssetTrack trackOf(const AVStream* stream, MediaType type, const AVFormatContext* format) {
    const AVCodecParameters* parameters = stream->codecpar;
    AssetTrack track;
    track.trackID = stream->id;
    track.mediaType = type;
    if (type == MediaType::video) {
        track.naturalSize = {static_cast<double>(parameters->width), static_cast<double>(parameters->height)};
        track.preferredTransform = libav::displayTransform(stream);
        track.nominalFrameRate = frameRateOf(stream);
    }
    // AV_NOPTS_VALUE marks an unknown start and must not be taken for a time, so such a track
    // starts at 0.
    std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    track.timeRange.start = libav::mediaTime(start, stream->time_base);
    // The stream's own duration, counted in its time base, comes first; the container's, counted
    // in AV_TIME_BASE units, stands in when the stream has none.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        track.timeRange.duration = libav::mediaTime(stream->duration, stream->time_base);
    } else if (format->duration > 0) {
        track.timeRange.duration = Time::make(format->duration, AV_TIME_BASE);
    }
    // A bit rate of 0 means unknown; read() replaces it with an estimate once the duration is
    // settled.
    track.estimatedDataRate = static_cast<float>(parameters->bit_rate);
    // The demuxer's index is asked first, and the frame count from the header is used only when
    // the index is empty.
    track.sampleCount = avformat_index_get_entries_count(stream);
    if (track.sampleCount <= 0 && stream->nb_frames > 0) track.sampleCount = stream->nb_frames;
    // A code of 0 adds no format description, so the list can be empty.
    if (FourCharCode code = libav::fourCharCode(parameters)) track.formatDescriptions.push_back({type, code});
    return track;
}

std::optional<foundation::Date> parseCreationTime(const std::string& text) {
    std::int64_t microseconds = 0;
    if (av_parse_time(&microseconds, text.c_str(), 0) < 0) return std::nullopt;
    // av_parse_time counts microseconds since 1970, so 1500000 becomes 1.5 seconds.
    return foundation::Date::fromTimeIntervalSince1970(static_cast<double>(microseconds) / 1e6);
}

}  // namespace

std::shared_ptr<const URLAsset::Contents> URLAsset::read(const foundation::URL& url) {
    auto contents = std::make_shared<URLAsset::Contents>();
    try {
        if (!url.isFileURL()) {
            throw MediaError(MediaError::Kind::unreadable, "Not a file URL: " + url.absoluteString());
        }
        const std::filesystem::path path = url.path();
        std::error_code error;
        auto size = std::filesystem::file_size(path, error);
        // A size that can't be had is no error at this point: it stays 0.
        if (!error) contents->fileSize = static_cast<std::int64_t>(size);

        libav::Input input = libav::openInput(path);
        const AVFormatContext* format = input.get();
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous
        // entry back moves on to the next, until null ends the loop.
        for (const AVDictionaryEntry* entry = nullptr;
             (entry = av_dict_get(format->metadata, "", entry, AV_DICT_IGNORE_SUFFIX));) {
            contents->metadata[entry->key] = entry->value;
        }
        if (auto found = contents->metadata.find("creation_time"); found != contents->metadata.end()) {
            // Text that doesn't parse leaves the date empty, but the raw string stays in the
            // metadata.
            contents->creationDate = parseCreationTime(found->second);
        }
        Time longest = Time::zero();
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            auto type = mediaTypeOf(stream);
            if (!type || !libav::isTrack(stream)) continue;
            AssetTrack track = trackOf(stream, *type, format);
            // An invalid end is unordered, so the comparison is false and it can't replace the
            // longest one.
            if (Time end = track.timeRange.end(); longest < end) longest = end;
            contents->tracks.push_back(std::move(track));
        }
        // A container duration of 2500000 is 2.5 s, as AV_TIME_BASE is a million ticks per second.
        // Without one, the asset lasts until its latest track end.
        contents->duration = format->duration > 0 ? Time::make(format->duration, AV_TIME_BASE) : longest;
        // Without a rate from the container, a track's rate is estimated over the whole file.
        double seconds = contents->duration.seconds();
        for (AssetTrack& track : contents->tracks) {
            if (track.estimatedDataRate <= 0 && seconds > 0) {
                // Bytes times 8 over seconds: 1000000 bytes in 8 s give 1000000 bits per second.
                // Each track without a rate gets this same figure for the whole file.
                track.estimatedDataRate = static_cast<float>(static_cast<double>(contents->fileSize) * 8 / seconds);
            }
        }
    } catch (...) {
        // Starts from a fresh Contents so that tracks or metadata gathered before the failure
        // don't show; only the size is carried over.
        auto failed = std::make_shared<URLAsset::Contents>();
        failed->fileSize = contents->fileSize;
        failed->error = std::current_exception();
        return failed;
    }
    return contents;
}

std::shared_ptr<URLAsset> URLAsset::make(const foundation::URL& url) { return std::make_shared<URLAsset>(url); }

URLAsset::URLAsset(foundation::URL url) : url_(std::move(url)) {}
URLAsset::~URLAsset() = default;

const URLAsset::Contents& URLAsset::contents() const {
    // Threads that arrive during the first read wait for it. A failure caught in read() counts as
    // loaded, so this asset doesn't try the file again. The reference returned stays good for the
    // asset's lifetime.
    std::call_once(loaded_, [this] { contents_ = read(url_); });
    return *contents_;
}

Time URLAsset::duration() const { return contents().duration; }
std::vector<AssetTrack> URLAsset::tracks() const { return contents().tracks; }

void URLAsset::load() const {
    // Every call after a failed read throws the same stored exception.
    if (const auto& error = contents().error) std::rethrow_exception(error);
}

std::int64_t URLAsset::fileSize() const { return contents().fileSize; }
std::optional<foundation::Date> URLAsset::creationDate() const { return contents().creationDate; }
std::map<std::string, std::string> URLAsset::metadata() const { return contents().metadata; }

std::string URLAsset::description() const { return "<URLAsset " + url_.absoluteString() + ">"; }

}  // namespace media
