#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// The thank-you card after the survey; its close emits on every tap.
class ThanksView final : public ui::View {
public:
    static std::shared_ptr<ThanksView> make();
    ThanksView();

    const rx::PublishSubject<rx::Unit> closeSubject;
    rx::DisposeBag disposeBag;
    const std::shared_ptr<VerticalStack> titlesStackView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> descriptionLabel;
    const std::shared_ptr<ui::Button> closeButton;

    std::string className() const override { return "ThanksView"; }

private:
    void setup();
};

}  // namespace vevizor
