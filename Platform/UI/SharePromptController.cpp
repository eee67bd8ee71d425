#include "Platform/UI/SharePromptController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/WrappingLabel.hpp"

namespace ui {

namespace {

Color sheetColor() { return Color::dynamic({0.95, 0.95, 0.97, 1}, {0.11, 0.11, 0.12, 1}, "shareSheetBackground"); }
Color groupColor() { return Color::dynamic({1, 1, 1, 1}, {0.17, 0.17, 0.18, 1}, "shareSheetGroup"); }

}  // namespace

std::shared_ptr<SharePromptController> SharePromptController::make(device::PromptAlert content, Answer answer) {
    return std::make_shared<SharePromptController>(std::move(content), std::move(answer));
}

SharePromptController::SharePromptController(device::PromptAlert content, Answer answer)
    : PromptScreenController(std::move(content), std::move(answer)) {
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    modalTransitionStyle = ModalTransitionStyle::coverVertical;
}

void SharePromptController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color(0, 0, 0, 0.4));
    auto card = View::make();
    card->setBackgroundColor(sheetColor());
    card->layer()->setCornerRadius(13);

    auto column = StackView::make();
    column->setAxis(LayoutAxis::vertical);
    column->setSpacing(14);

    // What is shared, and the sheet's Close: a cross that a screen reader names.
    auto header = StackView::make();
    header->setAxis(LayoutAxis::horizontal);
    header->setAlignment(StackAlignment::center);
    header->setSpacing(12);
    auto items = wrappingLabel(content_.sharedItems.value_or(""), Font::systemFont(15, FontWeight::semibold));
    items->setNumberOfLines(2);
    items->setTextColor(Color::label());
    header->addArrangedSubview(items);

    auto targets = StackView::make();
    targets->setAxis(LayoutAxis::horizontal);
    targets->setDistribution(StackDistribution::fillEqually);
    auto list = StackView::make();
    list->setAxis(LayoutAxis::vertical);
    list->setBackgroundColor(groupColor());
    list->layer()->setCornerRadius(10);
    list->setClipsToBounds(true);

    size_t activity = 0;
    for (const auto& action : content_.actions) {
        auto button = makeActionButton(action);
        if (action.isCancel) {
            button->setTitle(std::nullopt);
            button->setImage(Image::systemNamed("xmark"));
            button->setTintColor(Color::secondaryLabel());
            button->accessibilityLabel = action.title;
            LayoutConstraint::activate({button->widthAnchor().equalTo(30), button->heightAnchor().equalTo(30)});
            header->addArrangedSubview(button);
            continue;
        }
        const bool sends = activity++ < content_.shareTargets;
        button->titleLabel()->setFont(Font::systemFont(sends ? 13 : 17));
        LayoutConstraint::activate({button->heightAnchor().equalTo(sends ? 64 : 48)});
        (sends ? targets : list)->addArrangedSubview(button);
    }
    column->addArrangedSubview(header);
    if (!targets->arrangedSubviews().empty()) column->addArrangedSubview(targets);
    if (!list->arrangedSubviews().empty()) column->addArrangedSubview(list);

    for (const auto& view : std::vector<std::shared_ptr<View>>{card, column}) view->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(column);
    root->addSubview(card);
    LayoutConstraint::activate({
        card->leadingAnchor().equalTo(root->leadingAnchor()),
        card->trailingAnchor().equalTo(root->trailingAnchor()),
        card->bottomAnchor().equalTo(root->bottomAnchor(), 13),  // its lower corners below the screen
        column->topAnchor().equalTo(card->topAnchor(), 16),
        column->leadingAnchor().equalTo(card->leadingAnchor(), 16),
        column->trailingAnchor().equalTo(card->trailingAnchor(), -16),
        column->bottomAnchor().equalTo(root->safeAreaLayoutGuide()->bottomAnchor(), -8),
    });
    setView(root);
}

}  // namespace ui
