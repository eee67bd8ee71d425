#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class HorizontalStack;

// The card slider with a "Secured with Apple" badge, hidden for good, that only holds the button
// above the policy line. The policy line is in the secondary text colour, and photo-library access
// is asked for each time the first page becomes current.
class SecuredWithAppleOnboardingController_234_GroupC final : public OnboardingCardSliderController {
public:
    SecuredWithAppleOnboardingController_234_GroupC(std::shared_ptr<SliderViewModel> viewModel,
                                                    OnboardingSliderCellType cellType);

    const std::shared_ptr<HorizontalStack> secureStackView;
    const std::shared_ptr<ui::ImageView> secureImageView;
    const std::shared_ptr<ui::Label> secureLabel;

    void setupNavigationBar() override;
    void bindSlider() override;
    void configureAppearance() override;
    // The policy line in the secondary colour, 10 pt on the first iPhone SE, else 12, links underlined.
    void setupPolicyText();

    std::string className() const override { return "SecuredWithAppleOnboardingController_234_GroupC"; }
};

}  // namespace vevizor
