#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class AssetCatalog;
class Image;

enum class UserInterfaceStyle { unspecified, light, dark };

struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const RGBA&) const = default;
};

// A colour value: RGBA, optionally with a dark-appearance variant (catalogue colours) and the
// catalogue name it came from (shown by the screen outline).
struct Color {
    RGBA components;
    std::optional<RGBA> dark;
    std::string name;
    // A pattern colour: the image repeated from the drawing's origin (drawn as black where nothing draws pixels).
    std::shared_ptr<const Image> patternImage;

    Color() = default;
    Color(double red, double green, double blue, double alpha = 1) : components{red, green, blue, alpha} {}
    static Color white(double white, double alpha = 1) { return Color(white, white, white, alpha); }
    // "#RRGGBB", "#RRGGBBAA", "RRGGBB" or "#RGB"; none for anything else.
    static std::optional<Color> hex(std::string_view text);
    // From the asset catalogue; none when the name is missing.
    static std::optional<Color> named(const std::string& name);
    static std::optional<Color> named(const std::string& name, const AssetCatalog& catalog);

    static Color clear() { return Color(0, 0, 0, 0); }
    static Color black() { return Color(0, 0, 0); }
    static Color whiteColor() { return Color(1, 1, 1); }
    static Color red() { return Color(1, 0, 0); }
    static Color green() { return Color(0, 1, 0); }
    static Color blue() { return Color(0, 0, 1); }
    static Color gray() { return Color(0.5, 0.5, 0.5); }
    static Color systemBackground() { return Color::dynamic({1, 1, 1, 1}, {0, 0, 0, 1}, "systemBackground"); }
    static Color label() { return Color::dynamic({0, 0, 0, 1}, {1, 1, 1, 1}, "label"); }
    // The phone's own colours, for the system's screens (its prompts, store sheet, browser).
    static Color secondaryLabel() { return Color::dynamic({0.24, 0.24, 0.26, 0.6}, {0.92, 0.92, 0.96, 0.6}, "secondaryLabel"); }
    static Color systemBlue() { return Color::dynamic({0, 0.478, 1, 1}, {0.04, 0.518, 1, 1}, "systemBlue"); }
    static Color systemFill() { return Color::dynamic({0.47, 0.47, 0.5, 0.2}, {0.47, 0.47, 0.5, 0.36}, "systemFill"); }
    static Color separator() { return Color::dynamic({0.24, 0.24, 0.26, 0.29}, {0.33, 0.33, 0.35, 0.6}, "separator"); }
    static Color placeholderText() {
        return Color::dynamic({0.24, 0.24, 0.26, 0.3}, {0.92, 0.92, 0.96, 0.3}, "placeholderText");
    }
    // The fill behind a search field's text.
    static Color searchFieldBackground() {
        return Color::dynamic({0.46, 0.46, 0.5, 0.12}, {0.46, 0.46, 0.5, 0.24}, "searchFieldBackground");
    }
    static Color dynamic(RGBA light, RGBA dark, std::string name = {});
    static Color pattern(std::shared_ptr<const Image> image);

    Color withAlphaComponent(double alpha) const;
    // The components seen under `style` (unspecified and light read the light ones).
    RGBA resolved(UserInterfaceStyle style) const;
    double alpha() const { return components.alpha; }
    // "#RRGGBBAA" of the light components.
    std::string hexString() const;

    // Two colours are equal when they show the same under every appearance.
    bool operator==(const Color& other) const {
        return components == other.components && resolved(UserInterfaceStyle::dark) == other.resolved(UserInterfaceStyle::dark) &&
               patternImage == other.patternImage;
    }
};

}  // namespace ui
