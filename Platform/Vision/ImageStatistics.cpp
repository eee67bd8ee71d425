/*
 * Computes sharpness and colour statistics on four-byte pixels and draws images at a new size.
 * Statistics add up integers row by row and are scaled to 0...1 only at the end. Both Laplacian
 * functions share one row loop: one writes into a result image, the other reuses a single scratch
 * row and adds it up at once. Nothing is kept between calls.
 */
#include "Platform/Vision/ImageStatistics.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Vision/AreaResampler.hpp"

namespace vision {
namespace {

std::uint8_t toUnorm8(float value) {
    // Clamping comes first so that the rounded result fits a byte; 0.5 becomes 127.5 and rounds to
    // 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Sums of values and of squares per channel, exact in integers.
struct Moments {
    std::array<std::uint64_t, 4> sum{};
    // A square is at most 65025, so 64 bits suffice for about 2.8e14 pixels.
    std::array<std::uint64_t, 4> squares{};
    std::uint64_t count = 0;

    MeanAndVariance result() const {
        MeanAndVariance statistics;
        if (count == 0) return statistics;
        for (int c = 0; c < 4; ++c) {
            const double mean = double(sum[c]) / double(count);
            // Mean of the squares minus square of the mean. For the values 0 and 255 that is
            // 32512.5 - 16256.25 = 16256.25, or 0.25 after scaling. Rounding can push a flat
            // channel slightly below zero, hence the max.
            const double variance = std::max(double(squares[c]) / double(count) - mean * mean, 0.0);
            statistics.mean[c] = static_cast<float>(mean / 255.0);
            statistics.variance[c] = static_cast<float>(variance / (255.0 * 255.0));
        }
        return statistics;
    }
};

std::uint8_t clampedLaplacian(int left, int right, int up, int down, int centre) {
    // The raw sum lies in -1020...1020. A pixel brighter than its surroundings goes negative and
    // becomes 0, so only darker pixels leave a response.
    return static_cast<std::uint8_t>(std::clamp(left + right + up + down - 4 * centre, 0, 255));
}

// One row of the Laplacian, clamped, into `out` (4 * width bytes). `above` and `below` are rows of zeros
// outside the image.
void laplacianRow(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, int width,
                  std::uint8_t* out) {
    const int n = width * 4;
    // A single column has no neighbours on either side, and the index n - 8 below would be
    // negative.
    if (width == 1) {
        for (int c = 0; c < 4; ++c) out[c] = clampedLaplacian(0, 0, above[c], below[c], row[c]);
        return;
    }
    // The first and last pixel lack one side neighbour, which reads as zero. At width 2 these are
    // the whole row and the loop after this one does not run.
    for (int c = 0; c < 4; ++c) {
        out[c] = clampedLaplacian(0, row[c + 4], above[c], below[c], row[c]);
        out[n - 4 + c] = clampedLaplacian(row[n - 8 + c], 0, above[n - 4 + c], below[n - 4 + c], row[n - 4 + c]);
    }
    for (int i = 4; i < n - 4; ++i) out[i] = clampedLaplacian(row[i - 4], row[i + 4], above[i], below[i], row[i]);
}

// Writes each row of the Laplacian to `destination(y)` and hands it to `use`.
template <class Destination, class Use>
void forEachLaplacianRow(const imaging::PixelBuffer& source, Destination destination, Use use) {
    // Stands in for the row above the first and below the last; a one-row image uses it for both.
    // The destination must not be the source itself, as the next row still reads the current one
    // unchanged.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(source.width) * 4, 0);
    for (int y = 0; y < source.height; ++y) {
        std::uint8_t* out = destination(y);
        laplacianRow(y > 0 ? source.row(y - 1) : zeros.data(), source.row(y),
                     y + 1 < source.height ? source.row(y + 1) : zeros.data(), source.width, out);
        use(out);
    }
}

void accumulate(const std::uint8_t* row, int width, Moments& moments) {
    // Four lanes, one per channel, so the loop stays contiguous.
    std::array<std::uint64_t, 4> sum{};
    std::array<std::uint64_t, 4> squares{};
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t v = row[4 * x + c];
            sum[c] += v;
            squares[c] += v * v;
        }
    }
    for (int c = 0; c < 4; ++c) {
        moments.sum[c] += sum[c];
        moments.squares[c] += squares[c];
    }
    moments.count += static_cast<std::uint64_t>(width);
}

}  // namespace

