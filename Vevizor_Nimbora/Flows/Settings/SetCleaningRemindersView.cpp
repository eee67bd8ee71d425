/*
 * Builds a prompt card of image, title, subtitle and two buttons. The constructor makes and styles
 * the pieces, and setupView stacks them and hands the card to layoutPromptCard, so a view that did
 * not come from make() stays empty until setupView is called. Taps are not handled here.
 */
#include "Vevizor_Nimbora/Flows/Settings/SetCleaningRemindersView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// Sets only what both buttons share; the constructor adds fill, corners and height to Set alone,
// which leaves the other as plain text.
std::shared_ptr<ui::Button> reminderButton(const std::string& title, const char* identifier) {
    auto button = ui::Button::make();
    button->setTitle(title);
    button->setTitleColor(UIColor::themed("textButtonPrimary"));
    button->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    button->accessibilityIdentifier = identifier;
    return button;
}

// The caller names the label class and gets that exact type back. The system font set after make()
// is the one that stays.
template <class Label>
std::shared_ptr<Label> reminderLabel(float size, ui::FontWeight weight, const std::string& text) {
    auto label = Label::make(CustomFont::FontSize::custom(size));
    label->setFont(ui::Font::systemFont(size, weight));
    // No line limit, so longer translations wrap and the card grows.
    label->setNumberOfLines(0);
    label->textAlignment = ui::TextAlignment::center;
    label->setText(text);
    label->setTextColor(UIColor::themed("textPrimary"));
    return label;
}

}  // namespace

SetCleaningRemindersView::SetCleaningRemindersView()
    : setButton(reminderButton(L10n::Reusable::set(), "remindersSet")),
      noThanksButton(reminderButton(L10n::Reminders::noThanks(), "remindersNoThanks")),
      titleLabel(reminderLabel<BoldLabel>(20, ui::FontWeight::bold, L10n::Reminders::setCleaningReminders())),
      subtitleLabel(reminderLabel<MediumLabel>(14, ui::FontWeight::medium, L10n::Reminders::preventYourDevice())),
      imageView(ui::ImageView::make(UIImage::themed("illustrationSetRemind"))) {
    setButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    setButton->layer()->setCornerRadius(16);
    ui::layout(setButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
}

std::shared_ptr<SetCleaningRemindersView> SetCleaningRemindersView::make() {
    auto view = std::make_shared<SetCleaningRemindersView>();
    view->setupView();
    return view;
}

void SetCleaningRemindersView::setupView() {
    auto buttons = HorizontalStack::make({noThanksButton, setButton});
    // Gives both buttons the same width however long their titles are.
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    auto card = VerticalStack::make({imageView, titleLabel, subtitleLabel, buttons});
    card->setSpacing(24);
    layoutPromptCard(*this, card, {24, 16, 16, 16}, UIColor::themed("backgroundModal"), 24, 24);
}

}  // namespace vevizor
