/*
 * Encodes sample buffers and writes them to a movie file. An input scales or resamples what is
 * appended and feeds its encoder, and the writer collects the packets and hands them to one muxer.
 * Inputs are added first, then come startWriting, startSession, the appends and finishWriting. The
 * bytes go to a hidden partial file that is renamed into place at the end and deleted on failure,
 * cancel or destruction. Locks are taken in a fixed order, the input's before the writer's, so the
 * writer must not call a locking input method while holding its own lock.
 */
#include "Platform/Media/AssetWriter.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Media/LibavSupport.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/SampleData.hpp"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {

// One row ties a type identifier to its file extension, its MIME type and the name FFmpeg knows
// the muxer by. Extension and muxer can differ: m4v files are written by the mp4 muxer.
struct UniformType {
    const char* identifier;
    const char* extension;
    const char* mime;
    const char* muxer;
};
constexpr UniformType uniformTypes[] = {
    {"public.mpeg-4", "mp4", "video/mp4", "mp4"},
    {"com.apple.quicktime-movie", "mov", "video/quicktime", "mov"},
    {"com.apple.m4v-video", "m4v", "video/x-m4v", "mp4"},
};

// Matches the whole identifier, case included. The pointer leads into the constant table, so it
// stays valid and is not to be freed; null means the type is unknown.
const UniformType* findType(const std::string& identifier) {
    for (const auto& type : uniformTypes) {
        if (identifier == type.identifier) return &type;
    }
    return nullptr;
}

struct FifoFreer {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

// Nearest even whole number, at least 2; a side that is not a finite positive number is refused.
std::optional<int> evenSide(double side) {
    if (!std::isfinite(side) || side < 1 || side > 16384) return std::nullopt;
    // Encoding with halved chroma planes needs even sides. 1281 gives 640.5, rounded to 641, so
    // 1282; a side of 1 gives 2.
    return std::max(2, static_cast<int>(std::lround(side / 2)) * 2);
}

// Fine enough to hold common frame lengths as whole ticks: 3000 at 30 frames per second, 3750 at
// 24 and 1500 at 60.
constexpr AVRational videoTimeBase{1, 90000};

}  // namespace

std::optional<std::string> preferredFilenameExtension(const std::string& typeIdentifier) {
    const UniformType* type = findType(typeIdentifier);
    return type ? std::optional<std::string>(type->extension) : std::nullopt;
}

std::optional<std::string> preferredMIMEType(const std::string& typeIdentifier) {
    const UniformType* type = findType(typeIdentifier);
    return type ? std::optional<std::string>(type->mime) : std::nullopt;
}

bool isKnownUniformType(const std::string& typeIdentifier) { return findType(typeIdentifier) != nullptr; }

struct AssetWriter::Muxer {
    libav::Output format;
    // Not empty exactly while there is a file on disk to remove. It is set after the file was
    // created and cleared after the rename or the removal.
    std::filesystem::path partial;
    bool headerWritten = false;
};

// What one input needs to encode. It is used under the input's lock, both when appending and when
// the writer drains or flushes it.
struct AssetWriterInput::Encoder {
    libav::CodecContext context;
    // Owned by the muxer's format, not by the encoder. It dangles once closePartial has run, so it
    // may be read only under the writer's lock while the status is writing.
    AVStream* stream = nullptr;
    libav::Packet packet = libav::makePacket();
    // Video
    SwsContext* scaler = nullptr;
    // Audio
    libav::Resampler resampler;
    // Holds converted samples until there are enough for a frame, because buffers arrive in sizes
    // that need not match the encoder's.
    std::unique_ptr<AVAudioFifo, FifoFreer> fifo;
    int resamplerInputRate = 0;
    std::int64_t nextSample = 0;  // pts of the next audio frame, in samples
    // Set with the first audio buffer, which fixes where the track starts. After that positions
    // come from counting samples.
    bool startKnown = false;
    // Keeps flush from ending the encoder a second time.
    bool drained = false;

    // The scaler is a bare pointer because sws_getCachedContext may free it and return another.
    // Freeing null does nothing.
    ~Encoder() { sws_freeContext(scaler); }
};

// ---------------------------------------------------------------------------------------------
// Inputs

