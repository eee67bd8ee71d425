#pragma once

#include <string>

#include "Platform/UI/Color.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

// A colour name to be resolved by the screen that uses it.
struct ColorResource {
    std::string name;
    // Stops the app when the catalogue lacks the colour.
    ui::Color color() const;
};

}  // namespace vevizor
