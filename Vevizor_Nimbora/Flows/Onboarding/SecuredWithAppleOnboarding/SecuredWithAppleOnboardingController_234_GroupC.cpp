/*
 * Adapts the shared secured-with-Apple page for one onboarding variant. The layout step replaces
 * the base's entirely, while the appearance and slider steps run the base's version first and then
 * add to it. Policy text is filled in during the appearance step, and the photo-library request
 * follows the view model's current page index until the dispose bag goes.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_234_GroupC.hpp"

#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"

namespace vevizor {

SecuredWithAppleOnboardingController_234_GroupC::SecuredWithAppleOnboardingController_234_GroupC(
    std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType)
    : SecuredWithAppleBadgeController(std::move(viewModel), std::move(cellType)) {
    // Template rendering keeps only the icon's shape and paints it in the image view's tint
    // colour.
    secureImageView->setImage(UIImage::named("icon20PxSecured")->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
}

// The page's own layout in place of the card slider's.
void SecuredWithAppleOnboardingController_234_GroupC::setupNavigationBar() {
    applyOnboardingAppearance();
    layoutPolicyBadgeAndButton(8, Stacking::apart);
    layoutSlider(8, Stacking::apart);
}

void SecuredWithAppleOnboardingController_234_GroupC::configureAppearance() {
    SecuredWithAppleBadgeController::configureAppearance();
    setupPolicyText();
}

void SecuredWithAppleOnboardingController_234_GroupC::setupPolicyText() {
    const auto color = UIColor::themed("textSecondary");
    policyTextView()->setAttributedText(PolicyConfigurator::shortPolicyText(
        color, policyFont(), true, {PolicyConfigurator::LinkAttribute::underlineStyle}));
    // A text view colours its links from the tint, so without this they would stand out from the
    // text around them.
    policyTextView()->setTintColor(color);
}

// The relay replays its index on subscribing, which gives the request at once. Repeats are dropped
// before the filter: rows 0, 0 ask once, but 0, 1, 0 ask twice, because the filter has not yet
// hidden the 1.
void SecuredWithAppleOnboardingController_234_GroupC::bindSlider() {
    SecuredWithAppleBadgeController::bindSlider();
    // The first page asks for the library at once and again whenever the user comes back to it.
    viewModel->currentItemIndex.asObservable()
        .distinctUntilChanged()
        .filter([](const foundation::IndexPath& index) { return index.row() == 0 && index.section == 0; })
        .flatMap([](const foundation::IndexPath&) {
            return Permissions::requestPhotoLibraryAccess().observeOn(rx::MainScheduler::instance());
        })
        .subscribe([](bool) {})
        .disposed(disposeBag);
}

}  // namespace vevizor
