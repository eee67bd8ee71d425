#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// A tile's check box. Its accessibility value ("selected", "not selected") is the one place the tile's
// selection shows to accessibility; the selected state a photo's box draws with is not reported again.
class TileCheckBox final : public ui::Button {
  public:
    TileCheckBox() { setCheckBoxAccessibility(*this, false); }
    void setSelectionValue(bool selected) { setCheckBoxAccessibility(*this, selected); }

    std::vector<std::string> outlineStates() const override {
        auto states = ui::Button::outlineStates();
        std::erase(states, std::string("selected"));
        return states;
    }
};

}  // namespace vevizor
