/*
 * Decodes the tracks of a file into sample buffers, pulled by the caller one at a time. The reader
 * owns one demuxer, and each output owns a decoder that startReading opens for it. An output asks
 * its decoder for a frame, and when the decoder wants input it takes a packet from its queue or
 * reads the file further, queueing what belongs to other outputs. The reader's lock guards the
 * status, the demuxer and the queues, while decoding runs outside it. Outputs are added first,
 * then reading starts, and the reader completes when its last output has finished.
 */
#include "Platform/Media/AssetReader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "Platform/Media/LibavSupport.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/SampleData.hpp"
#include "Platform/Media/URLAsset.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace media {

// The one demuxer of a reader: packets of streams that have an output are queued per stream, so two
// outputs read on two threads each take their own packets in file order.
struct AssetReader::Demuxer {
    libav::Input input;
    // Keyed by stream index. startReading makes a key for each stream that has an output, and
    // packets of other streams are dropped.
    std::map<int, std::deque<libav::Packet>> queues;
    bool ended = false;
    // Compared with the number of outputs in finish, to tell when the whole reader is done.
    int finishedOutputs = 0;
};

// Decoding state of one output. No lock guards it, which is why an output may be read from just
// one thread at a time.
struct AssetReaderTrackOutput::Decoder {
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    libav::CodecContext context;
    libav::Resampler resampler;
    // Set once the null packet that starts draining has been sent, so it is sent a single time.
    bool flushed = false;
    // Set by finish. Later calls return at once, so an output is never counted as finished twice.
    bool ended = false;
};

std::shared_ptr<AssetReaderTrackOutput> AssetReaderTrackOutput::make(AssetTrack track, ReaderOutputSettings settings) {
    return std::make_shared<AssetReaderTrackOutput>(std::move(track), settings);
}

AssetReaderTrackOutput::AssetReaderTrackOutput(AssetTrack track, ReaderOutputSettings settings)
    : track_(std::move(track)), settings_(settings) {}

AssetReaderTrackOutput::~AssetReaderTrackOutput() = default;

std::shared_ptr<AssetReader> AssetReader::make(std::shared_ptr<const Asset> asset) {
    auto urlAsset = std::dynamic_pointer_cast<const URLAsset>(asset);
    if (!urlAsset) throw MediaError(MediaError::Kind::unreadable, "Only file assets can be read");
    urlAsset->load();
    // The asset is moved away here, but urlAsset holds its own reference, so its path can still be
    // read below.
    auto reader = std::make_shared<AssetReader>(std::move(asset));
    reader->demuxer_ = std::make_unique<Demuxer>();
    reader->demuxer_->input = libav::openInput(urlAsset->url().path());
    return reader;
}

AssetReader::AssetReader(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}
AssetReader::~AssetReader() = default;

bool AssetReader::canAddOutput(const AssetReaderTrackOutput& output) const {
    std::lock_guard guard(lock_);
    // An output belongs to one reader at a time and cannot be reused after its decoder was opened.
    if (status_ != Status::unknown || output.decoder_ || !output.reader_.expired()) return false;
    for (const auto& track : asset_->tracks()) {
        if (track.trackID == output.track().trackID && track.mediaType == output.track().mediaType &&
            track.mediaType != MediaType::text) {
            return true;
        }
    }
    return false;
}

void AssetReader::addOutput(const std::shared_ptr<AssetReaderTrackOutput>& output) {
    if (!canAddOutput(*output)) throw MediaError(MediaError::Kind::invalidArgument, "The reader cannot add this output");
    // Taken after canAddOutput has returned, because that locks the same mutex and a std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard guard(lock_);
    // A weak reference, since the reader already owns the output and a strong one would keep both
    // alive for good. The caller must hold on to the reader: once it is gone the output gives no
    // more buffers.
    output->reader_ = weakAs<AssetReader>();
    outputs_.push_back(output);
}

// The first outcome stands: a reader that was cancelled or has completed keeps its status. Takes
// the lock itself, so it must not be called with the lock held.
void AssetReader::fail(const std::string& why) {
    std::lock_guard guard(lock_);
    if (status_ == Status::reading || status_ == Status::unknown) {
        status_ = Status::failed;
        error_ = why;
    }
}

