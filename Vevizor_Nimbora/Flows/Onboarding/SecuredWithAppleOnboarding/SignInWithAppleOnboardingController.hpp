#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"

namespace vevizor {

class AccentButton;
class OnboardingSliderPurchaseViewModel;

// The secured-with-Apple page that offers Sign in with Apple: the button above Continue while the
// device has no account on the backend. A sign-in the backend accepts moves on as Continue does; the
// loader shows while the system's sign-in sheet is up.
class SignInWithAppleOnboardingController final : public SecuredWithAppleBadgeController {
public:
    SignInWithAppleOnboardingController(std::shared_ptr<OnboardingSliderPurchaseViewModel> viewModel,
                                        OnboardingSliderCellType cellType);

    const std::shared_ptr<OnboardingSliderPurchaseViewModel> purchaseViewModel;
    const std::shared_ptr<AccentButton> signInButton;

    void setupNavigationBar() override;
    void bindSlider() override;
    std::string className() const override { return "SignInWithAppleOnboardingController"; }
};

}  // namespace vevizor
