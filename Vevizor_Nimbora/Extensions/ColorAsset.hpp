#pragma once

#include <string>

#include "Platform/UI/Color.hpp"
#include "Widgets/ColorAsset.hpp"

namespace ui {
class AssetCatalog;
}

namespace vevizor {

// Marker types naming the bundles colours are read from: `BundleToken`'s holds the named colours
// (`ColorAsset` reads the running bundle's catalogue, which is this one in the app), and
// `ResourceBundleClass`'s the colour resources. Both are the app's main bundle, whose catalogue is
// the installed device's.
struct BundleToken {
    static const ui::AssetCatalog& bundle();
};
struct ResourceBundleClass {
    static const ui::AssetCatalog& bundle();
};

// A colour name to be resolved by the screen that uses it.
struct ColorResource {
    std::string name;
    // From ResourceBundleClass's bundle; stops the app when it lacks the colour.
    ui::Color color() const;
};

}  // namespace vevizor
