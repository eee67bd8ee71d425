#include "Platform/UI/ChoicePromptController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/StackView.hpp"

namespace ui {

namespace {

void showChoice(Button& button, bool selected) {
    button.setSelected(selected);
    button.accessibilityValue = selected ? "selected" : "not selected";
}

std::shared_ptr<Label> wrappedLabel(const std::string& text, const Font& font) {
    auto label = Label::make();
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

std::shared_ptr<ChoicePromptController> ChoicePromptController::make(device::PromptAlert content, Answer answer) {
    return std::make_shared<ChoicePromptController>(std::move(content), std::move(answer));
}

ChoicePromptController::ChoicePromptController(device::PromptAlert content, Answer answer)
    : content_(std::move(content)), answer_(std::move(answer)) {
    setTitle(content_.title);
    modalPresentationStyle = ModalPresentationStyle::fullScreen;
}

std::vector<std::string> ChoicePromptController::chosen() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < choiceButtons_.size() && i < content_.choices.size(); ++i)
        if (choiceButtons_[i]->isSelected()) out.push_back(content_.choices[i].identifier);
    return out;
}

std::shared_ptr<Button> ChoicePromptController::actionButton(const std::string& title) const {
    for (const auto& button : actionButtons_)
        if (button->currentTitle() == title) return button;
    return nullptr;
}

void ChoicePromptController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color::systemBackground());
    auto heading = StackView::make();
    heading->setAxis(LayoutAxis::vertical);
    heading->setSpacing(4);
    heading->addArrangedSubview(wrappedLabel(content_.title, Font::systemFont(17, FontWeight::semibold)));
    if (!content_.message.empty()) heading->addArrangedSubview(wrappedLabel(content_.message, Font::systemFont(13)));

    auto list = StackView::make();
    list->setAxis(LayoutAxis::vertical);
    for (const auto& choice : content_.choices) {
        auto button = Button::make(ButtonType::system);
        button->setTitle(choice.label);
        // One identifier for the lot: the console picks the N-th on screen with "#choice@N".
        button->accessibilityIdentifier = "choice";
        showChoice(*button, choice.selected);
        button->addTarget([](Control& control) { showChoice(static_cast<Button&>(control), !control.isSelected()); },
                          touchUpInside);
        choiceButtons_.push_back(button);
        list->addArrangedSubview(button);
        LayoutConstraint::activate({button->heightAnchor().equalTo(44)});
    }
    auto scroll = ScrollView::make();
    scroll->addSubview(list);

    auto actions = StackView::make();
    actions->setAxis(LayoutAxis::horizontal);
    actions->setDistribution(StackDistribution::fillEqually);
    for (const auto& action : content_.actions) {
        auto button = Button::make(ButtonType::system);
        button->setTitle(action.title);
        const device::PromptAnswer base = action.answer;
        std::weak_ptr<ChoicePromptController> weak = weakAs<ChoicePromptController>();
        button->addTarget(
            [weak, base](Control&) {
                auto self = weak.lock();
                if (self && self->answer_) self->answer_(device::withChoices(base, self->chosen()));
            },
            touchUpInside);
        actionButtons_.push_back(button);
        actions->addArrangedSubview(button);
    }

    for (const auto& view : std::vector<std::shared_ptr<View>>{heading, scroll, list, actions})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(heading);
    root->addSubview(scroll);
    root->addSubview(actions);
    const auto& safe = root->safeAreaLayoutGuide();
    LayoutConstraint::activate({
        heading->topAnchor().equalTo(safe->topAnchor(), 16),
        heading->leadingAnchor().equalTo(safe->leadingAnchor(), 16),
        heading->trailingAnchor().equalTo(safe->trailingAnchor(), -16),
        scroll->topAnchor().equalTo(heading->bottomAnchor(), 12),
        scroll->leadingAnchor().equalTo(safe->leadingAnchor()),
        scroll->trailingAnchor().equalTo(safe->trailingAnchor()),
        scroll->bottomAnchor().equalTo(actions->topAnchor(), -8),
        actions->leadingAnchor().equalTo(safe->leadingAnchor(), 16),
        actions->trailingAnchor().equalTo(safe->trailingAnchor(), -16),
        actions->bottomAnchor().equalTo(safe->bottomAnchor(), -8),
        actions->heightAnchor().equalTo(44),
        list->topAnchor().equalTo(scroll->contentLayoutGuide()->topAnchor()),
        list->bottomAnchor().equalTo(scroll->contentLayoutGuide()->bottomAnchor()),
        list->leadingAnchor().equalTo(scroll->contentLayoutGuide()->leadingAnchor(), 16),
        list->trailingAnchor().equalTo(scroll->contentLayoutGuide()->trailingAnchor(), -16),
        list->widthAnchor().equalTo(scroll->frameLayoutGuide()->widthAnchor(), 1, -32),
    });
    setView(root);
}

}  // namespace ui
