#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace foundation {
struct Notification;
}
namespace ui {
class Button;
class Label;
class StackView;
class TextView;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// "How satisfied are you with Swiping?": numbered buttons 1 to 5, a close cross and Submit, which
// stays disabled until a number is tapped. The presenter reads the taps.
class SwipeRatingNumbersView final : public BaseDisposableView {
public:
    static std::shared_ptr<SwipeRatingNumbersView> make();
    SwipeRatingNumbersView();

    const rx::PublishSubject<rx::Unit> closeTapSubject;
    const rx::PublishSubject<rx::Unit> submitTapSubject;
    const rx::PublishSubject<int> rateSubject;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> lowRatingLabel;
    const std::shared_ptr<ui::Label> highRatingLabel;
    const std::shared_ptr<ui::StackView> rateStackView;
    const std::shared_ptr<ui::Button> submitButton;
    std::vector<std::shared_ptr<ui::Button>> rateButtonsArray;
    const int rateCount = 5;

    void setupView() override;
    std::string className() const override { return "SwipeRatingNumbersView"; }
};

// The follow-up to a low rating: a question, a comment and Submit, disabled while the comment is empty.
class RatingAnswerView final : public BaseDisposableView {
public:
    static std::shared_ptr<RatingAnswerView> make();
    RatingAnswerView();
    ~RatingAnswerView() override;

    const rx::PublishSubject<rx::Unit> closeTapSubject;
    // The comment as typed, on every Submit.
    const rx::PublishSubject<std::string> submitTapSubject;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::TextView> commentTextView;
    // Shown over the comment while it is empty.
    const std::shared_ptr<ui::Label> placeholderLabel;
    const std::shared_ptr<ui::Button> submitButton;
    const std::shared_ptr<VerticalStack> mainStackView;

    const std::string& titleText() const { return titleText_; }
    void setTitleText(std::string text);

    void setupView() override;
    std::string className() const override { return "RatingAnswerView"; }

private:
    void keyboardWillChange(const foundation::Notification& notification);
    std::string titleText_;
    std::shared_ptr<foundation::Object> keyboardObserver_;
    std::shared_ptr<foundation::Object> keyboardHideObserver_;
};

}  // namespace vevizor