std::shared_ptr<AssetWriterInput> AssetWriterInput::makeVideo(VideoSettings settings) {
    // The media type and the settings are set together here: openVideo and append read the video
    // settings of a video input without checking that they exist.
    auto input = std::make_shared<AssetWriterInput>(MediaType::video);
    input->videoSettings_ = std::move(settings);
    return input;
}

std::shared_ptr<AssetWriterInput> AssetWriterInput::makeAudio(AudioSettings settings) {
    auto input = std::make_shared<AssetWriterInput>(MediaType::audio);
    input->audioSettings_ = std::move(settings);
    return input;
}

AssetWriterInput::AssetWriterInput(MediaType mediaType) : mediaType_(mediaType) {}
AssetWriterInput::~AssetWriterInput() = default;

bool AssetWriterInput::isReadyForMoreMediaData() const {
    auto writer = writer_.lock();
    // The writer's lock is taken inside this one, by isWriting. append and markAsFinished nest
    // them the same way, and the opposite order elsewhere could deadlock.
    std::lock_guard guard(lock_);
    return writer && !finished_ && writer->isWriting();
}

void AssetWriterInput::requestMediaDataWhenReady(const std::shared_ptr<foundation::DispatchQueue>& queue,
                                                 std::function<void()> block) {
    {
        // A new request replaces the block and queue of an earlier one.
        std::lock_guard guard(lock_);
        requestQueue_ = queue;
        requestBlock_ = std::move(block);
    }
    scheduleRequest();
}

// Puts one call of the block on the queue, and that call schedules the next. Other work on the
// queue can therefore run in between. A request that runs before startWriting has succeeded gets a
// single call and is then dropped.
void AssetWriterInput::scheduleRequest() {
    std::shared_ptr<foundation::DispatchQueue> queue;
    {
        std::lock_guard guard(lock_);
        queue = requestQueue_;
    }
    if (!queue) return;
    // The request holds the input until it stops asking. A block is called once more after the writer
    // stops writing, so that it can see the writer's status, and never after the input is finished.
    queue->async([self = sharedAs<AssetWriterInput>()] {
        // Copied under the lock and called outside it: the block is expected to call append, which
        // takes the same lock and would deadlock.
        std::function<void()> block;
        {
            std::lock_guard guard(self->lock_);
            if (!self->finished_) block = self->requestBlock_;
        }
        if (block) block();
        if (block && self->isReadyForMoreMediaData()) {
            self->scheduleRequest();
        } else {
            std::lock_guard guard(self->lock_);
            // Letting go of the block also frees what it captured. If it captured the input, the
            // two would otherwise keep each other alive.
            self->requestBlock_ = nullptr;
            self->requestQueue_ = nullptr;
        }
    });
}

