/*
 * Builds the card of the preview's pop-ups. The constructor makes the views and sets the two
 * texts; setupView styles them, stacks picture, texts and button, and pins the stack to this view.
 * A tap on the button goes out through closeSubject, which the preview controller subscribes to.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPopupViews.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

AnimationPopupView::AnimationPopupView(std::string title, std::string description)
    : imageView(ui::ImageView::make()),
      titlesStackView(VerticalStack::make({})),
      titleLabel(ui::Label::make()),
      descriptionLabel(ui::Label::make()),
      okButton(ui::Button::make()) {
    titleLabel->setText(std::move(title));
    descriptionLabel->setText(std::move(description));
}

void AnimationPopupView::setupView() {
    accessibilityIdentifier = "animations.popup";
    imageView->setImage(UIImage::themed("illustrationOffline"));
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->accessibilityElementsHidden = true;
    styling::centredText(*titleLabel, styling::font(CustomFont::FontType::systemBold(), CustomFont::StandardSize::h2),
                         UIColor::themed("textPrimary"));
    styling::centredText(*descriptionLabel, styling::font(CustomFont::FontType::system(), CustomFont::StandardSize::h11),
                         UIColor::themed("textPrimary"));
    // Zero lifts the line limit, so a long translation wraps instead of being cut off.
    titleLabel->setNumberOfLines(0);
    descriptionLabel->setNumberOfLines(0);
    titlesStackView->addArrangedSubview(titleLabel);
    titlesStackView->addArrangedSubview(descriptionLabel);
    titlesStackView->setSpacing(16);
    okButton->setTitle(L10n::Button::Title::ok());
    okButton->setTitleColor(UIColor::themed("textPrimary"));
    okButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    okButton->layer()->setCornerRadius(12);
    okButton->setClipsToBounds(true);
    okButton->titleLabel()->setFont(styling::font(CustomFont::FontType::systemMedium(), CustomFont::StandardSize::h3));
    auto card = VerticalStack::make({imageView, titlesStackView, okButton});
    card->setAlignment(ui::StackAlignment::center);
    // Without this flag the stack ignores the layout margins set next.
    card->setLayoutMarginsRelativeArrangement(true);
    card->setLayoutMargins({44, 24, 24, 24});
    // Custom spacing applies after the named view: 24 between picture and texts, 40 between texts
    // and button.
    card->setCustomSpacing(24, imageView);
    card->setCustomSpacing(40, titlesStackView);
    card->setBackgroundColor(UIColor::themed("backgroundModal"));
    card->layer()->setCornerRadius(24);
    addSubview(card);
    // The card fills the height of this view, so its content decides how tall the pop-up is. The
    // right inset is negative because offsets count towards the right: in a width of 375 the card
    // is 305 wide.
    ui::layout(card).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.left.equalToSuperview().offset(35);
        make.right.equalToSuperview().offset(-35);
    });
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{150, 150}); });
    // Centre alignment does not stretch the button, so its sides are tied to the card here: a card
    // 305 wide gives a button 257 wide.
    ui::layout(okButton).make([&](ui::ConstraintMaker& make) {
        make.height.equalTo(48);
        make.left.equalTo(card->leftAnchor()).offset(24);
        make.right.equalTo(card->rightAnchor()).offset(-24);
    });
    // The binding lives in the view's own bag and ends with the pop-up.
    ui::reactive::tap(okButton).bind(closeSubject).disposed(disposeBag);
}

AnimationInternetConnectionView::AnimationInternetConnectionView()
    : AnimationPopupView(L10n::Nointernet::title(), L10n::Nointernet::checkConnection()) {}

AnimationDownloadErrorView::AnimationDownloadErrorView()
    : AnimationPopupView(L10n::Error::title(), L10n::Error::SomethingWrong::message()) {}

}  // namespace vevizor
