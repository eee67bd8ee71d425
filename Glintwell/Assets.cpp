/*
 * Gathers pointers to the asset constants: colours from the widget library's list, images listed
 * here by hand.
 */
#include "Glintwell/Assets.hpp"

namespace glintwell {

std::vector<const ColorAsset*> allColorAssets() { return vevizor::allWidgetColorAssets(); }

std::vector<const ImageAsset*> allImageAssets() {
    return {&Asset::iconOutlineSun, &Asset::iconOutlineMoon, &Asset::widgetBatteryIcon, &Asset::iconOutlineCalendar};
}

}  // namespace glintwell