// Encodes one buffer before returning. False means nothing was taken, or that the writer failed or
// was cancelled on the way; the writer's status tells which. The input's lock is held throughout,
// so appends to one input run one after another, while the other input can encode at the same
// time.
bool AssetWriterInput::append(const SampleBuffer& buffer) {
    auto writer = writer_.lock();
    if (!writer || !writer->isWriting()) return false;
    std::lock_guard guard(lock_);
    if (finished_ || !encoder_ || !buffer.isValid() || buffer.mediaType() != mediaType_) return false;
    Encoder& encoder = *encoder_;
    AVCodecContext* context = encoder.context.get();
    auto& data = *buffer.data();

    // Collects the packets after each frame. An encoder whose output is not taken away would
    // refuse the next frame.
    auto send = [&](AVFrame* frame) -> bool {
        int status = avcodec_send_frame(context, frame);
        if (status < 0) {
            writer->fail("Encoding failed: " + libav::errorText(status));
            return false;
        }
        return writer->drain(*this);
    };

    if (mediaType_ == MediaType::video) {
        libav::Frame source = libav::makeFrame();
        {
            std::lock_guard dataGuard(data.lock);
            if (!data.frame) return false;
            // A new reference to the same pixels: cropping below changes this frame's fields and
            // leaves the caller's buffer as it was. The data lock can then be released before the
            // slow scaling.
            if (av_frame_ref(source.get(), data.frame.get()) < 0) throw std::bad_alloc();
        }
        Time time = data.presentationTime;
        if (!time.isNumeric()) return false;
        // Aspect fill: cut the source to the output's proportions around its middle, then scale.
        if (videoSettings_->scalingMode == ScalingMode::resizeAspectFill) {
            // The larger ratio makes the picture cover the output. From 1920x1080 to 1078x1080 the
            // ratios are about 0.56 and 1, so 1078 columns are kept and 842 cut.
            double scale = std::max(static_cast<double>(context->width) / source->width,
                                    static_cast<double>(context->height) / source->height);
            int keptWidth = std::clamp(static_cast<int>(std::lround(context->width / scale)), 1, source->width);
            int keptHeight = std::clamp(static_cast<int>(std::lround(context->height / scale)), 1, source->height);
            // The left and top cuts are made even, so that they fall on whole chroma samples. Half
            // of 842 is 421, which becomes 420 on the left; the right takes the remaining 422, so
            // the kept width is still exact.
            source->crop_left = static_cast<std::size_t>((source->width - keptWidth) / 2) & ~std::size_t{1};
            source->crop_right = static_cast<std::size_t>(source->width - keptWidth) - source->crop_left;
            source->crop_top = static_cast<std::size_t>((source->height - keptHeight) / 2) & ~std::size_t{1};
            source->crop_bottom = static_cast<std::size_t>(source->height - keptHeight) - source->crop_top;
            // Without this flag FFmpeg may cut less on the left to keep its pointers aligned, and
            // the picture would sit off centre.
            av_frame_apply_cropping(source.get(), AV_FRAME_CROP_UNALIGNED);
        }
        // Returns the same scaler while sizes and formats match and replaces it when they change,
        // so a track may switch frame size midway. The result must be stored even when null, as
        // the old scaler is gone by then.
        encoder.scaler = sws_getCachedContext(encoder.scaler, source->width, source->height,
                                              static_cast<AVPixelFormat>(source->format), context->width, context->height,
                                              context->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!encoder.scaler) {
            writer->fail("Unsupported frame format");
            return false;
        }
        libav::Frame frame = libav::makeFrame();
        frame->format = context->pix_fmt;
        frame->width = context->width;
        frame->height = context->height;
        if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
        sws_scale(encoder.scaler, source->data, source->linesize, 0, source->height, frame->data, frame->linesize);
        Time offset = writer->sessionStart_;
        // Moves source time to file time. With the session starting at 5 s, a frame at 5.5 s lands
        // at 0.5 s, which is pts 45000.
        double seconds = time.seconds() - (offset.isNumeric() ? offset.seconds() : 0.0);
        frame->pts = static_cast<std::int64_t>(std::llround(seconds * videoTimeBase.den));
        return send(frame.get());
    }

    // Audio: resample to the encoder's rate and planar format, then cut into the encoder's frames.
    int sourceRate = data.sampleRate;
    {
        std::lock_guard dataGuard(data.lock);
        if (!data.frame) return false;
        // Made with the first buffer, since only that tells the source's rate. The layout and
        // format are fixed: interleaved float stereo, as the reader's audio outputs deliver it.
        if (!encoder.resampler || encoder.resamplerInputRate != sourceRate) {
            if (encoder.resampler) return false;  // a change of rate mid-track is not supported
            AVChannelLayout stereo;
            av_channel_layout_default(&stereo, 2);
            SwrContext* raw = nullptr;
            int made = swr_alloc_set_opts2(&raw, &context->ch_layout, context->sample_fmt, context->sample_rate, &stereo,
                                           AV_SAMPLE_FMT_FLT, sourceRate, 0, nullptr);
            encoder.resampler.reset(raw);
            if (made < 0 || swr_init(raw) < 0) {
                writer->fail("Cannot resample the audio");
                return false;
            }
            encoder.resamplerInputRate = sourceRate;
        }
        if (!encoder.startKnown) {
            Time offset = writer->sessionStart_;
            double seconds = data.presentationTime.isNumeric()
                                 ? data.presentationTime.seconds() - (offset.isNumeric() ? offset.seconds() : 0.0)
                                 : 0.0;
            // A first buffer at 5.1 s in a session from 5 s starts at sample 4410 for 44100 Hz.
            // Sound from before the session is placed at zero, as the track cannot start earlier.
            encoder.nextSample = std::max<std::int64_t>(0, std::llround(seconds * context->sample_rate));
            encoder.startKnown = true;
        }
        const AVFrame* pcm = data.frame.get();
        int room = swr_get_out_samples(encoder.resampler.get(), pcm->nb_samples);
        libav::Frame converted = libav::makeFrame();
        converted->format = context->sample_fmt;
        converted->sample_rate = context->sample_rate;
        av_channel_layout_copy(&converted->ch_layout, &context->ch_layout);
        // A frame of zero samples cannot be allocated, so at least one is asked for; the count
        // returned below says how many are real.
        converted->nb_samples = std::max(room, 1);
        if (av_frame_get_buffer(converted.get(), 0) < 0) throw std::bad_alloc();
        int count = swr_convert(encoder.resampler.get(), converted->data, converted->nb_samples,
                                const_cast<const std::uint8_t**>(pcm->data), pcm->nb_samples);
        if (count < 0) {
            writer->fail("Cannot resample the audio");
            return false;
        }
        // The count may be zero while the resampler is still filling up. The fifo grows by itself,
        // so a short write means memory ran out.
        if (count > 0 && av_audio_fifo_write(encoder.fifo.get(), reinterpret_cast<void**>(converted->data), count) < count) {
            throw std::bad_alloc();
        }
    }
    // Called after the data lock is released: the samples are in the fifo by now, and the caller's
    // buffer is no longer needed.
    return writer->encodeAudio(*this, false);
}

