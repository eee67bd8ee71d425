#pragma once

// Private to the media layer's sources: what a sample buffer holds.

#include <atomic>
#include <mutex>

#include "Platform/Media/LibavSupport.hpp"
#include "Platform/Media/SampleBuffer.hpp"

namespace media::detail {

struct SampleData {
    MediaType mediaType = MediaType::video;
    Time presentationTime;
    Time duration;
    // Video: the decoder's frame; audio: interleaved float stereo at `sampleRate`.
    libav::Frame frame;
    int sampleRate = 0;
    std::atomic<bool> valid{true};
    std::mutex lock;  // guards frame against invalidate() from another thread
};

}  // namespace media::detail
