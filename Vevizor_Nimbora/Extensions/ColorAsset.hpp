#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Platform/UI/Color.hpp"

namespace ui {
class AssetCatalog;
}

namespace vevizor {

// Marker types naming the bundles colours are read from: `BundleToken`'s holds the named colours,
// `ResourceBundleClass`'s the colour resources. Both are the app's main bundle, whose catalogue is
// the installed device's.
struct BundleToken {
    static const ui::AssetCatalog& bundle();
};
struct ResourceBundleClass {
    static const ui::AssetCatalog& bundle();
};

// A named colour of the catalogue, the same in both themes; resolved on its first read and kept.
class ColorAsset {
  public:
    explicit ColorAsset(std::string name) : name_(std::move(name)) {}
    ColorAsset(const ColorAsset&) = delete;
    ColorAsset& operator=(const ColorAsset&) = delete;

    const std::string& name() const { return name_; }
    // From BundleToken's bundle; stops the app when it lacks the colour.
    const ui::Color& color() const;

  private:
    std::string name_;
    mutable std::once_flag once_;
    mutable ui::Color color_;
};

// A colour name to be resolved by the screen that uses it.
struct ColorResource {
    std::string name;
    // From ResourceBundleClass's bundle; stops the app when it lacks the colour.
    ui::Color color() const;
};

}  // namespace vevizor
