#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class HorizontalStack;

// The secured-with-Apple pages' shared shape: a "Secured with Apple" badge, hidden for good, that
// only holds the continue button above the policy line, with the page control on the line.
class SecuredWithAppleBadgeController : public OnboardingCardSliderController {
public:
    SecuredWithAppleBadgeController(std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType);

    const std::shared_ptr<HorizontalStack> secureStackView;
    const std::shared_ptr<ui::ImageView> secureImageView;
    const std::shared_ptr<ui::Label> secureLabel;

    std::string className() const override { return "SecuredWithAppleBadgeController"; }

protected:
    // From the bottom up: the policy line `policySideInset` inside the safe area's sides and 8 above
    // its bottom, the badge 8 pt into the line, the button 28 inside the sides and 8 pt into the
    // badge. The pages (laid out by the caller) run behind the button.
    void layoutPolicyBadgeAndButton(double policySideInset);
    // The pages from `top` below the safe area's top to 16 pt behind the button.
    void layoutSlider(double top);
};

}  // namespace vevizor