// The variance of values in 0...1 is at most 0.25, so for such statistics the last four bytes do
// not exceed 64.
std::array<std::uint8_t, 8> MeanAndVariance::unorm8() const {
    std::array<std::uint8_t, 8> bytes{};
    for (int c = 0; c < 4; ++c) {
        bytes[c] = toUnorm8(mean[c]);
        bytes[4 + c] = toUnorm8(variance[c]);
    }
    return bytes;
}

imaging::PixelBuffer ImageStatistics::laplacian(const imaging::PixelBuffer& source) {
    if (!source.isValid()) return {};
    imaging::PixelBuffer result = imaging::PixelBuffer::make(source.width, source.height);
    forEachLaplacianRow(source, [&](int y) { return result.row(y); }, [](const std::uint8_t*) {});
    return result;
}

MeanAndVariance ImageStatistics::meanAndVariance(const imaging::PixelBuffer& source) {
    Moments moments;
    if (!source.isValid()) return {};
    for (int y = 0; y < source.height; ++y) accumulate(source.row(y), source.width, moments);
    return moments.result();
}

MeanAndVariance ImageStatistics::laplacianStatistics(const imaging::PixelBuffer& source) {
    Moments moments;
    if (!source.isValid()) return {};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(source.width) * 4);
    // The same row is handed out each time, so it must be added up before the next one overwrites
    // it.
    forEachLaplacianRow(source, [&](int) { return row.data(); },
                        [&](const std::uint8_t* laplacian) { accumulate(laplacian, source.width, moments); });
    return moments.result();
}

float ImageStatistics::laplacianVariance(const imaging::PixelBuffer& source) {
    const MeanAndVariance statistics = laplacianStatistics(source);
    // Alpha is left out, so transparency edges do not count directly.
    return (statistics.variance[0] + statistics.variance[1] + statistics.variance[2]) / 3.0f;
}

imaging::PixelBuffer ImageStatistics::draw(const imaging::PixelBuffer& image, double pointWidth, double pointHeight) {
    // The comparisons are negated so that NaN is refused too, and the upper limit keeps the
    // conversion to int in range.
    if (!image.isValid() || !(pointWidth >= 1.0) || !(pointHeight >= 1.0) || pointWidth > 1e6 || pointHeight > 1e6) {
        return {};
    }
    const int width = static_cast<int>(pointWidth);
    const int height = static_cast<int>(pointHeight);
    // The unrounded sizes must match as well: 100.5 truncates to 100, yet a 100 pixel wide image
    // still has to be stretched.
    if (width == image.width && height == image.height && pointWidth == width && pointHeight == height) {
        // Drawn at its own size: only the transparency is composited, rounding as the resampled path does.
        imaging::PixelBuffer result = imaging::PixelBuffer::make(width, height, 255);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = image.row(y);
            std::uint8_t* out = result.row(y);
            for (int x = 0; x < width; ++x) {
                const int alpha = in[4 * x + 3];
                // Integer form of value * alpha / 255 rounded to nearest: 200 at alpha 128 gives
                // 51455 / 510 = 100.
                for (int c = 0; c < 3; ++c) out[4 * x + c] = static_cast<std::uint8_t>((2 * in[4 * x + c] * alpha + 255) / 510);
            }
        }
        return result;
    }
    // The scale comes from the unrounded size. An image 100 pixels wide drawn at 40.5 points takes
    // 2.469 pixels per column, so 40 columns cover about 98.8 pixels and the rest is cut off.
    const AreaResampler resampler(image.width, image.height, width, height, image.width / pointWidth,
                                  image.height / pointHeight);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Red, green and blue lie one after the other, so channel c of a pixel starts c * count floats
    // further on.
    std::vector<float> planes(count * 3);
    resampler.resampleRGB(image, planes.data(), planes.data() + count, planes.data() + 2 * count);
    imaging::PixelBuffer result = imaging::PixelBuffer::make(width, height, 255);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = result.row(y);
        const std::size_t base = static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) out[4 * x + c] = toUnorm8(planes[c * count + base + x]);
        }
    }
    return result;
}

}  // namespace vision
