/*
 * Checks the helpers that build colours, images, layer effects and insets. Colours and initials
 * are compared by value, the image helpers by reading the rendered RGBA bytes, and the view
 * helpers by looking at layer or bar settings after the call. Bitmap widths are the size in points
 * times the main screen's scale, so pixel positions are worked out from the bitmap's own
 * dimensions.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/View.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"

namespace vevizor {
namespace {

TEST(UIKitHelpersTests, HexStringTable) {
    struct Row {
        std::string text;
        ui::Color color;
    };
    // Eight digits put alpha first, so 80FF0000 is red at 128/255. Three digits are doubled: F80
    // reads as FF 88 00, with green 136. Five digits fall back to black. In FFGG00 reading stops
    // at the first G with 0xFF, which lands in the lowest channel and gives blue. Spaces and
    // punctuation around the digits are dropped.
    const std::vector<Row> rows{
        {"#FF0000", ui::Color(1, 0, 0)},
        {"80FF0000", ui::Color(1, 0, 0, 128 / 255.0)},
        {"#fff", ui::Color(1, 1, 1)},
        {"F80", ui::Color(1, 136 / 255.0, 0)},
        {"12345", ui::Color(0, 0, 0)},
        {"", ui::Color(0, 0, 0)},
        {"FFGG00", ui::Color(0, 0, 1)},
        {"  #00ff00;", ui::Color(0, 1, 0)},
    };
    for (const auto& row : rows) EXPECT_EQ(UIColor::fromHexString(row.text), row.color) << row.text;
    EXPECT_EQ(UIColor::rgb(255, 0, 51, 0.5), ui::Color(1, 0, 0.2, 0.5));
    EXPECT_EQ(UIColor::rgb(0, 255, 0), ui::Color(0, 1, 0));
}

TEST(UIKitHelpersTests, InitialsTable) {
    // The first and last space-separated pieces supply the letters, so a middle word is skipped. A
    // space at either end makes that piece empty: "anna berg " gives A, not AB. Capitals also work
    // beyond ASCII.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"alpha beta gamma", "AG"}, {"anna", "A"}, {" anna", "A"},     {"anna berg ", "A"},
        {"", ""},                   {"élise  ñu", "ÉÑ"}, {"anna berg", "AB"},
    };
    for (const auto& [name, initials] : rows) EXPECT_EQ(UIImage::initials(name), initials) << name;
}

TEST(UIKitHelpersTests, InitialsImageIsASquareAtScreenScaleWithTheLettersDrawn) {
    // No name gives no image at all, whereas an empty name still gives a plain background square.
    EXPECT_EQ(UIImage::initialsImage(std::nullopt, ui::Color::blue(), ui::Color::whiteColor()), nullptr);
    auto countWhite = [](const ui::Image& image) {
        size_t white = 0;
        const auto& rgba = image.pixels()->rgba;
        // Steps through whole RGBA pixels. Red and blue both being high marks the white lettering,
        // since the blue background has no red.
        for (size_t i = 0; i < rgba.size(); i += 4) white += rgba[i] > 200 && rgba[i + 2] > 200;
        return white;
    };
    auto empty = UIImage::initialsImage(std::string(), ui::Color::blue(), ui::Color::whiteColor());
    ASSERT_TRUE(empty && empty->hasBitmap());
    EXPECT_EQ(empty->size(), (ui::CGSize{50, 50}));
    EXPECT_EQ(empty->pixels()->width, static_cast<int>(50 * ui::Screen::main().scale()));
    EXPECT_EQ(countWhite(*empty), 0u);
    auto letters = UIImage::initialsImage(std::string("anna berg"), ui::Color::blue(), ui::Color::whiteColor());
    EXPECT_GT(countWhite(*letters), 100u);
    // The corners stay background.
    EXPECT_EQ(letters->pixels()->rgba[2], 255);
    EXPECT_EQ(letters->pixels()->rgba[0], 0);
}

TEST(UIKitHelpersTests, GradientImageRunsFromTheFirstColourAtTheTopToTheLastAtTheBottom) {
    // The origin (5, 5) has no effect on the result; the rectangle contributes its size alone.
    auto image = UIImage::gradientImage({ui::Color::red(), ui::Color::blue()}, ui::CGRect(5, 5, 30, 12));
    ASSERT_TRUE(image && image->pixels());
    EXPECT_EQ(image->size(), (ui::CGSize{30, 12}));
    const ui::ImagePixels& pixels = *image->pixels();
    EXPECT_EQ(pixels.width, static_cast<int>(30 * ui::Screen::main().scale()));
    const uint8_t* top = &pixels.rgba[0];
    // Index of the last pixel: the full rows above it plus the last column, times four bytes per
    // pixel.
    const uint8_t* bottom = &pixels.rgba[(static_cast<size_t>(pixels.height - 1) * pixels.width + pixels.width - 1) * 4];
    // Limits are used in place of exact values because the end pixels may already hold a little of
    // the other colour.
    EXPECT_GT(top[0], 240);
    EXPECT_LT(top[2], 15);
    EXPECT_LT(bottom[0], 15);
    EXPECT_GT(bottom[2], 240);
}

TEST(UIKitHelpersTests, TintedImageRecoloursDrawnPixelsAndKeepsItsOwnColours) {
    // One opaque pixel and one fully transparent one. Tinting replaces the colour of both but
    // keeps each alpha, so the second becomes 255, 0, 0, 0 and stays invisible.
    ui::ImagePixels pixels{2, 1, {10, 20, 30, 255, 0, 0, 0, 0}};
    auto image = ui::Image::fromPixels(pixels, 1);
    auto tinted = UIImage::tinted(image, ui::Color(1, 0, 0));
    EXPECT_EQ(tinted->pixels()->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 0}));
    EXPECT_EQ(tinted->renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
    // A zero-sized image ends the process; callers get no null back.
    EXPECT_DEATH(UIImage::tinted(ui::Image::filled({0, 0}, std::nullopt), ui::Color::red()), "");
}

TEST(UIKitHelpersTests, BorderClipsAndShadowUnclips) {
    ui::View view;
    bordered(view, ui::Color::red(), 2);
    EXPECT_TRUE(view.layer()->masksToBounds);
    EXPECT_EQ(view.layer()->borderWidth, 2);
    EXPECT_EQ(view.layer()->borderColor, ui::Color::red());
    // A layer that masks to its bounds would cut off a shadow drawn outside them, so this call has
    // to undo the clipping that bordered switched on.
    dropShadow(view, ui::Color::black(), {0, 4}, 0.3f, 8);
    EXPECT_FALSE(view.layer()->masksToBounds);
    EXPECT_EQ(view.layer()->shadowOffset, (ui::CGSize{0, 4}));
    EXPECT_FLOAT_EQ(static_cast<float>(view.layer()->shadowOpacity), 0.3f);
    EXPECT_EQ(view.layer()->shadowRadius, 8);

    ui::NavigationBar bar;
    makeTransparent(bar);
    EXPECT_TRUE(bar.settings.isTranslucent);
    EXPECT_EQ(bar.settings.barTintColor, ui::Color::clear());
    EXPECT_EQ(bar.backgroundColor(), ui::Color::clear());
    // In UIKit a custom shadow image takes effect only beside a custom background image, so both
    // are expected.
    EXPECT_TRUE(bar.settings.backgroundImage && bar.settings.shadowImage);
}

TEST(UIKitHelpersTests, InsetsLiteral) {
    // A repeated key keeps its last value, so left is 12, not 8 or 20. Edges that are not named
    // become 0.
    ui::EdgeInsets insets = edgeInsets({{EdgeKey::left, 8}, {EdgeKey::top, 16}, {EdgeKey::left, 12}});
    EXPECT_EQ(insets, (ui::EdgeInsets{16, 12, 0, 0}));
    EXPECT_EQ(equaly(5), edgeInsets({{EdgeKey::top, 5}, {EdgeKey::left, 5}, {EdgeKey::bottom, 5}, {EdgeKey::right, 5}}));
}

}  // namespace
}  // namespace vevizor
