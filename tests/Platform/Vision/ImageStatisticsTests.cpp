/*
 * Checks ImageStatistics on small images whose results can be worked out by hand, then on random
 * bytes and sample photos. fromChannels turns hand-written channel tables into a PixelBuffer, and
 * the tests send such buffers through laplacian, meanAndVariance and draw and compare bytes or
 * floats. The fused laplacianStatistics is held to the result of the two separate steps, so the
 * values shown for those steps carry over to it. The photo test checks order only, not scores.
 */
#include <gtest/gtest.h>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Vision/ImageStatistics.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"

namespace vision {
namespace {

using imaging::PixelBuffer;

// A buffer whose channel c at (x, y) is values[c](x, y).
PixelBuffer fromChannels(int width, int height, const std::array<std::vector<int>, 4>& channels) {
    // Each channel vector must hold width * height values from 0 to 255, row by row: the lookup
    // does not check its length, and the cast keeps just the low eight bits.
    PixelBuffer buffer = PixelBuffer::make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) buffer.pixel(x, y)[c] = static_cast<std::uint8_t>(channels[c][y * width + x]);
        }
    }
    return buffer;
}

TEST(ImageStatistics, LaplacianClampsAndReadsZeroOutsideTheImage) {
    // 3 x 3, one channel each: a bright centre, a gradient, a flat field, and full alpha.
    const std::array<std::vector<int>, 4> channels = {
        std::vector<int>{0, 0, 0, 0, 100, 0, 0, 0, 0},
        std::vector<int>{10, 20, 30, 10, 20, 30, 10, 20, 30},
        std::vector<int>{50, 50, 50, 50, 50, 50, 50, 50, 50},
        std::vector<int>(9, 255),
    };
    // The red edge pixels are 0 and see the bright centre once, giving 100. In the flat field the
    // middle balances out, 200 - 200, while an edge pixel has three neighbours and gets 150 - 200,
    // hence 0. Alpha goes through the same filter, so an opaque input comes out with alpha 0.
    const PixelBuffer result = ImageStatistics::laplacian(fromChannels(3, 3, channels));
    // Centre: neighbours minus four times itself; outside pixels are zero, negatives clamp to 0.
    const std::array<std::vector<int>, 4> expected = {
        std::vector<int>{0, 100, 0, 100, 0, 100, 0, 100, 0},
        std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0},
        std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0},
        std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Stops the test on a wrong width, before the loop reads pixels by coordinates made for three
    // columns.
    ASSERT_EQ(result.width, 3);
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 9; ++i) EXPECT_EQ(result.pixel(i % 3, i / 3)[c], expected[c][i]) << "channel " << c << " at " << i;
    }
    // A dark pixel among bright ones saturates at 255.
    const PixelBuffer pit = ImageStatistics::laplacian(
        fromChannels(3, 3, {std::vector<int>{200, 200, 200, 200, 0, 200, 200, 200, 200}, std::vector<int>(9, 0),
                            std::vector<int>(9, 0), std::vector<int>(9, 0)}));
    EXPECT_EQ(pit.pixel(1, 1)[0], 255);
    // A single column has no left or right neighbours.
    const PixelBuffer column = ImageStatistics::laplacian(
        fromChannels(1, 2, {std::vector<int>{10, 50}, std::vector<int>(2, 0), std::vector<int>(2, 0), std::vector<int>(2, 0)}));
    // 50 below minus 4 * 10 gives 10; for the lower pixel 10 - 4 * 50 = -190 gives 0.
    EXPECT_EQ(column.pixel(0, 0)[0], 10);
    EXPECT_EQ(column.pixel(0, 1)[0], 0);
}

