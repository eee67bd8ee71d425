#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"

namespace ui {
class Label;
}

namespace vevizor {

// The secured-with-Apple page: the card slider laid out over the hidden badge. Thai on screens wider
// than 375 pt gives the policy line more room at the sides.
class SecuredWithAppleOnboardingController final : public SecuredWithAppleBadgeController {
public:
    using SecuredWithAppleBadgeController::SecuredWithAppleBadgeController;
    void setupNavigationBar() override;
    std::string className() const override { return "SecuredWithAppleOnboardingController"; }
};

// The fact pages' variant: a footnote above the button until the last page, and each fact card's
// animation restarted as the card comes into view.
class SecuredWithAppleOnboardingController_236_GroupB final : public SecuredWithAppleBadgeController {
public:
    SecuredWithAppleOnboardingController_236_GroupB(std::shared_ptr<SliderViewModel> viewModel,
                                                    OnboardingSliderCellType cellType);

    const std::shared_ptr<ui::Label> basedOnLabel;
    // The row of the page the view model last reported.
    int64_t currentIndex = 0;
    // A main screen at most 375 pt wide.
    const bool isSmall;

    void setupNavigationBar() override;
    std::string className() const override { return "SecuredWithAppleOnboardingController_236_GroupB"; }
};

}  // namespace vevizor
