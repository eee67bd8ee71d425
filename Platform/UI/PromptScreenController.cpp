/*
 * Forms the shared base of prompt screens: it builds a button for each action and, on a tap,
 * passes the caller's callback whatever the subclass's answerFor makes of the choice at that
 * moment.
 */
#include "Platform/UI/PromptScreenController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/StackView.hpp"

namespace ui {

PromptScreenController::PromptScreenController(device::PromptAlert content, Answer answer)
    : content_(std::move(content)), answer_(std::move(answer)) {
    // Reads the member because the parameter has been moved from.
    setTitle(content_.title);
}

// Finds buttons already built by makeActionButton; with duplicate titles the first one wins.
std::shared_ptr<Button> PromptScreenController::actionButton(const std::string& title) const {
    for (const auto& button : actionButtons_)
        if (button->currentTitle() == title || button->accessibilityLabel == title) return button;
    return nullptr;
}

std::shared_ptr<StackView> PromptScreenController::makeActionRow() {
    auto actions = StackView::make();
    actions->setAxis(LayoutAxis::horizontal);
    actions->setDistribution(StackDistribution::fillEqually);
    for (const auto& action : content_.actions) {
        auto button = makeActionButton(action);
        if (!action.isCancel) button->titleLabel()->setFont(Font::systemFont(17, FontWeight::semibold));
        actions->addArrangedSubview(button);
    }
    return actions;
}

std::shared_ptr<Button> PromptScreenController::makeActionButton(const device::PromptAlert::Action& action) {
    auto button = Button::make(ButtonType::system);
    button->setTitle(action.title);
    // The controller owns its buttons, so their handlers hold it weakly. The action is copied
    // because the reference may not last until the tap.
    std::weak_ptr<PromptScreenController> weak = weakAs<PromptScreenController>();
    button->addTarget(
        [weak, action](Control&) {
            auto self = weak.lock();
            if (self && self->answer_) self->answer_(self->answerFor(action));
        },
        touchUpInside);
    actionButtons_.push_back(button);
    return button;
}

}  // namespace ui
