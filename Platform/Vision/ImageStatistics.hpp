#pragma once

#include <array>
#include <cstdint>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace vision {

// Per-channel statistics (R, G, B, A) of values read as 0...1.
struct MeanAndVariance {
    std::array<float, 4> mean{};
    std::array<float, 4> variance{};  // population variance

    // As two unorm8 pixels, the mean first, then the variance: R G B A R G B A.
    std::array<std::uint8_t, 8> unorm8() const;

    bool operator==(const MeanAndVariance&) const = default;
};

// Plain image statistics on RGBA buffers, for sharpness scores. Every function is pure and thread-safe;
// an empty or inconsistent buffer gives an empty buffer or zero statistics.
class ImageStatistics {
public:
    // The 3x3 Laplacian [0 1 0; 1 -4 1; 0 1 0] of every channel, clamped to 0...255; pixels outside the
    // image read as zero.
    static imaging::PixelBuffer laplacian(const imaging::PixelBuffer& source);

    static MeanAndVariance meanAndVariance(const imaging::PixelBuffer& source);

    // meanAndVariance(laplacian(source)), in one pass without the intermediate buffer.
    static MeanAndVariance laplacianStatistics(const imaging::PixelBuffer& source);

    // The variance of the Laplacian averaged over R, G and B: larger for sharper images.
    static float laplacianVariance(const imaging::PixelBuffer& source);

    // The image drawn opaque (transparency over black) into a new buffer whose size is the point size
    // truncated to whole pixels; the image fills the rectangle of the unrounded size from the top-left
    // corner, so a fractional last row or column is cut off. Non-positive sizes give an empty buffer.
    static imaging::PixelBuffer draw(const imaging::PixelBuffer& image, double pointWidth, double pointHeight);
};

}  // namespace vision
