/*
 * Stacks the page's parts from the bottom up: policy line, badge, continue button, then the slider
 * that fills the space above. Each part is constrained to the one placed before it, and
 * constraints need both views in one hierarchy, so layoutPolicyBadgeAndButton must run before
 * layoutSlider. Subclasses call these helpers with their own distances, and may call
 * bindCellAnimations to replay card animations.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Test_236/OnboardingSliderCollectionCell_2_3_6.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// The badge's views are only created here; they join the hierarchy in layoutPolicyBadgeAndButton.
SecuredWithAppleBadgeController::SecuredWithAppleBadgeController(std::shared_ptr<SliderViewModel> viewModel,
                                                                 OnboardingSliderCellType cellType)
    : OnboardingCardSliderController(std::move(viewModel), std::move(cellType)),
      secureStackView(makeSecuredWithAppleStack()),
      secureImageView(makeSecuredWithAppleImage()),
      secureLabel(makeSecuredWithAppleLabel()) {}

void SecuredWithAppleBadgeController::layoutPolicyBadgeAndButton(double policySideInset, Stacking stacking) {
    // Offsets grow downwards, so a positive one pushes a bottom edge past the top of the view
    // below. With the line's top at 700 and a badge 24 high, overlapping puts the badge at 684 to
    // 708 and the button's bottom at 692; apart gives 668 to 692 and 660.
    const double sign = stacking == Stacking::overlapping ? 1 : -1;
    auto root = view();
    auto safeArea = root->safeAreaLayoutGuide();
    root->addSubview(policyTextView());
    ui::layout(policyTextView()).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(safeArea).inset(8);
        (make.left + make.right).equalTo(safeArea).inset(policySideInset);
    });
    layoutPageControlOnPolicyText();
    arrangeSecuredWithAppleBadge(*secureStackView, secureImageView, secureLabel);
    root->addSubview(secureStackView);
    ui::layout(secureStackView).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(sign * 8);
        make.centerX.equalToSuperview();
    });
    root->addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeArea).inset(28);
        make.bottom.equalTo(secureStackView->topAnchor()).offset(sign * 8);
    });
}

void SecuredWithAppleBadgeController::layoutSlider(double top, Stacking stacking, const std::shared_ptr<ui::View>& above) {
    const double sign = stacking == Stacking::overlapping ? 1 : -1;
    // Without a view in `above` the pages end at the continue button. Either one must already be
    // in the hierarchy when the constraint is made.
    std::shared_ptr<ui::View> end = above;
    if (!end) end = continueButton();
    view()->addSubview(sliderCollection);
    ui::layout(sliderCollection).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()).offset(top);
        (make.left + make.right).equalToSuperview();
        // For an end view whose top is at 600, the slider's bottom is at 616 when overlapping and
        // at 584 when apart.
        make.bottom.equalTo(end->topAnchor()).offset(sign * 16);
    });
}

void SecuredWithAppleBadgeController::bindCellAnimations() {
    registerCell<OnboardingSliderCollectionCell_2_3_6>(*sliderCollection);
    // The closure captures nothing, so the subscription held in disposeBag does not keep the
    // controller alive.
    ui::reactive::willDisplayCell(sliderCollection)
        .subscribe([](const std::pair<std::shared_ptr<ui::CollectionViewCell>, foundation::IndexPath>& shown) {
            auto cell = std::dynamic_pointer_cast<OnboardingSliderCollectionCell_2_3_6>(shown.first);
            // Cards of other cell classes pass through here too and are left alone.
            if (!cell) return;
            // Cells are reused, so this one may still be part way through an earlier run; it is
            // stopped before playing from 0 to 1 in its own loop mode.
            cell->animationView->stop();
            cell->animationView->play(0, 1, cell->animationView->loopMode);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
