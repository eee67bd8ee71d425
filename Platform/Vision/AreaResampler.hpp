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

    // True when an opaque source can be taken row by row (OpaqueRows): at most 16 source pixels per
    // destination pixel along each axis.
    bool takesOpaqueRows() const;

    // An opaque source fed row by row, top first (a decoder's output), resampled exactly as
    // resampleRGBA resamples it whole, holding only the few rows the next destination row covers.
    // Everything is allocated when it is made: `next` and `wrote` neither allocate nor throw.
    class OpaqueRows {
    public:
        explicit OpaqueRows(const AreaResampler& resampler);
        // Where the next rows go: fills `rows` with up to `most` row pointers; returns how many.
        int next(std::uint8_t** rows, int most);
        // The first `count` of them were written: makes every destination row they complete.
        void wrote(int count);
        // The destination, once every source row was written.
        imaging::PixelBuffer take() { return std::move(result_); }

    private:
        const AreaResampler& resampler_;
        std::size_t rowBytes_;
        int ringRows_;
        std::vector<std::uint8_t> ring_;
        std::vector<std::uint32_t> column_;
        std::vector<std::uint16_t> narrowed_;
        imaging::PixelBuffer result_;
        int written_ = 0;
        int nextDestination_ = 0;
    };

private:
    struct Axis {
        int length = 0;
        std::vector<int> first;
        std::vector<int> count;
        std::vector<int> offset;
        std::vector<float> weights;
        std::vector<std::uint16_t> fixedWeights;  // the same in units of 2^-fixedBits, summing to exactly 1
        // The fixed weights again, `taps` for every destination pixel (zeros around its own), starting at
        // `tapsFirst` (within the source): the same sums in loops of one length.
        int taps = 0;
        std::vector<int> tapsFirst;
        std::vector<std::uint16_t> tapWeights;
    };
    static constexpr int fixedBits = 15;
    static Axis makeAxis(int sourceLength, int destinationLength, double sourcePerDestination);
    template <int Channels, class Premultiply, class Emit>
    void resample(const imaging::PixelBuffer& source, Premultiply premultiply, Emit emit) const;
    void resampleOpaque(const imaging::PixelBuffer& source, imaging::PixelBuffer& result) const;
    void opaqueRow(int j, const std::uint8_t* const* rows, std::uint32_t* column, std::uint16_t* narrowed,
                   std::uint8_t* out) const;

    int sourceWidth_;
    int sourceHeight_;
    Axis x_;
    Axis y_;
};

}  // namespace vision
