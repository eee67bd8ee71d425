#include <gtest/gtest.h>

#include "Platform/UI/TextRasterizer.hpp"

namespace ui {
namespace {

// Pixels of the text colour, and where they lie.
struct Ink {
    size_t count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
Ink ink(const ImagePixels& pixels) {
    Ink out;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * pixels.width + x) * 4];
            if (p[0] > 128 && p[2] < 128) {
                ++out.count;
                out.minX = std::min(out.minX, x);
                out.maxX = std::max(out.maxX, x);
                out.minY = std::min(out.minY, y);
                out.maxY = std::max(out.maxY, y);
            }
        }
    return out;
}

TEST(TextRasterizerTests, FillsAndCentresTheText) {
    auto blank = rasterizeCenteredText("", Font::boldSystemFont(20), Color::red(), Color::blue(), 50, 40, 2);
    EXPECT_EQ(blank.width, 100);
    EXPECT_EQ(blank.height, 80);
    EXPECT_EQ((std::vector<uint8_t>(blank.rgba.begin(), blank.rgba.begin() + 4)), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(ink(blank).count, 0u);

    auto text = rasterizeCenteredText("AB", Font::boldSystemFont(20), Color::red(), Color::blue(), 50, 40, 2);
    Ink drawn = ink(text);
    EXPECT_GT(drawn.count, 200u);
    // Centred: the margins left and right of the letters differ by a few pixels at most.
    EXPECT_NEAR(drawn.minX, text.width - 1 - drawn.maxX, 4);
    EXPECT_NEAR(drawn.minY, text.height - 1 - drawn.maxY, 4);
    // Capitals of a 20-point font at scale 2 stand about 28 pixels tall.
    EXPECT_GT(drawn.maxY - drawn.minY, 20);
    EXPECT_LT(drawn.maxY - drawn.minY, 40);
    auto bigger = rasterizeCenteredText("AB", Font::boldSystemFont(30), Color::red(), Color::blue(), 50, 40, 2);
    EXPECT_GT(ink(bigger).count, drawn.count);
}

}  // namespace
}  // namespace ui
