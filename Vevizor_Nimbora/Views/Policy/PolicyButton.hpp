#pragma once

#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// A text button for one legal page, titled with the link's title; whoever shows it opens the link it
// carries. No screen uses one today: the policy lines are text views (PolicyTextView).
class PolicyButton final : public TitleButton {
public:
    PolicyButton(HyperLink hyperLink, ui::Color titleColor);
    const HyperLink hyperLink;
    std::string className() const override { return "PolicyButton"; }
};

}  // namespace vevizor
