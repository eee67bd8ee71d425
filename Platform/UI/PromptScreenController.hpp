#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Device/PromptAlert.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {

class Button;
class StackView;

// A system prompt the phone shows as a screen of its own rather than an alert (a list to pick from,
// the rating sheet): its buttons answer the prompt with what is chosen on it.
class PromptScreenController : public ViewController {
public:
    using Answer = std::function<void(const device::PromptAnswer&)>;

    // The button that answers with the action titled `title` (its title, or its label where it shows
    // an image), if the prompt has one.
    std::shared_ptr<Button> actionButton(const std::string& title) const;

protected:
    PromptScreenController(device::PromptAlert content, Answer answer);
    // What the button of `action` answers with, given what is chosen on the screen now.
    virtual device::PromptAnswer answerFor(const device::PromptAlert::Action& action) const = 0;
    // The prompt's buttons side by side, each answering through answerFor.
    std::shared_ptr<StackView> makeActionRow();
    // The button of one action, titled with it, answering through answerFor.
    std::shared_ptr<Button> makeActionButton(const device::PromptAlert::Action& action);

    device::PromptAlert content_;
    Answer answer_;
    std::vector<std::shared_ptr<Button>> actionButtons_;
};

}  // namespace ui