// Ends the track; a second call does nothing. Holding the input's lock over the flush keeps an
// append on another thread from sending frames to an encoder that is being ended.
void AssetWriterInput::markAsFinished() {
    auto writer = writer_.lock();
    std::lock_guard guard(lock_);
    if (finished_) return;
    finished_ = true;
    if (writer && writer->isWriting() && encoder_) writer->flush(*this);
}

// ---------------------------------------------------------------------------------------------
// Writer

std::shared_ptr<AssetWriter> AssetWriter::make(const foundation::URL& url, const std::string& fileType) {
    if (!url.isFileURL()) throw MediaError(MediaError::Kind::invalidArgument, "The output must be a file URL");
    if (!findType(fileType)) throw MediaError(MediaError::Kind::invalidArgument, "Unknown file type " + fileType);
    std::error_code error;
    // Refused up front, because the rename at the end would replace an existing file.
    if (std::filesystem::exists(url.path(), error)) {
        throw MediaError(MediaError::Kind::invalidArgument, "A file exists at " + url.path());
    }
    return std::make_shared<AssetWriter>(url, fileType);
}

AssetWriter::AssetWriter(foundation::URL url, std::string fileType) : url_(std::move(url)), fileType_(std::move(fileType)) {}

AssetWriter::~AssetWriter() {
    // A writer dropped before it finished leaves no partial file.
    if (muxer_ && !muxer_->partial.empty()) {
        muxer_->format.reset();
        std::error_code ignored;
        std::filesystem::remove(muxer_->partial, ignored);
    }
}

bool AssetWriter::canAddInput(const AssetWriterInput& input) const {
    std::lock_guard guard(lock_);
    if (status_ != Status::unknown || !input.writer_.expired()) return false;
    // At most one input of each media type, so a file has one video and one audio track at most.
    return std::none_of(inputs_.begin(), inputs_.end(),
                        [&](const auto& other) { return other->mediaType() == input.mediaType(); });
}

void AssetWriter::addInput(const std::shared_ptr<AssetWriterInput>& input) {
    if (!canAddInput(*input)) throw MediaError(MediaError::Kind::invalidArgument, "The writer cannot add this input");
    // Taken only now, because canAddInput locks the same mutex.
    std::lock_guard guard(lock_);
    // Weak, since the writer owns its inputs and a strong reference back would form a cycle. An
    // input whose writer is gone refuses each append.
    input->writer_ = weakAs<AssetWriter>();
    inputs_.push_back(input);
}

std::vector<std::shared_ptr<AssetWriterInput>> AssetWriter::inputs() const {
    std::lock_guard guard(lock_);
    return inputs_;
}

// Takes the writer's lock, so code that already holds it reads status_ directly instead.
bool AssetWriter::isWriting() const {
    std::lock_guard guard(lock_);
    return status_ == Status::writing;
}

AssetWriter::Status AssetWriter::status() const {
    std::lock_guard guard(lock_);
    return status_;
}

std::optional<std::string> AssetWriter::error() const {
    std::lock_guard guard(lock_);
    return error_;
}

// For callers that do not hold the lock. The first final status stands, so an error that follows a
// cancel does not hide the cancel. The partial file is removed at once.
void AssetWriter::fail(const std::string& why) {
    std::lock_guard guard(lock_);
    if (status_ != Status::writing && status_ != Status::unknown) return;
    status_ = Status::failed;
    error_ = why;
    closePartial();
}

