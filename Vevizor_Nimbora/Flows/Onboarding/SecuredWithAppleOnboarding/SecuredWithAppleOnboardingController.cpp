/*
 * Builds two badge pages, with all layout done in setupNavigationBar despite its name. Both place
 * the policy line, badge and button first and the slider after them, because the later constraints
 * refer to the button. The group B page also adds a footnote, follows the view model's current
 * index to hide it, and turns on the replay of card animations.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

void SecuredWithAppleOnboardingController::setupNavigationBar() {
    applyOnboardingAppearance();
    // A locale without a language code compares unequal to "th" and takes the ordinary inset.
    const bool thai = foundation::Locale::current().languageCode() == std::optional<std::string>("th");
    // Thai at 390 pt wide gets 28; Thai at exactly 375, and other languages at any width, get 8.
    layoutPolicyBadgeAndButton(thai && mainScreenWidth() > 375 ? 28 : 8);
    policyTextView()->textAlignment = ui::TextAlignment::center;
    layoutSlider(8);
}

// isSmall is measured once, at construction, so a later change of width does not alter the layout;
// 375 still counts as small.
SecuredWithAppleOnboardingController_236_GroupB::SecuredWithAppleOnboardingController_236_GroupB(
    std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType)
    : SecuredWithAppleBadgeController(std::move(viewModel), std::move(cellType)),
      basedOnLabel(makeBasedOnLabel()),
      isSmall(mainScreenWidth() >= 0 && mainScreenWidth() <= 375) {}

void SecuredWithAppleOnboardingController_236_GroupB::setupNavigationBar() {
    applyOnboardingAppearance();
    layoutPolicyBadgeAndButton(8);

    basedOnLabel->setFont(ui::Font::systemFont(isSmall ? 12 : 14));
    view()->addSubview(basedOnLabel);
    ui::layout(basedOnLabel).make([this](ui::ConstraintMaker& make) {
        make.horizontalEdges.equalToSuperview().inset(isSmall ? 4 : 24);
        // Needs the button in the hierarchy already, hence after layoutPolicyBadgeAndButton. The
        // footnote's bottom sits 11 pt above the button's top.
        make.bottom.equalTo(continueButton()->topAnchor()).offset(-11);
    });
    // The controller's own disposeBag holds the subscription, so a strong capture would form a
    // cycle and keep the controller alive.
    std::weak_ptr<SecuredWithAppleOnboardingController_236_GroupB> weak =
        weakAs<SecuredWithAppleOnboardingController_236_GroupB>();
    // Once the last page shows, the footnote stays away; before the pages arrive nothing is last.
    viewModel->currentItemIndex.asObservable()
        .subscribe([weak](const foundation::IndexPath& index) {
            auto self = weak.lock();
            if (!self) return;
            self->currentIndex = index.row();
            auto& slider = *self->sliderCollection;
            // The section count is tested first so that section 0 is queried only when it exists.
            // With three pages, row 2 is the last, as 3 == 2 + 1.
            if (slider.numberOfSections() > 0 && slider.numberOfItems(0) == self->currentIndex + 1)
                self->basedOnLabel->setHidden(true);
        })
        .disposed(disposeBag);

    // No `above` view is passed, so the pages run down to the button and share the footnote's
    // area.
    layoutSlider(isSmall ? 0 : 10);
    bindCellAnimations();
}

}  // namespace vevizor
