#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/PromptScreenController.hpp"

namespace ui {

class Button;
class ScrollView;

// The system's full-screen form of a prompt that picks from a list (the limited-library photo
// selection): one toggle per item, then the prompt's buttons, which answer it with the identifiers
// of the items chosen.
class ChoicePromptController final : public PromptScreenController {
public:
    static std::shared_ptr<ChoicePromptController> make(device::PromptAlert content, Answer answer);

    // The chosen items' identifiers, in list order.
    std::vector<std::string> chosen() const;
    const std::vector<std::shared_ptr<Button>>& choiceButtons() const { return choiceButtons_; }

    void loadView() override;
    std::string className() const override { return "ChoicePromptController"; }

    ChoicePromptController(device::PromptAlert content, Answer answer);

private:
    device::PromptAnswer answerFor(const device::PromptAlert::Action& action) const override;
    std::vector<std::shared_ptr<Button>> choiceButtons_;
};

}  // namespace ui
