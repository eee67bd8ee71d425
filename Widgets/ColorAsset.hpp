#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"

namespace vevizor {

// A named colour of the running bundle's catalogue (the app's or the extension's), the same in both
// themes: made once, resolved on its first read and kept for the life of the process. Style tables
// read only its name.
class ColorAsset {
  public:
    explicit ColorAsset(std::string name) : name_(std::move(name)) {}
    ColorAsset(const ColorAsset&) = delete;
    ColorAsset& operator=(const ColorAsset&) = delete;

    const std::string& name() const { return name_; }
    // Stops the program when the catalogue lacks the colour.
    const ui::Color& color() const;

  private:
    std::string name_;
    mutable std::once_flag once_;
    mutable ui::Color color_;
};

// The image of the catalogue's asset `name`; stops the program with "Unable to load image asset named
// <name>." when the catalogue lacks it.
std::shared_ptr<ui::Image> assetImage(const std::string& name);

// The catalogue colours the widget designs name: one constant each, made on first use. Both
// deliverables' catalogues hold every one of them.
#define VEVIZOR_WIDGET_COLOR_ASSETS(X)                                                                     \
    X(amber) X(azure) X(azureThree) X(barbiePink) X(black) X(black20) X(black50) X(brown) X(burgundy)      \
    X(cerulean) X(claret) X(dark) X(darkBrown50) X(darkPink) X(darkSkyBlue) X(darkTwo) X(dirtyBlue)         \
    X(greyishTeal) X(lightishBlueTwo) X(maize) X(offWhite) X(orangered) X(paleBrown) X(pink)                \
    X(purpleishBlue) X(purpleyGrey) X(putty) X(red) X(stone) X(sunflowerYellow) X(tangerine) X(white)        \
    X(white10) X(white20) X(white50) X(wintergreen)

namespace WidgetAsset {
#define VEVIZOR_DECLARE_WIDGET_COLOR(name) const ColorAsset& name();
VEVIZOR_WIDGET_COLOR_ASSETS(VEVIZOR_DECLARE_WIDGET_COLOR)
#undef VEVIZOR_DECLARE_WIDGET_COLOR
}  // namespace WidgetAsset

// Every constant above, in that order.
std::vector<const ColorAsset*> allWidgetColorAssets();

}  // namespace vevizor
