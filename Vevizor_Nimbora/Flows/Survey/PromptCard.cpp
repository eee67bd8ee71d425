/*
 * Supplies the stateless building blocks of the prompt cards: labels, the card layout, the close
 * and submit buttons, and event logging. Views create their parts here, stack them and hand the
 * stack to layoutPromptCard, which styles it and pins it inside the owner. The functions keep no
 * state, and the button builders attach no tap handler, so the caller has to connect one.
 */
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

std::shared_ptr<ui::Label> promptLabel(const std::string& text, const ui::Color& color, const ui::Font& font,
                                       bool centred) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setTextColor(color);
    label->setFont(font);
    label->setNumberOfLines(0);
    // Without centring, the label keeps its default alignment.
    if (centred) label->textAlignment = ui::TextAlignment::center;
    return label;
}

void layoutPromptCard(ui::View& owner, const std::shared_ptr<StackView>& card, const ui::EdgeInsets& margins,
                      const ui::Color& background, double cornerRadius, double inset) {
    card->setLayoutMargins(margins);
    // A stack view ignores its layout margins until this is switched on, and the content would
    // touch the card's edges.
    card->setLayoutMarginsRelativeArrangement(true);
    card->setBackgroundColor(background);
    card->layer()->setCornerRadius(cornerRadius);
    // The card must be in the owner before the next line, since its edges are tied to its
    // superview.
    owner.addSubview(card);
    ui::layout(card).make([inset](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(inset); });
}

// One point is enough because the button stretches a background image over its whole area.
std::shared_ptr<ui::Image> colorImage(const ui::Color& color) { return ui::Image::filled({1, 1}, color); }

std::shared_ptr<ui::Button> promptCloseButton(const ui::Color& tint) {
    auto button = ui::Button::make();
    // The tint is baked into the image, and alwaysOriginal stops the button from recolouring it.
    button->setImage(UIImage::named("icon24PxClose")->withTintColor(tint, ui::ImageRenderingMode::alwaysOriginal));
    button->accessibilityIdentifier = "prompt.close";
    button->accessibilityLabel = "Close";
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}); });
    return button;
}

std::shared_ptr<StackView> trailingStack(const std::shared_ptr<ui::View>& view) {
    auto stack = VerticalStack::make({view});
    // Trailing alignment leaves the view at its own width at the end of the row; the default would
    // stretch it across the stack.
    stack->setAlignment(ui::StackAlignment::trailing);
    return stack;
}

std::shared_ptr<ui::Button> promptSubmitButton() {
    auto button = ui::Button::make();
    button->setTitle(L10n::Reusable::submit());
    button->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // The background is an image, so it has to be clipped to follow the rounded corners.
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(12);
    // With an image and a title colour set per state, switching the button's enabled flag is
    // enough to restyle it.
    button->setBackgroundImage(colorImage(UIColor::themed("buttonBackgroundPrimaryActive")), ui::stateNormal);
    button->setBackgroundImage(colorImage(UIColor::themed("textDisableButton")), ui::stateDisabled);
    button->setTitleColor(UIColor::themed("textButtonPrimary"), ui::stateNormal);
    button->setTitleColor(UIColor::themed("textTabbarDefault"), ui::stateDisabled);
    button->accessibilityIdentifier = "prompt.submit";
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    return button;
}

void logPromptEvent(const std::string& name, const std::string& screenName, AnalyticsParameters extra) {
    auto parameters = screenNameParameters(screenName);
    parameters.insert(extra.begin(), extra.end());
    logAnalyticsEvent(name, parameters);
}

}  // namespace vevizor
