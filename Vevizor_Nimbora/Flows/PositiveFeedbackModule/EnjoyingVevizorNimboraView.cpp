/*
 * Builds the card that asks for a rating: a picture, two lines of text and two buttons. The
 * constructor creates the controls with their texts and identifiers, and setupView then styles the
 * labels, nests everything in stacks and hands the result to layoutPromptCard. Use make, since
 * constructing the view directly leaves it without subviews. The buttons get no action here, so
 * the owner has to attach them.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/EnjoyingVevizorNimboraView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// With no background given, the button's own is left untouched, which is how the second choice
// looks lighter than the filled one.
std::shared_ptr<ui::Button> cardButton(const std::string& title, std::optional<ui::Color> background,
                                       const char* identifier) {
    auto button = ui::Button::make();
    button->setTitle(title);
    button->setTitleColor(UIColor::themed("textButtonPrimary"));
    if (background) button->setBackgroundColor(*background);
    button->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    button->layer()->setCornerRadius(12);
    auto configuration = ui::ButtonConfiguration::plain();
    configuration.contentInsets = {14, 14, 14, 14};
    button->setConfiguration(configuration);
    button->accessibilityIdentifier = identifier;
    return button;
}

std::shared_ptr<BoldLabel> boldLabel(const std::string& text) {
    auto label = BoldLabel::make(CustomFont::FontSize::custom(20));
    // Set after make, so this system font replaces the one the label was created with.
    label->setFont(ui::Font::boldSystemFont(20));
    label->setText(text);
    return label;
}

std::shared_ptr<SystemLabel> systemLabel(const std::string& text) {
    auto label = SystemLabel::make(CustomFont::FontSize::custom(15));
    label->setFont(ui::Font::systemFont(15));
    label->setText(text);
    return label;
}

}  // namespace

EnjoyingVevizorNimboraView::EnjoyingVevizorNimboraView()
    : rateNowButton(cardButton(L10n::yesRateNow(), UIColor::themed("buttonBackgroundPrimaryActive"), "enjoying.rateNow")),
      maybeLaterButton(cardButton(L10n::maybeLater(), std::nullopt, "enjoying.maybeLater")),
      enjoyingVevizorNimboraLabel(boldLabel(L10n::hiThereEnjoyingVevizorNimbora())),
      pleaseRateUsLabel(systemLabel(L10n::ifSoCouldYouPleaseRateUs())),
      astronautImageView(ui::ImageView::make()) {}

std::shared_ptr<EnjoyingVevizorNimboraView> EnjoyingVevizorNimboraView::make() {
    auto view = std::make_shared<EnjoyingVevizorNimboraView>();
    view->setupView();
    return view;
}

void EnjoyingVevizorNimboraView::setupView() {
    // The two labels have different types, so both are cast to the shared base to let the braced
    // list have a single element type.
    for (const auto& label : {std::static_pointer_cast<ui::Label>(enjoyingVevizorNimboraLabel),
                              std::static_pointer_cast<ui::Label>(pleaseRateUsLabel)}) {
        label->setTextColor(UIColor::themed("textPrimary"));
        label->textAlignment = ui::TextAlignment::center;
        label->setNumberOfLines(0);
    }
    astronautImageView->setImage(UIImage::named("illustrationReviewFlowAstronaut"));
    astronautImageView->contentMode = ui::ContentMode::scaleAspectFit;
    auto labels = VerticalStack::make({enjoyingVevizorNimboraLabel, pleaseRateUsLabel});
    labels->setSpacing(16);
    auto buttons = VerticalStack::make({rateNowButton, maybeLaterButton});
    buttons->setSpacing(12);
    // Gives both buttons the same height, even if one title needs more room than the other.
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    auto card = VerticalStack::make({astronautImageView, labels, buttons});
    card->setSpacing(24);
    auto holder = ui::View::make();
    addSubview(holder);
    // The holder stays 16 points inside this view, and the card is laid out within the holder, not
    // directly in the view.
    ui::layout(holder).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
    layoutPromptCard(*holder, card, {44, 24, 12, 24}, UIColor::themed("backgroundModal"), 24);
}

}  // namespace vevizor
