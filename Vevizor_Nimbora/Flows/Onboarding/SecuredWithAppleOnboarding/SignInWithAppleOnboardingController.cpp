/*
 * Adds a Sign in with Apple button to the secured-with-Apple page. The controller only places the
 * button, passes its taps to the purchase view model and hides it by the account state; the
 * sign-in itself runs in the view model. Layout goes upwards, from the policy line and Continue to
 * the sign-in button and then the pages.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SignInWithAppleOnboardingController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SliderViewModel.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

namespace {

// The system's sign-in button in its contrasting style: light on the dark theme's page, dark on the
// light one's.
std::shared_ptr<AccentButton> makeSignInButton(const OnboardingSliderCellType& cellType) {
    auto fill = UIColor::themed("textPrimary");
    auto button = makeView<AccentButton>(L10n::Onboarding::signWithApple(), UIColor::themed("onboardingBackground"),
                                         fill, fill, cellType.continueButtonCornerRadius);
    button->accessibilityIdentifier = "signInWithApple";
    return button;
}

}  // namespace

// The base is initialised before the members, so it gets a copy of the pointer and only the member
// takes it by move; moving it earlier would leave purchaseViewModel null.
SignInWithAppleOnboardingController::SignInWithAppleOnboardingController(
    std::shared_ptr<OnboardingSliderPurchaseViewModel> viewModel, OnboardingSliderCellType cellType)
    : SecuredWithAppleBadgeController(viewModel, cellType),
      purchaseViewModel(std::move(viewModel)),
      signInButton(makeSignInButton(cellType)) {}

void SignInWithAppleOnboardingController::setupNavigationBar() {
    applyOnboardingAppearance();
    layoutPolicyBadgeAndButton(8);
    policyTextView()->textAlignment = ui::TextAlignment::center;
    view()->addSubview(signInButton);
    ui::layout(signInButton).make([this](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(view()->safeAreaLayoutGuide()).inset(28);
        // Hung from Continue's top, 12 points above it, so layoutPolicyBadgeAndButton has to run
        // first.
        make.bottom.equalTo(continueButton()->topAnchor()).offset(-12);
    });
    // The pages stay clear of both buttons.
    layoutSlider(8, Stacking::apart, signInButton);
    bindLoading(*purchaseViewModel);
}

void SignInWithAppleOnboardingController::bindSlider() {
    SecuredWithAppleBadgeController::bindSlider();
    ui::reactive::tap(signInButton).bind(purchaseViewModel->input.signInWithAppleTap).disposed(disposeBag);
    // Once the backend knows the account there is nothing more to sign in to.
    std::weak_ptr<AccentButton> button = signInButton;
    // Views may be touched only on the main thread, hence the scheduler. Hiding leaves the
    // button's constraints in force, so the layout does not shift when the account state changes.
    purchaseViewModel->hasAccount()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([button](const bool& signedIn) {
            if (auto shown = button.lock()) shown->setHidden(signedIn);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
