#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Label;
}  // namespace ui

namespace vevizor {

class AccentButton;
class HorizontalStack;

// The bottom sheet of the deletion result that tells, step by step, how to empty the system's
// recently deleted album.
class HowToEmptyView final : public BaseDisposableView {
public:
    static std::shared_ptr<HowToEmptyView> make();
    void setupView() override;
    std::string className() const override { return "HowToEmptyView"; }

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<AccentButton> closeButton;
    const std::vector<std::string> steps;
    // The numbered rows and their texts, in the order of `steps`.
    std::vector<std::shared_ptr<HorizontalStack>> stepRows;
    std::vector<std::shared_ptr<ui::Label>> stepLabels;

    HowToEmptyView();

    // How the sheet is shown: at the bottom until hidden, not dragged away, the screen dimmed black at
    // 70 % without hiding on a tap.
    static ui::MessageConfig config();

private:
    std::shared_ptr<HorizontalStack> makeStepRow(size_t index);
};

}  // namespace vevizor
