#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_234_GroupC.hpp"

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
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

SecuredWithAppleOnboardingController_234_GroupC::SecuredWithAppleOnboardingController_234_GroupC(
    std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType)
    : OnboardingCardSliderController(std::move(viewModel), std::move(cellType)),
      secureStackView(makeSecureStack()),
      secureImageView(ui::ImageView::make(UIImage::named("icon20PxSecured")->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate))),
      secureLabel(makeSecureLabel()) {}

// The page's own layout in place of the card slider's, from the bottom up: the badge sits 8 pt into
// the policy line, the button 8 pt into the badge, and the pages run 16 pt behind the button.
void SecuredWithAppleOnboardingController_234_GroupC::setupNavigationBar() {
    applyOnboardingAppearance();
    auto root = view();
    auto safeArea = root->safeAreaLayoutGuide();

    root->addSubview(policyTextView());
    ui::layout(policyTextView()).make([&](ui::ConstraintMaker& make) {
        (make.bottom + make.left + make.right).equalTo(safeArea).inset(8);
    });
    root->addSubview(pageControl);
    ui::layout(pageControl).make([&](ui::ConstraintMaker& make) {
        make.center.equalTo(policyTextView());
        make.left.greaterThanOrEqualToSuperview();
        make.right.lessThanOrEqualToSuperview();
    });
    secureStackView->addArrangedSubview(secureImageView);
    secureStackView->addArrangedSubview(secureLabel);
    ui::layout(secureImageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
    root->addSubview(secureStackView);
    ui::layout(secureStackView).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(8);
        make.centerX.equalToSuperview();
    });
    root->addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeArea).inset(28);
        make.bottom.equalTo(secureStackView->topAnchor()).offset(8);
    });
    root->addSubview(sliderCollection);
    ui::layout(sliderCollection).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeArea).offset(8);
        (make.left + make.right).equalToSuperview();
        make.bottom.equalTo(continueButton()->topAnchor()).offset(16);
    });
}

void SecuredWithAppleOnboardingController_234_GroupC::configureAppearance() {
    OnboardingCardSliderController::configureAppearance();
    setupPolicyText();
}

void SecuredWithAppleOnboardingController_234_GroupC::setupPolicyText() {
    const auto color = UIColor::themed("textSecondary");
    const double size = rawValue(UIDevice::model()) == "iPhone SE" ? 10 : 12;
    policyTextView()->setAttributedText(PolicyConfigurator::shortPolicyText(
        color, ui::Font::systemFont(size), true, {PolicyConfigurator::LinkAttribute::underlineStyle}));
    policyTextView()->setTintColor(color);
}

void SecuredWithAppleOnboardingController_234_GroupC::bindSlider() {
    OnboardingCardSliderController::bindSlider();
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
