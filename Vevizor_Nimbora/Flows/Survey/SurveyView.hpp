#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// Why the user liked or disliked the cleaning: three answers to tick one of, Submit and Skip.
class SurveyView final : public ui::View {
public:
    struct AnswerModel {
        std::string title;
        std::string analyticTitle;
        bool operator==(const AnswerModel&) const = default;
    };
    static std::vector<AnswerModel> answers(bool isNegative);

    // The negative headings and answers after a dislike, the positive ones after a like.
    static std::shared_ptr<SurveyView> make(bool isNegative);
    SurveyView();

    const rx::PublishSubject<rx::Unit> skipSubject;
    // The analytic title of the answer ticked last, on Submit; nothing before an answer is ticked.
    const rx::PublishSubject<std::string> submitSubject;
    rx::DisposeBag disposeBag;
    const rx::PublishSubject<std::string> selectedAnswerSubject;
    const std::shared_ptr<VerticalStack> titlesStackView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> descriptionLabel;
    const std::shared_ptr<VerticalStack> selectionStackView;
    const std::shared_ptr<ui::Button>& submitButton();
    const std::shared_ptr<ui::Button> skipButton;

    std::string className() const override { return "SurveyView"; }

private:
    void setup();
    void addAnswer(const AnswerModel& answer);
    std::shared_ptr<ui::Button> submitButton_;
};

}  // namespace vevizor
