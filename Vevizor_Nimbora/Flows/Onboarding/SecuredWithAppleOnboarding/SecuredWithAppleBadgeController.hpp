#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"

namespace ui {
class ImageView;
class Label;
class View;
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

    // The fact cards' cell under its class name, and each fact card's animation played again from
    // the start as the card comes into view.
    virtual void bindCellAnimations();

    std::string className() const override { return "SecuredWithAppleBadgeController"; }

protected:
    // How the badge, the button and the pages meet the element below them: the fact pages let each
    // reach into the next (8, 8 and 16 pt), the 234 page keeps them apart by the same distances.
    enum class Stacking { overlapping, apart };

    // From the bottom up: the policy line `policySideInset` inside the safe area's sides and 8 above
    // its bottom, the badge 8 pt into (or above) the line, the button 28 inside the sides and 8 pt
    // into (or above) the badge.
    void layoutPolicyBadgeAndButton(double policySideInset, Stacking stacking = Stacking::overlapping);
    // The pages from `top` below the safe area's top to 16 pt behind (or above) the button, or the
    // view `above` it when given.
    void layoutSlider(double top, Stacking stacking = Stacking::overlapping,
                      const std::shared_ptr<ui::View>& above = nullptr);
};

}  // namespace vevizor
