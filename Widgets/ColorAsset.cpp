/*
 * Looks up colours and images in the running bundle's catalogue by name and stops the program when
 * one is missing. Colours are held in shared constants that resolve on first read, while an image
 * is looked up on each call.
 */
#include "Widgets/ColorAsset.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/AssetCatalog.hpp"

namespace vevizor {

const ui::Color& ColorAsset::color() const {
    // Threads that read the colour at the same time wait for a single lookup, after which color_
    // no longer changes and the returned reference stays valid as long as the asset.
    std::call_once(once_, [this] {
        auto found = ui::AssetCatalog::main().color(name_);
        if (!found) foundation::fatalError("Unable to load color asset named " + name_ + ".");
        color_ = *found;
    });
    return color_;
}

std::shared_ptr<ui::Image> assetImage(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) {
        // Also in the device's log: an extension's standard error reaches no person.
        const std::string message = "Unable to load image asset named " + name + ".";
        foundation::systemLog(message);
        foundation::fatalError(message);
    }
    return image;
}

namespace WidgetAsset {
// The identifier doubles as the catalogue name: amber() makes an asset named "amber". The local
// static is built on the first call, so other static initialisers may use it.
#define VEVIZOR_DEFINE_WIDGET_COLOR(name)       \
    const ColorAsset& name() {                  \
        static const ColorAsset asset(#name);   \
        return asset;                           \
    }
VEVIZOR_WIDGET_COLOR_ASSETS(VEVIZOR_DEFINE_WIDGET_COLOR)
#undef VEVIZOR_DEFINE_WIDGET_COLOR
}  // namespace WidgetAsset

// Taking the addresses creates the assets but looks up no colour; that waits for color().
std::vector<const ColorAsset*> allWidgetColorAssets() {
#define VEVIZOR_LIST_WIDGET_COLOR(name) &WidgetAsset::name(),
    return {VEVIZOR_WIDGET_COLOR_ASSETS(VEVIZOR_LIST_WIDGET_COLOR)};
#undef VEVIZOR_LIST_WIDGET_COLOR
}

}  // namespace vevizor