bool AssetReader::startReading() {
    {
        std::lock_guard guard(lock_);
        if (status_ != Status::unknown) return false;
    }
    AVFormatContext* format = demuxer_->input.get();
    try {
        for (const auto& output : outputs_) {
            auto decoder = std::make_unique<AssetReaderTrackOutput::Decoder>();
            for (unsigned i = 0; i < format->nb_streams; ++i) {
                if (format->streams[i]->id == output->track().trackID && libav::isTrack(format->streams[i])) {
                    decoder->streamIndex = static_cast<int>(i);
                }
            }
            if (decoder->streamIndex < 0) throw MediaError(MediaError::Kind::decodingFailed, "Track not in the file");
            const AVStream* stream = format->streams[decoder->streamIndex];
            decoder->timeBase = stream->time_base;
            const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
            if (!codec) throw MediaError(MediaError::Kind::decodingFailed, "No decoder for the track");
            decoder->context.reset(avcodec_alloc_context3(codec));
            if (!decoder->context || avcodec_parameters_to_context(decoder->context.get(), stream->codecpar) < 0) {
                throw std::bad_alloc();
            }
            decoder->context->pkt_timebase = stream->time_base;
            decoder->context->thread_count = 0;  // the decoder's own threads keep up with the encoder
            if (int status = avcodec_open2(decoder->context.get(), codec, nullptr); status < 0) {
                throw MediaError(MediaError::Kind::decodingFailed, "Cannot open the decoder: " + libav::errorText(status));
            }
            // Looking the key up creates an empty queue. Without it decodeNext would throw this
            // stream's packets away whenever another output reads past them.
            demuxer_->queues[decoder->streamIndex];
            output->decoder_ = std::move(decoder);
        }
    } catch (const MediaError& error) {
        fail(error.localizedDescription());
        return false;
    }
    if (timeRange && timeRange->start.isNumeric() && timeRange->start.seconds() > 0) {
        // From the key frame at or before the start; what lies before it is decoded and left out.
        const auto target = static_cast<std::int64_t>(timeRange->start.seconds() * AV_TIME_BASE);
        if (avformat_seek_file(format, -1, INT64_MIN, target, target, 0) < 0) {
            fail("Cannot seek to the start of the time range");
            return false;
        }
    }
    std::lock_guard guard(lock_);
    status_ = Status::reading;
    return true;
}

// Changes the status and nothing else. decodeNext looks at it before each step, so a call in
// progress on another thread stops at its next turn.
void AssetReader::cancelReading() {
    std::lock_guard guard(lock_);
    if (status_ == Status::reading || status_ == Status::unknown) status_ = Status::cancelled;
}

AssetReader::Status AssetReader::status() const {
    std::lock_guard guard(lock_);
    return status_;
}

std::optional<std::string> AssetReader::error() const {
    std::lock_guard guard(lock_);
    return error_;
}

// Without a range this is decodeNext. With one, buffers are decoded and dropped until one reaches
// the start, and the first that begins at or after the end finishes the output. That relies on
// buffers arriving in order of presentation.
std::optional<SampleBuffer> AssetReaderTrackOutput::copyNextSampleBuffer() {
    auto reader = reader_.lock();
    if (!reader || !decoder_ || decoder_->ended) return std::nullopt;
    const std::optional<TimeRange>& range = reader->timeRange;
    if (!range) return decodeNext(*reader);
    const double start = range->start.isNumeric() ? range->start.seconds() : 0;
    const double stop = range->duration.isNumeric() ? start + range->duration.seconds() : INFINITY;
    while (auto buffer = decodeNext(*reader)) {
        auto& data = *buffer->data();
        // A buffer without a time is treated as if it began at the start, so it is kept.
        const double shown = data.presentationTime.isNumeric() ? data.presentationTime.seconds() : start;
        if (shown >= stop) {
            finish(*reader);
            return std::nullopt;
        }
        if (track_.mediaType == MediaType::video) {
            if (shown >= start) return buffer;
            continue;
        }
        // Audio: the samples before the start and from the end on are cut off.
        AVFrame* pcm = data.frame.get();
        const int rate = data.sampleRate;
        // Counts the samples before the start. With start 1 s, stop 2 s, a buffer at 0.99 s, 48000
        // Hz and 1024 samples, 480 are skipped and 1024 - 480 = 544 kept. The tiny subtraction
        // stops rounding noise from pushing ceil up by one sample.
        const auto skipped = static_cast<int>(std::clamp<double>(std::ceil((start - shown) * rate - 1e-6), 0, pcm->nb_samples));
        const auto kept = static_cast<int>(std::clamp<double>(std::ceil((stop - shown) * rate - 1e-6), 0, pcm->nb_samples)) - skipped;
        if (kept <= 0) continue;
        if (skipped > 0) {
            auto* samples = reinterpret_cast<float*>(pcm->data[0]);
            // Cut in place, as the buffer has not been handed out yet. The ranges may overlap,
            // hence memmove, and each sample is two interleaved floats.
            std::memmove(samples, samples + 2 * skipped, sizeof(float) * 2 * static_cast<std::size_t>(kept));
            // In the example 0.99 s is sample 47520, and adding 480 gives 48000, exactly 1 s.
            data.presentationTime = Time::make(std::llround(shown * rate) + skipped, rate);
        }
        pcm->nb_samples = kept;
        data.duration = Time::make(kept, rate);
        return buffer;
    }
    return std::nullopt;
}

