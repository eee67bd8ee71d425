#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Image.hpp"
#include "Widgets/ColorAsset.hpp"

namespace glintwell {

// The extension's catalogue (its bundle's Assets.json) by name: a colour is resolved on its first read
// and kept, an image is loaded at each use. What the catalogue lacks stops the extension: a colour
// without a message, an image with "Unable to load image asset named <name>.". The colours are the
// widget library's constants: the designs the extension draws name exactly those.
using vevizor::ColorAsset;

struct ImageAsset {
    std::string name;
    std::shared_ptr<ui::Image> image() const { return vevizor::assetImage(name); }
};

namespace Asset {
using namespace vevizor::WidgetAsset;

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
