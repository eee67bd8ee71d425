#pragma once

#include <memory>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Media/AssetTrack.hpp"
#include "Platform/Media/Time.hpp"

namespace media {

namespace detail {
struct SampleData;
}

// One decoded piece of a track, as a reader output hands it out: a video frame or a run of audio
// samples. Copies share the data. A video frame keeps its decoded planes and makes its pixels only
// when they are asked for, so a frame passed straight to a writer is never converted twice.
class SampleBuffer {
public:
    SampleBuffer() = default;
    explicit SampleBuffer(std::shared_ptr<detail::SampleData> data);

    // False for a default buffer and after invalidate().
    bool isValid() const;
    // Drops the data now (every copy sees it invalid).
    void invalidate();

    MediaType mediaType() const;
    Time presentationTime() const;
    Time duration() const;
    // A buffer of the same data shown at another time (the data is shared, not copied); an invalid
    // buffer gives an invalid one.
    SampleBuffer withPresentationTime(Time time) const;

    // Video: the frame's pixels in the output's format (32BGRA: bytes B, G, R, A per pixel), top row first.
    imaging::PixelBuffer pixels() const;
    // Audio: samples per channel, and the samples as interleaved 32-bit floats (two channels).
    int sampleCount() const;
    std::vector<float> samples() const;

    const std::shared_ptr<detail::SampleData>& data() const { return data_; }

private:
    std::shared_ptr<detail::SampleData> data_;
};

}  // namespace media
