#pragma once

#include <memory>

#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class PositiveFeedbackViewModel;

// Full-screen congratulations with a Close cross and "Write Review".
class PositiveFeedbackViewController final : public ViewController {
public:
    static std::shared_ptr<PositiveFeedbackViewController> make(std::shared_ptr<PositiveFeedbackViewModel> viewModel);
    explicit PositiveFeedbackViewController(std::shared_ptr<PositiveFeedbackViewModel> viewModel);

    const std::shared_ptr<PositiveFeedbackViewModel> viewModel;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> subtitleLabel;
    const std::shared_ptr<ui::Button> writeReviewButton;

    // 160 on a screen at most 667 points high, else 220.
    static double illustrationSide();

    void viewDidLoad() override;
    std::string className() const override { return "PositiveFeedbackViewController"; }

private:
    void bind();
};

}  // namespace vevizor