// Counts this output as done. With two outputs the first call leaves the reader reading and the
// second completes it; a failed or cancelled reader keeps its status. Must be called without the
// lock, which it takes.
void AssetReaderTrackOutput::finish(AssetReader& reader) {
    decoder_->ended = true;
    std::lock_guard guard(reader.lock_);
    if (++reader.demuxer_->finishedOutputs == static_cast<int>(reader.outputs_.size()) &&
        reader.status_ == AssetReader::Status::reading) {
        reader.status_ = AssetReader::Status::completed;
    }
}

// Repeats receive, fetch and send until the decoder gives a frame, then wraps it. One frame may
// need several packets, because decoders hold frames back for reordering.
std::optional<SampleBuffer> AssetReaderTrackOutput::decodeNext(AssetReader& owner) {
    AssetReader* reader = &owner;
    Decoder& decoder = *decoder_;
    libav::Frame frame = libav::makeFrame();
    for (;;) {
        if (reader->status() != AssetReader::Status::reading) return std::nullopt;
        int status = avcodec_receive_frame(decoder.context.get(), frame.get());
        if (status == 0) break;
        if (status == AVERROR_EOF) {
            finish(*reader);
            return std::nullopt;
        }
        if (status != AVERROR(EAGAIN)) {
            reader->fail("Decoding failed: " + libav::errorText(status));
            return std::nullopt;
        }
        // The decoder wants input: this stream's next packet, demuxing further under the reader's lock.
        libav::Packet packet;
        {
            // Held while reading the file and touching the queues, which other outputs share. It
            // is released before the packet is decoded, so two outputs can decode at the same
            // time.
            std::lock_guard guard(reader->lock_);
            AssetReader::Demuxer& demuxer = *reader->demuxer_;
            auto& queue = demuxer.queues[decoder.streamIndex];
            while (queue.empty() && !demuxer.ended) {
                libav::Packet next = libav::makePacket();
                int read = av_read_frame(demuxer.input.get(), next.get());
                if (read < 0) {
                    // Tells each output that nothing more will be read: it uses up its queue and
                    // then flushes its decoder.
                    demuxer.ended = true;
                    break;
                }
                // Uses find, not the index operator, which would create a queue that nobody
                // empties. An unwanted packet is freed with next.
                auto target = demuxer.queues.find(next->stream_index);
                if (target != demuxer.queues.end()) target->second.push_back(std::move(next));
            }
            if (!queue.empty()) {
                packet = std::move(queue.front());
                queue.pop_front();
            }
        }
        if (packet) {
            avcodec_send_packet(decoder.context.get(), packet.get());
        } else if (!decoder.flushed) {
            decoder.flushed = true;
            avcodec_send_packet(decoder.context.get(), nullptr);
        }
    }

    auto data = std::make_shared<detail::SampleData>();
    data->mediaType = track_.mediaType;
    std::int64_t pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
    data->presentationTime = pts == AV_NOPTS_VALUE ? Time::invalid() : libav::mediaTime(pts, decoder.timeBase);
    // Audio replaces this below with the exact length of its converted samples.
    if (frame->pkt_duration > 0) data->duration = libav::mediaTime(frame->pkt_duration, decoder.timeBase);
    if (track_.mediaType == MediaType::video) {
        data->frame = std::move(frame);
        return SampleBuffer(std::move(data));
    }

    // Audio: interleaved float stereo at the source's rate.
    if (!decoder.resampler) {
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        SwrContext* raw = nullptr;
        int made = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, frame->sample_rate, &frame->ch_layout,
                                       static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        // Handed to its owner before the check, so a failed set-up is still freed.
        decoder.resampler.reset(raw);
        if (made < 0 || swr_init(raw) < 0) {
            reader->fail("Cannot convert the audio track");
            return std::nullopt;
        }
    }
    libav::Frame converted = libav::makeFrame();
    converted->format = AV_SAMPLE_FMT_FLT;
    converted->sample_rate = frame->sample_rate;
    av_channel_layout_default(&converted->ch_layout, 2);
    // An upper bound used to size the buffer. The count swr_convert returns replaces it
    // afterwards.
    converted->nb_samples = swr_get_out_samples(decoder.resampler.get(), frame->nb_samples);
    if (av_frame_get_buffer(converted.get(), 0) < 0) throw std::bad_alloc();
    // extended_data covers planar sources with more channels than the fixed data array has room
    // for.
    int count = swr_convert(decoder.resampler.get(), converted->data, converted->nb_samples,
                            const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (count < 0) {
        reader->fail("Cannot convert the audio track");
        return std::nullopt;
    }
    converted->nb_samples = count;
    data->sampleRate = frame->sample_rate;
    data->duration = Time::make(count, frame->sample_rate);
    data->frame = std::move(converted);
    return SampleBuffer(std::move(data));
}

}  // namespace media
