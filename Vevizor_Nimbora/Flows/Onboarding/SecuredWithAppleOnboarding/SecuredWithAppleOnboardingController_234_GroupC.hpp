#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"

namespace vevizor {

// The secured-with-Apple page of the personalised onboarding: the badge icon as a template, the
// policy line in the secondary text colour, and photo-library access asked for each time the first
// page becomes current.
class SecuredWithAppleOnboardingController_234_GroupC final : public SecuredWithAppleBadgeController {
public:
    SecuredWithAppleOnboardingController_234_GroupC(std::shared_ptr<SliderViewModel> viewModel,
                                                    OnboardingSliderCellType cellType);

    void setupNavigationBar() override;
    void bindSlider() override;
    void configureAppearance() override;
    // The policy line in the secondary colour, 10 pt on the first iPhone SE, else 12, links underlined.
    void setupPolicyText();

    std::string className() const override { return "SecuredWithAppleOnboardingController_234_GroupC"; }
};

}  // namespace vevizor
