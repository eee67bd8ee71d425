#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace vision {

// Box-filter resampling: every destination pixel is the area-weighted mean of the source pixels it
// covers. Exact for shrinking (what the analyses do) and plain for enlarging.
class AreaResampler {
public:
    // Destination pixel i along an axis covers source [i * sourcePerDestination, (i + 1) * sourcePerDestination),
    // clipped to the source.
    AreaResampler(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight,
                  double sourcePerDestinationX, double sourcePerDestinationY);

    int destinationWidth() const { return x_.length; }
    int destinationHeight() const { return y_.length; }

    // Colour planes R, G, B in 0...1, premultiplied by alpha (so transparency reads as black), each
    // destinationWidth * destinationHeight floats.
    void resampleRGB(const imaging::PixelBuffer& source, float* red, float* green, float* blue) const;
    // RGBA, 8 bits, straight alpha like the source (the mean is taken premultiplied, so a transparent
    // pixel lends no colour). The codec's small decodes use it.
    imaging::PixelBuffer resampleRGBA(const imaging::PixelBuffer& source) const;

private:
    struct Axis {
        int length = 0;
        std::vector<int> first;
        std::vector<int> count;
        std::vector<int> offset;
        std::vector<float> weights;
        std::vector<std::uint16_t> fixedWeights;  // the same in units of 2^-fixedBits, summing to exactly 1
    };
    static constexpr int fixedBits = 15;
    static Axis makeAxis(int sourceLength, int destinationLength, double sourcePerDestination);
    template <int Channels, class Premultiply, class Emit>
    void resample(const imaging::PixelBuffer& source, Premultiply premultiply, Emit emit) const;
    void resampleOpaque(const imaging::PixelBuffer& source, imaging::PixelBuffer& result) const;

    int sourceWidth_;
    int sourceHeight_;
    Axis x_;
    Axis y_;
};

}  // namespace vision
