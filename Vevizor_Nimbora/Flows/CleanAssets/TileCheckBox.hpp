#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/UI/Button.hpp"

namespace vevizor {

// A tile's check box. Its accessibility value ("selected", "not selected") is the one place the tile's
// selection shows to accessibility; the selected state a photo's box draws with is not reported again.
class TileCheckBox final : public ui::Button {
  public:
    // An image-only control: what a phone reads out for it.
    TileCheckBox() { accessibilityLabel = "Select"; }
    void setSelectionValue(bool selected) { accessibilityValue = selected ? "selected" : "not selected"; }

    std::vector<std::string> outlineStates() const override {
        auto states = ui::Button::outlineStates();
        std::erase(states, std::string("selected"));
        return states;
    }
};

}  // namespace vevizor