// Call with the lock held, after the status has left writing. Releasing the format also frees the
// streams the encoders point to, and the status is what keeps drain from touching them. Calling it
// again is harmless, because the path is cleared.
void AssetWriter::closePartial() {
    if (!muxer_) return;
    muxer_->format.reset();
    std::error_code ignored;
    if (!muxer_->partial.empty()) std::filesystem::remove(muxer_->partial, ignored);
    muxer_->partial.clear();
}

// Builds everything in a local muxer and publishes it together with the new status at the end.
// Until then append finds the writer not writing and refuses.
bool AssetWriter::startWriting() {
    libav::prepare();
    {
        std::lock_guard guard(lock_);
        if (status_ != Status::unknown) return false;
    }
    const UniformType* type = findType(fileType_);
    std::filesystem::path target(url_.path());
    // For clip.mp4 this is .clip.mp4.partial in the same folder, which keeps the final rename
    // within one file system and spares a copy.
    std::filesystem::path partial = target.parent_path() / ("." + target.filename().string() + ".partial");
    auto muxer = std::make_unique<Muxer>();
    try {
        AVFormatContext* raw = nullptr;
        // The muxer is named outright, since FFmpeg could not tell it from the ending .partial.
        if (avformat_alloc_output_context2(&raw, nullptr, type->muxer, partial.c_str()) < 0 || !raw) {
            throw MediaError(MediaError::Kind::encodingFailed, "No muxer for " + fileType_);
        }
        muxer->format.reset(raw);
        // Each encoder adds its stream to the format, and this must be done before the header is
        // written, which fixes the list of tracks.
        for (const auto& input : inputs_) {
            auto encoder = std::make_unique<AssetWriterInput::Encoder>();
            if (input->mediaType() == MediaType::video) {
                input->openVideo(raw, *encoder);
            } else {
                input->openAudio(raw, *encoder);
            }
            input->encoder_ = std::move(encoder);
        }
        // Opened after the encoders, so refused settings leave no file behind.
        if (int status = avio_open(&raw->pb, partial.c_str(), AVIO_FLAG_WRITE); status < 0) {
            throw MediaError(MediaError::Kind::encodingFailed, "Cannot create the file: " + libav::errorText(status));
        }
        // Set only once the file exists: after a failed open there is nothing for closePartial to
        // remove.
        muxer->partial = partial;
        AVDictionary* options = nullptr;
        // Has the trailer step move the index to the front of the file, so playback can begin
        // before the whole file has arrived.
        av_dict_set(&options, "movflags", "+faststart", 0);
        // Each track's samples in runs of half a second, as a phone's writer lays them out: sample by
        // sample, the chunk tables took as many bytes as a small clip's picture.
        av_dict_set(&options, "chunk_duration", "500000", 0);
        int status = avformat_write_header(raw, &options);
        // Freed before the status is checked, so that the throw below does not leak it.
        av_dict_free(&options);
        if (status < 0) throw MediaError(MediaError::Kind::encodingFailed, "Cannot write the header: " + libav::errorText(status));
        muxer->headerWritten = true;
    } catch (const MediaError& error) {
        std::lock_guard guard(lock_);
        // Published in spite of the failure, because closePartial works on the member.
        muxer_ = std::move(muxer);
        status_ = Status::failed;
        error_ = error.localizedDescription();
        closePartial();
        return false;
    }
    std::lock_guard guard(lock_);
    muxer_ = std::move(muxer);
    status_ = Status::writing;
    return true;
}

// Names the source time that becomes zero in the file; one that is not numeric counts as zero.
// Call it before the first append, as the audio position is worked out once, from the first
// buffer.
void AssetWriter::startSession(Time sourceTime) {
    std::lock_guard guard(lock_);
    sessionStart_ = sourceTime;
}

