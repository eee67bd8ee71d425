#pragma once

#include <memory>
#include <string>

#include "Platform/UI/PromptScreenController.hpp"

namespace ui {

// The phone's share sheet, as it rises over the dimmed app: a card at the bottom naming what is
// shared beside its Close button, a row of the places it sends to (AirDrop, Messages, Mail), then the
// list of what it does with the items (Copy, Save Image, Save to Files). Each answers the share prompt
// with its activity; Close answers with none.
class SharePromptController final : public PromptScreenController {
public:
    static std::shared_ptr<SharePromptController> make(device::PromptAlert content, Answer answer);
    SharePromptController(device::PromptAlert content, Answer answer);

    void loadView() override;
    std::string className() const override { return "SharePromptController"; }

private:
    device::PromptAnswer answerFor(const device::PromptAlert::Action& action) const override { return action.answer; }
};

}  // namespace ui
