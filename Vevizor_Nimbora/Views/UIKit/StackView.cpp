#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

StackView::StackView(std::vector<std::shared_ptr<ui::View>> arrangedSubviews)
    : ui::StackView(std::move(arrangedSubviews)) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

void StackView::removeAllArrangedSubviews() {
    const auto arranged = arrangedSubviews();
    for (const auto& view : arranged) {
        removeArrangedSubview(view);
        view->removeFromSuperview();
    }
}

// The axis is all the subclasses set up, and it needs no finished object, so it runs here.
VerticalStack::VerticalStack(std::vector<std::shared_ptr<ui::View>> arrangedSubviews)
    : StackView(std::move(arrangedSubviews)) {
    VerticalStack::setup();
}

void VerticalStack::setup() { setAxis(ui::LayoutAxis::vertical); }

HorizontalStack::HorizontalStack(std::vector<std::shared_ptr<ui::View>> arrangedSubviews)
    : StackView(std::move(arrangedSubviews)) {
    HorizontalStack::setup();
}

void HorizontalStack::setup() { setAxis(ui::LayoutAxis::horizontal); }

}  // namespace vevizor
