#include "Vevizor_Nimbora/Flows/Settings/SetCleaningRemindersView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

namespace vevizor {

SetCleaningRemindersView::SetCleaningRemindersView()
    : setButton(ui::Button::make()),
      noThanksButton(ui::Button::make()),
      titleLabel(std::make_shared<ui::Label>()),
      subtitleLabel(std::make_shared<ui::Label>()),
      imageView(ui::ImageView::make()) {}

std::shared_ptr<SetCleaningRemindersView> SetCleaningRemindersView::make() {
    auto view = std::make_shared<SetCleaningRemindersView>();
    view->setupView();
    return view;
}

void SetCleaningRemindersView::setupView() {
    imageView->setImage(ui::Image::named("illustrationSetRemind"));
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    titleLabel->setText(localizedText("reminders.setCleaningReminders", "Set Cleaning Reminders"));
    subtitleLabel->setText(localizedText(
        "reminders.preventYourDevice",
        "Prevent your device from slowing down due to excess data. Set reminders to keep it organized and fast."));
    subtitleLabel->setNumberOfLines(0);
    for (const auto& label : {titleLabel, subtitleLabel}) {
        label->textAlignment = ui::TextAlignment::center;
        label->setTextColor(ui::Color::whiteColor());
    }
    noThanksButton->setTitle(localizedText("reminders.noThanks", "No, thanks"));
    noThanksButton->accessibilityIdentifier = "remindersNoThanks";
    setButton->setTitle(localizedText("reusable.set", "Set"));
    setButton->accessibilityIdentifier = "remindersSet";
    auto buttons = ui::StackView::make({noThanksButton, setButton});
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    buttons->setSpacing(8);
    auto card = ui::StackView::make({imageView, titleLabel, subtitleLabel, buttons});
    card->setAxis(ui::LayoutAxis::vertical);
    card->setSpacing(16);
    auto background = ui::View::make();
    background->setBackgroundColor(ui::Color::named("darkBackgroundModal").value_or(ui::Color(0.1, 0.1, 0.15)));
    background->layer()->setCornerRadius(24);
    addSubview(background);
    background->addSubview(card);
    ui::layout(background).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(24); });
    ui::layout(card).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(24); });
    // The card's height, so the presenter can place it: the stack alone gives it none.
    ui::layout(sharedAs<ui::View>()).make([](ui::ConstraintMaker& make) { make.height.equalTo(480); });
    imageView->setContentHuggingPriority(1, ui::LayoutAxis::vertical);
    imageView->setContentCompressionResistancePriority(1, ui::LayoutAxis::vertical);
}

}  // namespace vevizor
