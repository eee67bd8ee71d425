/*
 * Builds colours from hex text, catalogue names, light and dark pairs or images, and reads them
 * back for an appearance or as text. A colour holds its light components plus an optional dark
 * set: resolved() picks between the two, while hexString() reads only the light ones.
 */
#include "Platform/UI/Color.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/UI/AssetCatalog.hpp"

namespace ui {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::string digits;
    if (text.size() == 3) {
        // Each digit is doubled, so "0F8" becomes "00FF88" and gives 0, 1 and 136 / 255.
        for (char c : text) digits += std::string(2, c);
    } else if (text.size() == 6 || text.size() == 8) {
        digits = text;
    } else {
        return std::nullopt;
    }
    // Alpha starts at 1, so six digits give an opaque colour and only an eight-digit text
    // overwrites it.
    double channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 < digits.size(); ++i) {
        int high = hexDigit(digits[i * 2]), low = hexDigit(digits[i * 2 + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i] = (high * 16 + low) / 255.0;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::optional<Color> Color::named(const std::string& name) { return named(name, AssetCatalog::main()); }
std::optional<Color> Color::named(const std::string& name, const AssetCatalog& catalog) { return catalog.color(name); }

Color Color::dynamic(RGBA light, RGBA dark, std::string name) {
    Color color;
    color.components = light;
    color.dark = dark;
    color.name = std::move(name);
    return color;
}

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color color(0, 0, 0, 1);
    color.name = "pattern";
    color.patternImage = std::move(image);
    return color;
}

Color Color::withAlphaComponent(double alpha) const {
    Color copy = *this;
    copy.components.alpha = alpha;
    if (copy.dark) copy.dark->alpha = alpha;
    // The changed colour no longer matches what the name stood for, so it goes unnamed.
    copy.name.clear();
    return copy;
}

RGBA Color::resolved(UserInterfaceStyle style) const {
    return style == UserInterfaceStyle::dark && dark ? *dark : components;
}

std::string Color::hexString() const {
    // Clamping before rounding keeps each channel to two hex digits: 0.5 gives 127.5, rounds to
    // 128 and prints as 80.
    auto byte = [](double v) { return static_cast<int>(std::lround(std::fmin(1, std::fmax(0, v)) * 255)); };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(components.red), byte(components.green),
                  byte(components.blue), byte(components.alpha));
    return buffer;
}

}  // namespace ui
