#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboardingView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::ImageView> makeOverheatingSecureImage() {
    auto image = ui::ImageView::make(UIImage::named("icon20PxSecured"));
    return image;
}

std::shared_ptr<ui::Label> makeOverheatingSecureLabel() {
    auto label = ui::Label::make();
    label->setText(L10n::Onboarding::securedWithApple());
    label->setFont(ui::Font::systemFont(12, ui::FontWeight::semibold));
    label->setTextColor(UIColor::themed("textPrimary"));
    return label;
}

}  // namespace

OverheatingOnboardingView::OverheatingOnboardingView()
    : secureStackView(HorizontalStack::make()), secureImageView(makeOverheatingSecureImage()), secureLabel(makeOverheatingSecureLabel()) {
    secureStackView->setSpacing(4);
    secureStackView->setHidden(true);
}

void OverheatingOnboardingView::placeContinueButton() {
    addSubview(secureStackView);
    secureStackView->addArrangedSubview(secureImageView);
    secureStackView->addArrangedSubview(secureLabel);
    ui::layout(secureImageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
    ui::layout(secureStackView).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(8);
        make.centerX.equalToSuperview();
    });
    addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeAreaLayoutGuide()).inset(28);
        make.height.equalTo(52);
        make.bottom.equalTo(secureStackView->topAnchor()).offset(8);
    });
}

foundation::CGRect InsetLabel::textRect(const foundation::CGRect& bounds) const {
    return foundation::CGRect(bounds.minX() + textInsets.left, bounds.minY() + textInsets.top,
                              bounds.width() - textInsets.left - textInsets.right,
                              bounds.height() - textInsets.top - textInsets.bottom);
}

void InsetLabel::drawText(const foundation::CGRect& rect) { ui::Label::drawText(textRect(rect)); }

foundation::CGSize InsetLabel::intrinsicContentSize() const {
    auto size = ui::Label::intrinsicContentSize();
    return {size.width + textInsets.left + textInsets.right, size.height + textInsets.top + textInsets.bottom};
}

}  // namespace vevizor
