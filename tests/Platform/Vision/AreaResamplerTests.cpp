/*
 * Checks the resampler's byte output, its float planes and its row-by-row path. The first test
 * compares bytes and planes with a slow, direct area mean; the row test then compares the row path
 * with the byte output, so it rests on the first. Other tests cover flat colours, where equality
 * must be exact, and sources that do not fit the declared size. Random sources come from fixed
 * seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Platform/Vision/AreaResampler.hpp"

namespace vision {
namespace {

// The area-weighted mean of the premultiplied source over destination pixel (i, j), in doubles: what
// both outputs must agree with.
std::array<double, 4> referenceMean(const imaging::PixelBuffer& source, int i, int j, double sx, double sy) {
    // The destination pixel's rectangle in source coordinates. Clamping matters at the far edge,
    // where a fractional scale such as 97/13 times 13 may round to slightly more than 97.
    const double left = std::min(i * sx, double(source.width)), right = std::min((i + 1) * sx, double(source.width));
    const double top = std::min(j * sy, double(source.height)), bottom = std::min((j + 1) * sy, double(source.height));
    std::array<double, 4> sum{};
    double area = 0;
    for (int y = int(std::floor(top)); y < std::min(int(std::ceil(bottom)), source.height); ++y) {
        for (int x = int(std::floor(left)); x < std::min(int(std::ceil(right)), source.width); ++x) {
            // Overlap of this source pixel's unit square with the rectangle. With 97 columns
            // shrunk to 13, destination column 0 spans 0 to about 7.46: columns 0 to 6 count whole
            // and column 7 by 0.46.
            const double weight = (std::min(right, x + 1.0) - std::max(left, double(x))) *
                                  (std::min(bottom, y + 1.0) - std::max(top, double(y)));
            if (weight <= 0) continue;
            const auto* p = source.pixel(x, y);
            const double alpha = p[3] / 255.0;
            // Colour is weighted by alpha but stays on the 0 to 255 scale; alpha itself is
            // averaged plainly.
            for (int c = 0; c < 3; ++c) sum[c] += weight * p[c] * alpha;
            sum[3] += weight * p[3];
            area += weight;
        }
    }
    // Dividing by the weight gathered, and not by sx * sy, keeps this a true mean where clamping
    // cut the rectangle.
    for (auto& value : sum) value /= area;
    return sum;
}

TEST(AreaResampler, BothOutputsAreTheAreaMeanOfThePremultipliedSource) {
    struct Case {
        const char* name;
        int width, height, toWidth, toHeight;
        bool transparent;
    };
    // The scales are whole, fractional, below one and exactly one. From 200 x 40 to 11 x 3, a
    // destination pixel spans about 18.2 columns and 13.3 rows.
    const Case cases[] = {
        {"halved, opaque", 64, 48, 32, 24, false},
        {"uneven shrink, transparent", 97, 53, 13, 7, true},
        {"uneven shrink, opaque", 97, 53, 13, 7, false},
        {"a small decode's shrink, opaque", 504, 378, 200, 150, false},
        {"more taps than the integer path takes, opaque", 200, 40, 11, 3, false},
        {"one axis only", 40, 30, 7, 30, true},
        {"enlarged", 6, 5, 17, 11, false},
        {"same size", 9, 9, 9, 9, true},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        auto source = imaging::PixelBuffer::make(c.width, c.height);
        // The cast keeps the low byte of each draw. Alpha is random too, until the next loop sets
        // it to 255 for the opaque cases.
        for (auto& byte : source.bytes) byte = static_cast<std::uint8_t>(random());
        for (size_t a = 3; a < source.bytes.size(); a += 4)
            if (!c.transparent) source.bytes[a] = 255;
        const double sx = double(c.width) / c.toWidth, sy = double(c.height) / c.toHeight;
        const AreaResampler resampler(c.width, c.height, c.toWidth, c.toHeight, sx, sy);
        const auto rgba = resampler.resampleRGBA(source);
        ASSERT_EQ(rgba.width, c.toWidth) << c.name;
        ASSERT_EQ(rgba.height, c.toHeight) << c.name;
        const size_t plane = size_t(c.toWidth) * c.toHeight;
        // Three planes of toWidth * toHeight floats lie end to end. The fill of -1 is below any
        // possible mean, so an element left unwritten fails the comparison.
        std::vector<float> rgb(3 * plane, -1.0f);
        resampler.resampleRGB(source, rgb.data(), rgb.data() + plane, rgb.data() + 2 * plane);
        for (int j = 0; j < c.toHeight; ++j) {
            for (int i = 0; i < c.toWidth; ++i) {
                const auto mean = referenceMean(source, i, j, sx, sy);
                const auto* out = rgba.pixel(i, j);
                // Rounding to the nearest byte moves a value by up to 0.5; the rest is slack for
                // arithmetic.
                EXPECT_NEAR(out[3], mean[3], 0.51) << c.name << " alpha at " << i << "," << j;
                for (int ch = 0; ch < 3; ++ch) {
                    // The planes hold premultiplied colour scaled to 0 to 1, with no division by
                    // alpha, unlike the byte output.
                    EXPECT_NEAR(rgb[ch * plane + size_t(j) * c.toWidth + i], mean[ch] / 255.0, 1e-4)
                        << c.name << " plane " << ch << " at " << i << "," << j;
                    // Straight colour again: the premultiplied mean over the mean alpha.
                    const double straight = mean[3] > 0 ? std::min(255.0, mean[ch] * 255.0 / mean[3]) : 0.0;
                    // Rounding, and a near-opaque mean taken as opaque, move it by at most one.
                    if (mean[3] >= 16) {
                        // Dividing by alpha enlarges any error in the mean, by 255/16 or about 16
                        // times at alpha 16, so fainter pixels are left out.
                        EXPECT_NEAR(out[ch], straight, c.transparent ? 1.01 : 0.6)
                            << c.name << " channel " << ch << " at " << i << "," << j;
                    }
                }
            }
        }
    }
}

// Weights of every destination pixel sum to exactly one, so no shrink or stretch shifts a flat colour.
TEST(AreaResampler, AFlatImageKeepsItsColour) {
    // Holds both ends of the byte range: weights that sum to slightly too little could turn 255
    // into 254.
    const std::uint8_t colour[4] = {255, 137, 0, 255};
    for (const auto& [width, height, toWidth, toHeight] :
         {std::array{504, 378, 200, 150}, std::array{97, 53, 13, 7}, std::array{9, 7, 31, 3}, std::array{333, 10, 10, 1}}) {
        auto source = imaging::PixelBuffer::make(width, height);
        for (size_t i = 0; i < source.bytes.size(); ++i) source.bytes[i] = colour[i % 4];
        const AreaResampler resampler(width, height, toWidth, toHeight, double(width) / toWidth, double(height) / toHeight);
        const auto out = resampler.resampleRGBA(source);
        ASSERT_EQ(out.bytes.size(), size_t(toWidth) * toHeight * 4);
        for (size_t i = 0; i < out.bytes.size(); ++i)
            ASSERT_EQ(out.bytes[i], colour[i % 4]) << width << "x" << height << " to " << toWidth << "x" << toHeight << " byte " << i;
    }
}

// A decoder's rows, fed in batches of any size, come out as the whole buffer's resample, byte for byte.
TEST(AreaResampler, OpaqueRowsGiveTheWholeResampleExactly) {
    struct Case {
        int width, height, toWidth, toHeight;
        double sy;  // source rows per destination row (0: all of them)
    };
    // In the last case five destination rows at 5.0 use source rows 0 to 24 of 30, where the
    // default scale would be 6.
    const Case cases[] = {{504, 378, 200, 150, 0}, {97, 53, 13, 7, 0}, {64, 48, 32, 24, 0},
                          {6, 5, 17, 11, 0},       {40, 30, 10, 5, 5.0}};  // the last leaves rows below unused
    std::mt19937 random(11);
    for (const auto& c : cases) {
        auto source = imaging::PixelBuffer::make(c.width, c.height);
        // Every fourth byte is alpha and is set to 255, as the row path is for opaque rows.
        for (size_t i = 0; i < source.bytes.size(); ++i) source.bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
        const AreaResampler resampler(c.width, c.height, c.toWidth, c.toHeight, double(c.width) / c.toWidth,
                                      c.sy > 0 ? c.sy : double(c.height) / c.toHeight);
        ASSERT_TRUE(resampler.takesOpaqueRows());
        const auto whole = resampler.resampleRGBA(source);
        for (int batch : {1, 3, 16}) {
            // Each batch size starts from fresh state; the pointer array holds the largest batch,
            // 16.
            AreaResampler::OpaqueRows rows(resampler);
            std::uint8_t* pointers[16];
            int fed = 0;
            while (fed < c.height) {
                // next() lends up to batch row pointers, the caller fills the first few, and
                // wrote() says how many. Rows lent but not written are offered again, so the next
                // round starts at fed.
                const int count = rows.next(pointers, batch);
                // Without this stop, a count of zero would leave fed unchanged and the loop would
                // not end.
                ASSERT_GT(count, 0) << c.width << "x" << c.height << " stalled at row " << fed;
                // A decoder may write fewer rows than it was given room for.
                const int written = std::max(1, count - fed % 2);
                // On odd rows one row fewer than offered is written, but at least one. With batch
                // 3 the first round writes rows 0 to 2 and the second, from row 3, writes two.
                for (int i = 0; i < written; ++i) std::copy_n(source.row(fed + i), c.width * 4, pointers[i]);
                rows.wrote(written);
                fed += written;
            }
            // Every source row has to be fed first, including those below the area in use: in the
            // last case all 30 are accepted.
            EXPECT_EQ(rows.next(pointers, batch), 0) << "no room past the last row";
            EXPECT_EQ(rows.take(), whole) << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight
                                          << " in batches of " << batch;
        }
    }
    EXPECT_FALSE(AreaResampler(200, 40, 11, 3, 200.0 / 11, 40.0 / 3).takesOpaqueRows()) << "more taps than it takes";
}

TEST(AreaResampler, ASourceOfAnotherSizeGivesNothing) {
    // One extra column is enough for a source to be refused. The 48 floats below are three 4 x 4
    // planes, and finding -1 in all of them shows that nothing was written.
    const AreaResampler resampler(8, 8, 4, 4, 2, 2);
    const auto other = imaging::PixelBuffer::make(9, 8, 200);
    EXPECT_TRUE(resampler.resampleRGBA(other).empty());
    std::vector<float> planes(48, -1.0f);
    resampler.resampleRGB(other, planes.data(), planes.data() + 16, planes.data() + 32);
    EXPECT_TRUE(std::ranges::all_of(planes, [](float v) { return v == -1.0f; }));
    // Nor does an empty one, however it is declared.
    const AreaResampler fromNothing(0, 0, 4, 4, 0, 0);
    // An empty buffer agrees with the declared 0 x 0, so comparing sizes would not be enough to
    // turn it away.
    EXPECT_TRUE(fromNothing.resampleRGBA(imaging::PixelBuffer{}).empty());
    EXPECT_FALSE(fromNothing.takesOpaqueRows());
    fromNothing.resampleRGB(imaging::PixelBuffer{}, planes.data(), planes.data() + 16, planes.data() + 32);
    EXPECT_TRUE(std::ranges::all_of(planes, [](float v) { return v == -1.0f; }));
}

}  // namespace
}  // namespace vision
