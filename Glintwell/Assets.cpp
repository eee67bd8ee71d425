#include "Glintwell/Assets.hpp"

#include <cstdio>
#include <cstdlib>

#include "Platform/Foundation/Diagnostics.hpp"

namespace glintwell {

const ui::Color& ColorAsset::color() const {
    std::call_once(resolved_, [this] {
        auto found = ui::Color::named(name);
        if (!found) std::abort();
        value_ = *found;
    });
    return value_;
}

std::shared_ptr<ui::Image> ImageAsset::image() const {
    auto found = ui::Image::named(name);
    if (!found) {
        std::string message = "Unable to load image asset named " + name + ".";
        foundation::systemLog(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
    }
    return found;
}

namespace Asset {
#define GLINTWELL_DEFINE_COLOR(name)            \
    const ColorAsset& name() {                  \
        static const ColorAsset asset(#name);   \
        return asset;                           \
    }
GLINTWELL_COLOR_ASSETS(GLINTWELL_DEFINE_COLOR)
#undef GLINTWELL_DEFINE_COLOR
}  // namespace Asset

std::vector<const ColorAsset*> allColorAssets() {
#define GLINTWELL_LIST_COLOR(name) &Asset::name(),
    return {GLINTWELL_COLOR_ASSETS(GLINTWELL_LIST_COLOR)};
#undef GLINTWELL_LIST_COLOR
}

std::vector<const ImageAsset*> allImageAssets() {
    return {&Asset::iconOutlineSun, &Asset::iconOutlineMoon, &Asset::widgetBatteryIcon, &Asset::iconOutlineCalendar};
}

}  // namespace glintwell