// Moves finished packets from an input's encoder to the muxer. True means the encoder has nothing
// more for now, either wanting input or being fully flushed. The caller holds the input's lock,
// which guards the encoder and its packet.
bool AssetWriter::drain(AssetWriterInput& input) {
    AssetWriterInput::Encoder& encoder = *input.encoder_;
    for (;;) {
        int status = avcodec_receive_packet(encoder.context.get(), encoder.packet.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) {
            fail("Encoding failed: " + libav::errorText(status));
            return false;
        }
        // Taken for each packet and not around the encoding, so a cancel or a status query does
        // not wait for the encoder.
        std::lock_guard guard(lock_);
        // The stream belongs to the muxer, which a cancel frees: read it only while writing, under the lock.
        if (status_ != Status::writing || !muxer_->format) {
            av_packet_unref(encoder.packet.get());
            return false;
        }
        // Writing the header may have given the stream another time base. In one of 1/30000, 3000
        // ticks of 1/90000 become 1000.
        av_packet_rescale_ts(encoder.packet.get(), encoder.context->time_base, encoder.stream->time_base);
        encoder.packet->stream_index = encoder.stream->index;
        // The muxer interleaves the two inputs' packets by time, in the half-second runs set above.
        if (int written = av_interleaved_write_frame(muxer_->format.get(), encoder.packet.get()); written < 0) {
            // Set directly, since fail would lock the mutex that is already held.
            status_ = Status::failed;
            error_ = "Writing failed: " + libav::errorText(written);
            closePartial();
            return false;
        }
    }
}

// Cuts the fifo into frames of the encoder's size. With 2500 samples and a size of 1024, two
// frames go out and 452 samples wait; with final set they go out as a short last frame. Short
// frames are allowed only at the end of the stream.
bool AssetWriter::encodeAudio(AssetWriterInput& input, bool final) {
    AssetWriterInput::Encoder& encoder = *input.encoder_;
    AVCodecContext* context = encoder.context.get();
    // An encoder that takes any number of samples reports zero here.
    const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    while (av_audio_fifo_size(encoder.fifo.get()) >= frameSize || (final && av_audio_fifo_size(encoder.fifo.get()) > 0)) {
        // A fresh frame each time, because the encoder may keep a reference to the one it was
        // given.
        libav::Frame frame = libav::makeFrame();
        frame->nb_samples = std::min(frameSize, av_audio_fifo_size(encoder.fifo.get()));
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
        av_audio_fifo_read(encoder.fifo.get(), reinterpret_cast<void**>(frame->data), frame->nb_samples);
        frame->pts = encoder.nextSample;
        // Timestamps follow from the sample count: 0, 1024, 2048 and so on from the start. They
        // join without gaps or overlaps, whatever rounding the buffers' own times carry.
        encoder.nextSample += frame->nb_samples;
        if (int status = avcodec_send_frame(context, frame.get()); status < 0) {
            fail("Encoding failed: " + libav::errorText(status));
            return false;
        }
        if (!drain(input)) return false;
    }
    return true;
}

// Ends one encoder in the order the data flows: resampler, fifo, encoder, muxer. Ending the
// encoder earlier would lose the samples still waiting before it. Runs under the input's lock,
// from markAsFinished.
void AssetWriter::flush(AssetWriterInput& input) {
    AssetWriterInput::Encoder& encoder = *input.encoder_;
    if (encoder.drained) return;
    encoder.drained = true;
    // Without a resampler no audio was ever appended, so there is nothing to collect.
    if (input.mediaType() == MediaType::audio && encoder.resampler) {
        // What the resampler still holds, then the last short frame.
        libav::Frame rest = libav::makeFrame();
        rest->format = encoder.context->sample_fmt;
        rest->sample_rate = encoder.context->sample_rate;
        av_channel_layout_copy(&rest->ch_layout, &encoder.context->ch_layout);
        rest->nb_samples = std::max(1, swr_get_out_samples(encoder.resampler.get(), 0));
        if (av_frame_get_buffer(rest.get(), 0) < 0) throw std::bad_alloc();
        // Null input asks the resampler for the samples its filter is still holding back.
        int count = swr_convert(encoder.resampler.get(), rest->data, rest->nb_samples, nullptr, 0);
        if (count > 0) av_audio_fifo_write(encoder.fifo.get(), reinterpret_cast<void**>(rest->data), count);
        if (!encodeAudio(input, true)) return;
    }
    // A null frame tells the encoder that the input is over. The drain below then gets the packets
    // it kept for reordering and look-ahead.
    if (int status = avcodec_send_frame(encoder.context.get(), nullptr); status < 0 && status != AVERROR_EOF) {
        fail("Encoding failed: " + libav::errorText(status));
        return;
    }
    drain(input);
}

