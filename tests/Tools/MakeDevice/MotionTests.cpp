/*
 * Checks the push-in camera move on a colour ramp, whose slope per column falls as the camera gets
 * closer, so magnification can be read from two pixels of a frame.
 */
#include <gtest/gtest.h>

#include "Tools/ImageFixtures/Motion.hpp"

namespace {

using imaging::PixelBuffer;

// Red climbs 3 levels a column, green 4 a row: a frame's slope tells how close the camera is.
std::shared_ptr<const PixelBuffer> ramp(int width, int height) {
    auto scene = PixelBuffer::make(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Stays within a byte up to column 85 (3 * 85 = 255); a wider ramp would wrap and
            // spoil the slope.
            scene.pixel(x, y)[0] = static_cast<std::uint8_t>(3 * x);
            scene.pixel(x, y)[1] = static_cast<std::uint8_t>(4 * y);
        }
    return std::make_shared<const PixelBuffer>(std::move(scene));
}

// Columns 10 and 70 are 60 apart: the scene itself gives 180 / 60 = 3, and 1.25 times closer gives
// 2.4.
double redSlope(const PixelBuffer& frame) {
    return (frame.pixel(70, 20)[0] - frame.pixel(10, 20)[0]) / 60.0;
}

TEST(MotionTests, APushInStartsOnTheWholeSceneAndEndsZoomTimesCloserWithoutJumps) {
    auto scene = ramp(80, 45);
    imagefixtures::Random random(7);
    auto frame = imagefixtures::pushIn(scene, 80, 45, 30, 1.25, random);

    EXPECT_EQ(frame(0).bytes, scene->bytes) << "the first frame is the scene itself";
    EXPECT_NEAR(redSlope(frame(29)), 3 / 1.25, 0.05) << "the last frame is 1.25 times closer";
    EXPECT_EQ(frame(40).bytes, frame(29).bytes) << "past the end the camera rests";
    double last = redSlope(frame(0));
    for (int n = 1; n < 30; ++n) {
        const double slope = redSlope(frame(n));
        EXPECT_LE(slope, last + 1e-9) << "frame " << n << " moved back out";
        // The whole fall is 0.6 over 29 steps, about 0.02 each, so 0.1 leaves room for rounding to
        // whole levels.
        EXPECT_LT(last - slope, 0.1) << "frame " << n << " jumped";
        last = slope;
    }
}

}  // namespace
