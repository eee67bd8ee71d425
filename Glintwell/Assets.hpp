#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"

namespace glintwell {

// The extension's catalogue (its bundle's Assets.json) by name: a colour is resolved on its first read
// and kept, an image is loaded at each use. What the catalogue lacks stops the extension: a colour
// without a message, an image with "Unable to load image asset named <name>."
struct ColorAsset {
    explicit ColorAsset(std::string assetName) : name(std::move(assetName)) {}
    std::string name;
    const ui::Color& color() const;

private:
    mutable std::once_flag resolved_;
    mutable ui::Color value_;
};

struct ImageAsset {
    std::string name;
    std::shared_ptr<ui::Image> image() const;
};

// The catalogue's colours, one constant each (made on first use).
#define GLINTWELL_COLOR_ASSETS(X)                                                                          \
    X(amber) X(azure) X(azureThree) X(barbiePink) X(black) X(black20) X(black50) X(brown) X(burgundy)      \
    X(cerulean) X(claret) X(dark) X(darkBrown50) X(darkPink) X(darkSkyBlue) X(darkTwo) X(dirtyBlue)         \
    X(greyishTeal) X(lightishBlueTwo) X(maize) X(offWhite) X(orangered) X(paleBrown) X(pink)                \
    X(purpleishBlue) X(purpleyGrey) X(putty) X(red) X(stone) X(sunflowerYellow) X(tangerine) X(white)        \
    X(white10) X(white20) X(white50) X(wintergreen)

namespace Asset {
#define GLINTWELL_DECLARE_COLOR(name) const ColorAsset& name();
GLINTWELL_COLOR_ASSETS(GLINTWELL_DECLARE_COLOR)
#undef GLINTWELL_DECLARE_COLOR

// The day and night clock designs, the battery and the calendar.
inline const ImageAsset iconOutlineSun{"iconOutlineSun"};
inline const ImageAsset iconOutlineMoon{"iconOutlineMoon"};
inline const ImageAsset widgetBatteryIcon{"widgetBatteryIcon"};
inline const ImageAsset iconOutlineCalendar{"iconOutlineCalendar"};
}  // namespace Asset

// Every colour and image constant, for the checks that walk the catalogue.
std::vector<const ColorAsset*> allColorAssets();
std::vector<const ImageAsset*> allImageAssets();

}  // namespace glintwell
