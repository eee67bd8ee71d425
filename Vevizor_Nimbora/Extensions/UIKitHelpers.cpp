/*
 * Collects small helpers for colours, generated images, view layers, navigation bars and insets.
 * They keep no state between calls: each one builds a new value from its arguments or changes the
 * view, bar or controller it is given. The image helpers work in points and carry a scale along,
 * so the pixels they draw come back at the intended size. The order of calls matters for the layer
 * helpers, since the border and the shadow set the same clipping flag in opposite ways.
 */
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"

#include <cctype>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TextValues.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/View.hpp"

namespace vevizor {

namespace {

// Letters and digits in any script count as alphanumeric; only ASCII punctuation, blanks and
// symbols are trimmed.
bool isAlphanumeric(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

}  // namespace

// Only the colour channels are divided; alpha passes through as it is, so (255, 0, 0, 0.5) becomes
// (1, 0, 0, 0.5). Nothing is clamped here.
ui::Color UIColor::rgb(double r, double g, double b, double a) { return ui::Color(r / 255, g / 255, b / 255, a); }

ui::Color UIColor::fromHexString(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && !isAlphanumeric(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && !isAlphanumeric(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string_view hex = text.substr(begin, end - begin);

    // Whether the scan succeeds plays no part: no digits read as 0.
    uint64_t number = foundation::scanHexUInt64(hex).value_or(0);
    // These starting values are the result for any length without a case below; the 6 and 3
    // character forms also keep this full alpha.
    uint64_t a = 255, r = 0, g = 0, b = 0;
    switch (foundation::graphemeCount(hex)) {
        case 8:
            // Alpha comes first: "80FF0000" gives a = 128, r = 255, g = 0, b = 0, a red at about
            // half opacity.
            a = (number >> 24) & 0xFF, r = (number >> 16) & 0xFF, g = (number >> 8) & 0xFF, b = number & 0xFF;
            break;
        case 6: r = (number >> 16) & 0xFF, g = (number >> 8) & 0xFF, b = number & 0xFF; break;
        // Multiplying by 17 repeats the digit: 0xA * 17 = 170 = 0xAA. So "FA0" gives 255, 170, 0,
        // the same as "FFAA00".
        case 3: r = ((number >> 8) & 0xF) * 17, g = ((number >> 4) & 0xF) * 17, b = (number & 0xF) * 17; break;
        default: break;
    }
    return ui::Color(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

std::string UIImage::initials(std::string_view name) {
    std::vector<std::string_view> words;
    size_t start = 0;
    // At least one word is pushed, even for an empty name, so front() and back() below are valid.
    // Two spaces in a row give an empty word between them, and a trailing space makes the last
    // word empty.
    for (;;) {
        size_t space = name.find(' ', start);
        words.push_back(name.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    auto initial = [](std::string_view word) { return foundation::capitalized(foundation::firstGrapheme(word)); };
    std::string out = initial(words.front());
    // With a single word, front and back are the same, and adding both would double its letter.
    if (words.size() >= 2) out += initial(words.back());
    return out;
}

std::shared_ptr<ui::Image> UIImage::initialsImage(const std::optional<std::string>& name,
                                                  const ui::Color& backgroundColor, const ui::Color& textColor) {
    if (!name) return nullptr;
    const double side = 50, scale = ui::Screen::main().scale();
    // The canvas and the finished image get the same scale, which keeps the result at 50 points on
    // screens of any density.
    render::Canvas canvas(side, side, scale);
    canvas.fillRect(ui::CGRect(0, 0, side, side), backgroundColor.components);
    render::TextBlock text = render::TextBlock::plain(initials(*name), ui::Font::boldSystemFont(20), textColor.components);
    text.alignment = render::TextAlignment::center;
    text.numberOfLines = 1;
    double height = render::Canvas::measureText(text, side).logical.height();
    // The text box is as high as the measured line and is centred by hand: a height of 24 starts
    // at (50 - 24) / 2 = 13. The block's own alignment centres it only across the width.
    canvas.drawText(text, ui::CGRect(0, (side - height) / 2, side, height));
    return ui::Image::fromPixels(canvas.image(), scale);
}

std::shared_ptr<ui::Image> UIImage::gradientImage(const std::vector<ui::Color>& colors, const ui::CGRect& bounds) {
    return render::gradientImage(colors, bounds);
}

std::shared_ptr<ui::Image> UIImage::tinted(const std::shared_ptr<ui::Image>& image, const ui::Color& color) {
    if (!image || image->size().width <= 0 || image->size().height <= 0)
        foundation::fatalError("Cannot tint an image without size");
    auto pixels = image->pixels();
    // Without pixels to repaint, the tint is handed to the image itself.
    if (!pixels) return image->withTintColor(color, ui::ImageRenderingMode::alwaysOriginal);
    // Painting happens on a copy, so the image passed in keeps its colours.
    ui::ImagePixels painted = *pixels;
    const ui::RGBA& c = color.components;
    for (size_t i = 0; i + 3 < painted.rgba.size(); i += 4) {
        // Adding 0.5 before the cast rounds to the nearest value instead of cutting off: 0.5 * 255
        // + 0.5 = 128. The components must lie in 0-1 for the result to fit a byte.
        painted.rgba[i] = static_cast<uint8_t>(c.red * 255 + 0.5);
        painted.rgba[i + 1] = static_cast<uint8_t>(c.green * 255 + 0.5);
        painted.rgba[i + 2] = static_cast<uint8_t>(c.blue * 255 + 0.5);
        // The pixel's own alpha is kept as the shape and scaled by the colour's: 200 at alpha 0.5
        // gives 100. Fully transparent pixels stay transparent although their colour bytes change.
        painted.rgba[i + 3] = static_cast<uint8_t>(painted.rgba[i + 3] * c.alpha + 0.5);
    }
    return ui::Image::fromPixels(std::move(painted), image->scale())->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

void bordered(ui::View& view, const ui::Color& color, double width) {
    auto& layer = *view.layer();
    layer.borderColor = color;
    layer.borderWidth = width;
    // Calling dropShadow on the same view afterwards switches this off again; the later of the two
    // calls decides whether content is clipped.
    layer.masksToBounds = true;
}

void dropShadow(ui::View& view, const ui::Color& color, ui::CGSize offset, float opacity, double radius) {
    auto& layer = *view.layer();
    layer.masksToBounds = false;
    layer.shadowColor = color;
    layer.shadowOffset = offset;
    layer.shadowOpacity = opacity;
    layer.shadowRadius = radius;
}

void makeTransparent(ui::NavigationBar& bar) {
    bar.settings.backgroundImage = ui::Image::filled({0, 0}, std::nullopt);
    bar.settings.shadowImage = ui::Image::filled({0, 0}, std::nullopt);
    bar.settings.isTranslucent = true;
    bar.settings.barTintColor = ui::Color::clear();
    bar.setBackgroundColor(ui::Color::clear());
    // The settings are filled in first and applied once at the end, so the bar takes them over
    // together.
    bar.apply(bar.settings);
}

void allowSwipeBack(ui::NavigationController& navigation) {
    const auto& gesture = navigation.interactivePopGestureRecognizer();
    gesture->delegate.reset();
    gesture->setEnabled(true);
}

ui::EdgeInsets edgeInsets(std::initializer_list<std::pair<EdgeKey, double>> lengths) {
    ui::EdgeInsets insets;
    for (const auto& [edge, length] : lengths) {
        switch (edge) {
            case EdgeKey::top: insets.top = length; break;
            case EdgeKey::left: insets.left = length; break;
            case EdgeKey::bottom: insets.bottom = length; break;
            case EdgeKey::right: insets.right = length; break;
        }
    }
    return insets;
}

ui::EdgeInsets equaly(double constant) { return ui::EdgeInsets::all(constant); }

double mainScreenWidth() { return ui::Screen::main().bounds().width(); }

bool appLanguageIsRightToLeft() {
    auto language = foundation::Locale::current().languageCode().value_or("");
    // Only the language code counts, not the region, and a locale without a language code reads as
    // left to right.
    return language == "ar" || language == "he";
}

}  // namespace vevizor