// Returns at once and finishes on a background queue, which keeps the writer alive until it is
// done. The completion runs after a failure or a cancel too, so it has to look at the status.
void AssetWriter::finishWriting(std::function<void()> completion) {
    auto self = sharedAs<AssetWriter>();
    foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)->async([self, completion = std::move(completion)] {
        if (self->isWriting()) {
            // Flushes the inputs the caller did not finish, since the trailer must come after the
            // last packet. This is done without the writer's lock: markAsFinished takes the
            // input's lock first and then the writer's.
            for (const auto& input : self->inputs_) input->markAsFinished();
        }
        {
            // Held from the trailer to the rename, so a cancel cannot free the muxer in between.
            // It either comes before and wins, or finds the file complete.
            std::lock_guard guard(self->lock_);
            if (self->status_ == Status::writing) {
                AVFormatContext* format = self->muxer_->format.get();
                int status = av_write_trailer(format);
                // Closing writes out what is still buffered, so its error counts as a failed
                // write. It has to succeed before the rename, so that the final path never names a
                // file with its end missing.
                if (status >= 0 && format->pb) status = avio_closep(&format->pb);
                std::error_code error;
                if (status >= 0) {
                    std::filesystem::rename(self->muxer_->partial, self->url_.path(), error);
                }
                if (status < 0 || error) {
                    self->status_ = Status::failed;
                    self->error_ = status < 0 ? "Cannot finish the file: " + libav::errorText(status)
                                              : "Cannot move the file into place: " + error.message();
                    self->closePartial();
                } else {
                    // Tells the destructor that there is nothing left to delete.
                    self->muxer_->partial.clear();
                    self->muxer_->format.reset();
                    self->status_ = Status::completed;
                }
            }
        }
        // Called after the lock is released, so that it can ask for the status or the error.
        if (completion) completion();
    });
}

// Stops an append on another thread at its next packet, when drain sees the new status. A file
// that is already complete is kept.
void AssetWriter::cancelWriting() {
    std::lock_guard guard(lock_);
    if (status_ != Status::writing && status_ != Status::unknown) return;
    status_ = Status::cancelled;
    closePartial();
}

// ---------------------------------------------------------------------------------------------
// Encoders

