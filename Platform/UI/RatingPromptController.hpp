#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/PromptScreenController.hpp"

namespace ui {

class Button;

// The store's rating sheet, as a development build of the phone shows it every time the app asks:
// a card over the dimmed app with the app's icon, the question, five stars and "Not Now" / "Submit".
// Submit answers with the stars chosen ("stars" in the answer's detail) and waits for a star.
class RatingPromptController final : public PromptScreenController {
public:
    static std::shared_ptr<RatingPromptController> make(device::PromptAlert content, Answer answer);
    RatingPromptController(device::PromptAlert content, Answer answer);

    // 0 until a star is tapped.
    int stars() const { return stars_; }
    const std::vector<std::shared_ptr<Button>>& starButtons() const { return starButtons_; }

    void loadView() override;
    std::string className() const override { return "RatingPromptController"; }

private:
    device::PromptAnswer answerFor(const device::PromptAlert::Action& action) const override;
    void choose(int stars);
    int stars_ = 0;
    std::vector<std::shared_ptr<Button>> starButtons_;
};

}  // namespace ui
