/*
 * Gives access to one decoded frame or run of audio held in a shared SampleData. Invalidation
 * drops the frame under the data's lock, and the methods that read the frame take the same lock,
 * so it can't vanish in the middle of a conversion. Type and times are read without the lock, as
 * invalidate leaves them alone. Pixels are converted anew on each call.
 */
#include "Platform/Media/SampleBuffer.hpp"

#include <new>

#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/SampleData.hpp"

namespace media {

SampleBuffer::SampleBuffer(std::shared_ptr<detail::SampleData> data) : data_(std::move(data)) {}

bool SampleBuffer::isValid() const { return data_ && data_->valid.load(); }

void SampleBuffer::invalidate() {
    // A default buffer has no data, so there is nothing to drop. Type, time and duration stay
    // readable afterwards.
    if (!data_) return;
    std::lock_guard guard(data_->lock);
    data_->valid = false;
    data_->frame.reset();
}

MediaType SampleBuffer::mediaType() const { return data_ ? data_->mediaType : MediaType::video; }
Time SampleBuffer::presentationTime() const { return data_ ? data_->presentationTime : Time::invalid(); }
Time SampleBuffer::duration() const { return data_ ? data_->duration : Time::invalid(); }

SampleBuffer SampleBuffer::withPresentationTime(Time time) const {
    if (!data_) return {};
    // The new buffer gets its own SampleData with its own valid flag, so invalidating either
    // buffer later leaves the other usable.
    auto data = std::make_shared<detail::SampleData>();
    data->mediaType = data_->mediaType;
    data->presentationTime = time;
    data->duration = data_->duration;
    data->sampleRate = data_->sampleRate;
    std::lock_guard guard(data_->lock);
    // Checked under the lock, so invalidate can't drop the frame between this test and the new
    // reference below.
    if (!data_->valid || !data_->frame) return {};
    data->frame = libav::makeFrame();
    if (av_frame_ref(data->frame.get(), data_->frame.get()) < 0) throw std::bad_alloc();
    return SampleBuffer(std::move(data));
}

imaging::PixelBuffer SampleBuffer::pixels() const {
    if (!data_ || data_->mediaType != MediaType::video) return {};
    std::lock_guard guard(data_->lock);
    const AVFrame* frame = data_->frame.get();
    if (!frame || frame->width <= 0 || frame->height <= 0) return {};
    // Source and target sizes are equal, so this changes only the pixel format, not the
    // dimensions.
    libav::Scaler scaler(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                        frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) throw MediaError(MediaError::Kind::decodingFailed, "Unsupported frame format");
    imaging::PixelBuffer image = imaging::PixelBuffer::make(frame->width, frame->height);
    // BGRA is packed into a single plane, so only the first pointer and stride are set; sws_scale
    // takes arrays of four.
    std::uint8_t* planes[4] = {image.bytes.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.stride), 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    return image;
}

int SampleBuffer::sampleCount() const {
    if (!data_ || data_->mediaType != MediaType::audio) return 0;
    std::lock_guard guard(data_->lock);
    return data_->frame ? data_->frame->nb_samples : 0;
}

std::vector<float> SampleBuffer::samples() const {
    if (!data_ || data_->mediaType != MediaType::audio) return {};
    std::lock_guard guard(data_->lock);
    const AVFrame* frame = data_->frame.get();
    if (!frame) return {};
    const auto* from = reinterpret_cast<const float*>(frame->data[0]);
    // Both channels are interleaved in plane 0, so 1024 samples per channel give 2048 floats. The
    // cast comes first so that the product is computed as size_t.
    return std::vector<float>(from, from + static_cast<std::size_t>(frame->nb_samples) * 2);
}

}  // namespace media
