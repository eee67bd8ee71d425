/*
 * Shows a row of percentage buttons and publishes the value of the one tapped. A tap doesn't
 * recolour anything by itself: it goes out through percentSubject, and the colours change when
 * select is called. The buttons are made in setupView, so select has no effect before that.
 */
#include "Vevizor_Nimbora/Views/PercentView.hpp"

#include <algorithm>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

PercentView::PercentView(const foundation::CGRect& frame)
    : BaseDisposableView(frame), stack(HorizontalStack::make()), background(ui::View::make()) {
    stack->setSpacing(1);
    stack->setDistribution(ui::StackDistribution::fillEqually);
    background->setBackgroundColor(ColorAssets::dark().color());
}

void PercentView::setupView() {
    addSubview(background);
    ui::layout(background).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    background->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    for (const auto percent : selectableCases()) {
        auto button = makeView<PercentButton>(percent);
        // The value is captured by copy because the handler outlives this pass of the loop.
        ui::reactive::tap(button).map([percent](const rx::Unit&) { return percent; }).bind(percentSubject).disposed(disposeBag);
        stack->addArrangedSubview(button);
    }
}

void PercentView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    // Masking makes the rounded corners cut the outer buttons too, as they are subviews of the
    // background.
    background->layer()->masksToBounds = true;
    background->layer()->setCornerRadius(16);
}

void PercentView::select(Percent percent) {
    // All buttons are collected and the match is found before any colour changes, so an early
    // return leaves the previous selection as it was.
    std::vector<std::shared_ptr<PercentButton>> buttons;
    for (const auto& view : stack->arrangedSubviews()) {
        auto button = std::dynamic_pointer_cast<PercentButton>(view);
        if (!button) return;
        buttons.push_back(std::move(button));
    }
    const auto chosen = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b->percent == percent; });
    if (chosen == buttons.end()) return;
    for (const auto& button : buttons)
        button->setBackgroundColor(button == *chosen ? ColorAssets::lightishBlue().color() : ColorAssets::darkTwo().color());
}

}  // namespace vevizor
