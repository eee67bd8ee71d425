/*
 * Builds the shared pieces of the two unsubscribe sheets: option rows, buttons, the title and the
 * card that holds them. Only the option row has behaviour. A tap on the row flips its check box,
 * and the box's new state goes to the caller's observer, so the box itself holds the current
 * value. The other functions return styled views with no bindings, and the card is laid out last,
 * from views that are already made.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeOptionRow.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

std::shared_ptr<ui::View> makeOptionRow(const std::string& title, bool isSelected, rx::AnyObserver<bool> observer,
                                        rx::DisposeBag& bag) {
    auto label = MediumLabel::make(CustomFont::FontSize::custom(14));
    label->setTextColor(UIColor::themed("textPrimary"));
    label->setNumberOfLines(0);
    label->setText(title);

    // The box only displays the choice. With its own touches off, a tap on it counts as a tap on
    // the row, so a single recognizer handles both and the value can't flip twice.
    auto checkBox = ui::Button::make();
    checkBox->setImage(UIImage::icon24PxPreviewCheckboxDefault(), ui::stateNormal);
    checkBox->setImage(UIImage::icon24PxCheckboxSelectedBlueDark(), ui::stateSelected);
    checkBox->adjustsImageWhenHighlighted = false;
    checkBox->setUserInteractionEnabled(false);
    checkBox->setSelected(isSelected);
    setCheckBoxAccessibility(*checkBox, isSelected);
    // The box keeps its natural width whatever the title's length, so a long title wraps onto more
    // lines instead of squeezing it.
    checkBox->setContentHuggingPriority(ui::priority::required, ui::LayoutAxis::horizontal);
    checkBox->setContentCompressionResistancePriority(ui::priority::required, ui::LayoutAxis::horizontal);

    auto row = HorizontalStack::make({label, checkBox});
    row->setAlignment(ui::StackAlignment::center);
    row->setSpacing(12);
    row->setLayoutMarginsRelativeArrangement(true);
    row->setLayoutMargins({16, 16, 16, 16});
    row->setBackgroundColor(UIColor::themed("backgroundBottomSheetList"));
    row->layer()->setCornerRadius(8);

    auto tap = ui::TapGestureRecognizer::make();
    row->addGestureRecognizer(tap);
    // The closure lives in the caller's bag, which may outlast the row, so it must not keep the
    // box alive.
    std::weak_ptr<ui::Button> box = checkBox;
    ui::reactive::event(tap)
        .compactMap([box](const std::shared_ptr<ui::GestureRecognizer>&) -> std::optional<bool> {
            // If the box is gone, nullopt makes compactMap drop the tap and the observer gets
            // nothing. Otherwise the new value is read back from the box: a row made with
            // isSelected true sends false on the first tap and true on the second.
            auto button = box.lock();
            if (!button) return std::nullopt;
            button->setSelected(!button->isSelected());
            // Has to follow each change of the selected state, as it does at creation, or
            // accessibility would go on reporting the old choice.
            setCheckBoxAccessibility(*button, button->isSelected());
            return button->isSelected();
        })
        .bind(observer)
        .disposed(bag);
    return row;
}

std::shared_ptr<ui::Button> makeSheetButton(const std::string& title, const char* background, double titleSize,
                                            ui::FontWeight weight) {
    auto button = ui::Button::make();
    button->setTitle(title);
    button->setTitleColor(UIColor::themed("textPrimary"));
    button->titleLabel()->setFont(ui::Font::systemFont(titleSize, weight));
    button->setBackgroundColor(UIColor::themed(background));
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(12);
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    return button;
}

std::shared_ptr<BoldLabel> makeSheetTitle() {
    auto label = BoldLabel::make(CustomFont::FontSize::custom(20));
    label->setTextColor(UIColor::themed("textPrimary"));
    label->textAlignment = ui::TextAlignment::center;
    label->setNumberOfLines(0);
    return label;
}

void layOutUnsubscribeSheet(ui::View& sheet, std::vector<std::shared_ptr<ui::View>> views,
                            const std::shared_ptr<ui::View>& rows) {
    auto stack = VerticalStack::make(std::move(views));
    stack->setSpacing(12);
    stack->setCustomSpacing(24, rows);
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({32, 24, 24, 24});
    stack->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    stack->layer()->setCornerRadius(24);
    // Only the top corners are rounded, since the card also reaches the bottom edge of the sheet.
    stack->layer()->maskedCorners = ui::topLeft | ui::topRight;
    sheet.addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

}  // namespace vevizor