TEST(ImageStatistics, MeanAndVariancePerChannel) {
    // Red alternates 0 / 255, green is 51 everywhere, blue is 0, 0, 0, 255, alpha 255.
    const PixelBuffer image = fromChannels(2, 2, {std::vector<int>{0, 255, 255, 0}, std::vector<int>(4, 51),
                                                  std::vector<int>{0, 0, 0, 255}, std::vector<int>(4, 255)});
    const MeanAndVariance statistics = ImageStatistics::meanAndVariance(image);
    EXPECT_FLOAT_EQ(statistics.mean[0], 0.5f);
    // Values are scaled to 0..1 and the variance divides by the pixel count, not by the count
    // minus one: four deviations of 0.5 give 4 * 0.25 / 4 = 0.25.
    EXPECT_FLOAT_EQ(statistics.variance[0], 0.25f);
    EXPECT_FLOAT_EQ(statistics.mean[1], 0.2f);
    // 0.2 has no exact binary form, so rounding may leave a tiny remainder, and a relative
    // comparison with zero would accept almost none.
    EXPECT_NEAR(statistics.variance[1], 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(statistics.mean[2], 0.25f);
    EXPECT_FLOAT_EQ(statistics.variance[2], 0.1875f);
    EXPECT_FLOAT_EQ(statistics.mean[3], 1.0f);
    // The four means come first, then the four variances, each times 255 and rounded: 0.5 becomes
    // 127.5 and so 128, 0.1875 becomes 47.8 and so 48.
    EXPECT_EQ(statistics.unorm8(), (std::array<std::uint8_t, 8>{128, 51, 64, 255, 64, 0, 48, 0}));
    // An empty image gives the default value instead of a division by zero pixels.
    EXPECT_EQ(ImageStatistics::meanAndVariance(PixelBuffer{}), MeanAndVariance{});
    EXPECT_EQ(ImageStatistics::laplacianStatistics(PixelBuffer{}), MeanAndVariance{});
}

TEST(ImageStatistics, FusedLaplacianStatisticsEqualTheTwoSteps) {
    imagefixtures::Random random(7);
    PixelBuffer image = PixelBuffer::make(37, 23);
    image.stride = 37 * 4 + 8;  // rows with padding
    image.bytes.resize(image.stride * 23);
    // The padding gets random bytes too, so code that took the rows as lying back to back would
    // mix them into the result.
    for (auto& byte : image.bytes) byte = static_cast<std::uint8_t>(random.next());
    EXPECT_EQ(ImageStatistics::laplacianStatistics(image), ImageStatistics::meanAndVariance(ImageStatistics::laplacian(image)));
}

TEST(ImageStatistics, LaplacianRanksBlurredCopiesBelowTheSharpPhoto) {
    const auto photos = imagefixtures::samplePhotos();
    for (std::size_t p = 0; p < photos.size(); p += 3) {
        const auto& path = photos[p];
        const PixelBuffer sharp = imaging::thumbnailFromFile(path, {200, 200}, imaging::ContentMode::aspectFit);
        const PixelBuffer slightly = imagefixtures::blurred(sharp, 0.7);
        const PixelBuffer strongly = imagefixtures::blurred(sharp, 1.5);
        const float sharpScore = ImageStatistics::laplacianVariance(sharp);
        EXPECT_GT(sharpScore, ImageStatistics::laplacianVariance(slightly)) << path;
        EXPECT_GT(ImageStatistics::laplacianVariance(slightly), ImageStatistics::laplacianVariance(strongly)) << path;
        // The mean of the clamped Laplacian orders them the same way.
        const auto sharpBytes = ImageStatistics::laplacianStatistics(sharp).unorm8();
        const auto blurredBytes = ImageStatistics::laplacianStatistics(strongly).unorm8();
        // Entry 1 is the green mean, in the order unorm8 uses for its eight bytes.
        EXPECT_GT(sharpBytes[1], blurredBytes[1]) << path;
    }
}

TEST(ImageStatistics, DrawsUprightIntoTheTruncatedPointSize) {
    // Top half red, bottom half blue; the left column of the bottom half half transparent.
    PixelBuffer image = PixelBuffer::make(200, 150);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = y < 75 ? 255 : 0;
            p[2] = y < 75 ? 0 : 255;
            p[3] = (y >= 75 && x == 0) ? 128 : 255;
        }
    }
    struct Case {
        double width, height;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {{200, 150, 200, 150}, {199.6, 150.2, 199, 150}, {100, 75, 100, 75}, {400.9, 300, 400, 300}};
    for (const auto& c : cases) {
        const PixelBuffer drawn = ImageStatistics::draw(image, c.width, c.height);
        ASSERT_EQ(drawn.width, c.expectedWidth) << c.width;
        ASSERT_EQ(drawn.height, c.expectedHeight) << c.height;
        // The middle column keeps clear of the half-transparent column at x = 0, and the first and
        // last rows lie furthest from the colour edge, so scaling does not mix the colours there.
        const std::uint8_t* first = drawn.pixel(drawn.width / 2, 0);
        const std::uint8_t* last = drawn.pixel(drawn.width / 2, drawn.height - 1);
        EXPECT_EQ((std::array<int, 4>{first[0], first[1], first[2], first[3]}), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ((std::array<int, 4>{last[0], last[1], last[2], last[3]}), (std::array<int, 4>{0, 0, 255, 255}));
    }
    // Same size: the pixels themselves, transparency composited over black.
    const PixelBuffer same = ImageStatistics::draw(image, 200, 150);
    // Blue 255 at alpha 128 over black is 255 * 128 / 255 = 128, and the result is opaque.
    EXPECT_EQ(same.pixel(0, 100)[2], 128);
    EXPECT_EQ(same.pixel(0, 100)[3], 255);
    EXPECT_EQ(same.pixel(5, 100)[2], 255);
    // Shrinking averages: a 2 x 2 checkerboard drawn at one point is its mean.
    const PixelBuffer checker = fromChannels(2, 2, {std::vector<int>{0, 200, 200, 0}, std::vector<int>(4, 0),
                                                    std::vector<int>(4, 0), std::vector<int>(4, 255)});
    EXPECT_EQ(ImageStatistics::draw(checker, 1, 1).pixel(0, 0)[0], 100);
    // A width of 0.9 is cut to 0, which leaves nothing to draw; the answer is an empty buffer, as
    // for a negative height or an empty source.
    EXPECT_TRUE(ImageStatistics::draw(image, 0.9, 10).empty());
    EXPECT_TRUE(ImageStatistics::draw(image, 10, -1).empty());
    EXPECT_TRUE(ImageStatistics::draw(PixelBuffer{}, 10, 10).empty());
}

}  // namespace
}  // namespace vision
