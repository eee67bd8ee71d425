#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<HorizontalStack> makeSecureStack() {
    auto stack = HorizontalStack::make();
    stack->setSpacing(4);
    stack->setHidden(true);
    return stack;
}

std::shared_ptr<ui::Label> makeSecureLabel() {
    auto label = ui::Label::make();
    label->setText(L10n::Onboarding::securedWithApple());
    label->setFont(ui::Font::systemFont(12, ui::FontWeight::semibold));
    label->setTextColor(UIColor::themed("textPrimary"));
    return label;
}

}  // namespace

SecuredWithAppleBadgeController::SecuredWithAppleBadgeController(std::shared_ptr<SliderViewModel> viewModel,
                                                                 OnboardingSliderCellType cellType)
    : OnboardingCardSliderController(std::move(viewModel), std::move(cellType)),
      secureStackView(makeSecureStack()),
      secureImageView(ui::ImageView::make(UIImage::named("icon20PxSecured"))),
      secureLabel(makeSecureLabel()) {}

void SecuredWithAppleBadgeController::layoutPolicyBadgeAndButton(double policySideInset, Stacking stacking) {
    const double sign = stacking == Stacking::overlapping ? 1 : -1;
    auto root = view();
    auto safeArea = root->safeAreaLayoutGuide();
    root->addSubview(policyTextView());
    ui::layout(policyTextView()).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(safeArea).inset(8);
        (make.left + make.right).equalTo(safeArea).inset(policySideInset);
    });
    layoutPageControlOnPolicyText();
    secureStackView->addArrangedSubview(secureImageView);
    secureStackView->addArrangedSubview(secureLabel);
    ui::layout(secureImageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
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
    std::shared_ptr<ui::View> end = above;
    if (!end) end = continueButton();
    view()->addSubview(sliderCollection);
    ui::layout(sliderCollection).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()).offset(top);
        (make.left + make.right).equalToSuperview();
        make.bottom.equalTo(end->topAnchor()).offset(sign * 16);
    });
}

}  // namespace vevizor
