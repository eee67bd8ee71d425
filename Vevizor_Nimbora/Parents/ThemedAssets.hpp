#pragma once

// TEMPORARY: stands in for the theme and asset-name tables of the resources work until they land on
// main; delete once ThemeManager, ColorAsset and the image tables are merged.

#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"

namespace vevizor {

inline std::optional<ui::Color> namedColor(const std::string& name) { return ui::Color::named(name); }
// The app's theme is always dark.
inline std::optional<ui::Color> themedColor(const std::string& name) {
    std::string themed = name;
    if (!themed.empty()) themed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(themed[0])));
    return ui::Color::named("dark" + themed);
}
inline std::shared_ptr<ui::Image> resourceImage(const std::string& name) { return ui::Image::named(name); }

}  // namespace vevizor