void AssetWriterInput::openVideo(AVFormatContext* format, Encoder& encoder) {
    // Checks the settings, opens the encoder and only then adds the stream, because the stream's
    // parameters include headers that opening produces.
    const VideoSettings& settings = *videoSettings_;
    const bool hevc = settings.codec == VideoCodecHEVC;
    if (settings.codec != VideoCodecH264 && !hevc) {
        throw MediaError(MediaError::Kind::encodingFailed, "Unsupported video codec \"" + settings.codec + "\"");
    }
    auto width = evenSide(settings.width), height = evenSide(settings.height);
    if (!width || !height) throw MediaError(MediaError::Kind::encodingFailed, "Unsupported output size");
    const VideoCompressionProperties& properties = settings.compressionProperties;
    // Zero is allowed and means that no rate is set, which leaves the choice to the encoder.
    if (properties.averageBitRate && (!std::isfinite(*properties.averageBitRate) || *properties.averageBitRate < 0)) {
        throw MediaError(MediaError::Kind::encodingFailed, "Unsupported bit rate");
    }
    const AVCodec* codec = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (!codec) throw MediaError(MediaError::Kind::encodingFailed, "Encoder missing from this FFmpeg build");
    encoder.context.reset(avcodec_alloc_context3(codec));
    if (!encoder.context) throw std::bad_alloc();
    AVCodecContext* c = encoder.context.get();
    c->width = *width;
    c->height = *height;
    c->time_base = videoTimeBase;
    if (properties.expectedSourceFrameRate && *properties.expectedSourceFrameRate > 0 &&
        std::isfinite(*properties.expectedSourceFrameRate)) {
        // Turned into a fraction: 29.97 becomes 2997/100. It is a hint to the encoder; the frames'
        // real times come from their pts.
        c->framerate = av_d2q(*properties.expectedSourceFrameRate, 100000);
    }
    c->pix_fmt = hevc ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    if (properties.averageBitRate && *properties.averageBitRate > 0) {
        // The average is a promise over the file, as a phone's encoder keeps it: without a rate buffer
        // the encoder's estimate overshoots on short or flat clips (key frames cost what they cost).
        c->bit_rate = static_cast<std::int64_t>(*properties.averageBitRate);
        c->rc_max_rate = c->bit_rate;
        // One second's worth of bits: 5000000 for a rate of 5 Mbit/s. The field is an int, hence
        // the limit.
        c->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(c->bit_rate, INT32_MAX));
    }
    if (properties.maxKeyFrameInterval && *properties.maxKeyFrameInterval > 0) c->gop_size = *properties.maxKeyFrameInterval;
    // Formats such as MP4 keep the codec's parameter sets in the file header instead of repeating
    // them in the stream. The flag takes effect only if set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (hevc) {
        av_dict_set(&options, "x265-params", "log-level=none", 0);
        if (properties.profileLevel == ProfileLevelHEVCMain10Auto) av_dict_set(&options, "profile", "main10", 0);
    } else {
        if (properties.profileLevel == ProfileLevelH264HighAuto) av_dict_set(&options, "profile", "high", 0);
        if (properties.h264EntropyMode == H264EntropyModeCABAC) av_dict_set(&options, "coder", "cabac", 0);
    }
    int status = avcodec_open2(c, codec, &options);
    // Opening removes the options it used; what is left is freed whether it succeeded or not.
    av_dict_free(&options);
    if (status < 0) throw MediaError(MediaError::Kind::encodingFailed, "The encoder refused the settings: " + libav::errorText(status));
    encoder.stream = avformat_new_stream(format, nullptr);
    if (!encoder.stream) throw std::bad_alloc();
    if (avcodec_parameters_from_context(encoder.stream->codecpar, c) < 0) throw std::bad_alloc();
    encoder.stream->time_base = c->time_base;
    if (c->framerate.num > 0) encoder.stream->avg_frame_rate = c->framerate;
    // The code is 'hvc1', which says that the parameter sets are in the sample description, in
    // keeping with the global header above.
    if (hevc) encoder.stream->codecpar->codec_tag = libav::codecTag(0x68766331);
    // The pixels stay as they are: the turn is recorded on the stream for players to apply. It has
    // to be there before the header is written.
    if (!transform.isIdentity()) libav::setDisplayTransform(encoder.stream, transform);
}

void AssetWriterInput::openAudio(AVFormatContext* format, Encoder& encoder) {
    // Checks the settings, opens the AAC encoder, adds the stream and makes the fifo that append
    // fills. Opening also settles the frame size that encodeAudio cuts to.
    const AudioSettings& settings = *audioSettings_;
    if (settings.formatID != AudioFormatMPEG4AAC) throw MediaError(MediaError::Kind::encodingFailed, "Unsupported audio format");
    if (settings.numberOfChannels != 2) throw MediaError(MediaError::Kind::encodingFailed, "Only stereo audio is written");
    if (settings.sampleRate < 8000 || settings.sampleRate > 192000 || !std::isfinite(settings.encoderBitRate) ||
        settings.encoderBitRate <= 0) {
        throw MediaError(MediaError::Kind::encodingFailed, "Unsupported audio settings");
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) throw MediaError(MediaError::Kind::encodingFailed, "Encoder missing from this FFmpeg build");
    encoder.context.reset(avcodec_alloc_context3(codec));
    if (!encoder.context) throw std::bad_alloc();
    AVCodecContext* c = encoder.context.get();
    // Planar float is what FFmpeg's own AAC encoder accepts, so append converts the interleaved
    // samples to it.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = settings.sampleRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = static_cast<std::int64_t>(settings.encoderBitRate);
    // One tick is one sample, which lets encodeAudio use its running sample count as the pts.
    c->time_base = {1, settings.sampleRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int status = avcodec_open2(c, codec, nullptr); status < 0) {
        throw MediaError(MediaError::Kind::encodingFailed, "The encoder refused the settings: " + libav::errorText(status));
    }
    encoder.stream = avformat_new_stream(format, nullptr);
    if (!encoder.stream) throw std::bad_alloc();
    if (avcodec_parameters_from_context(encoder.stream->codecpar, c) < 0) throw std::bad_alloc();
    encoder.stream->time_base = c->time_base;
    // 4096 samples is just the starting size, as writing more makes the fifo grow.
    encoder.fifo.reset(av_audio_fifo_alloc(c->sample_fmt, 2, 4096));
    if (!encoder.fifo) throw std::bad_alloc();
}

}  // namespace media
