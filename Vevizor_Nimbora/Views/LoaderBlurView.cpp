/*
 * Builds a dark tile around a spinner. The constructor styles the tile and starts the spinner,
 * setupView() nests it in two stacks and adds the constraints, and didMoveToSuperview() stops it
 * on removal.
 */
#include "Vevizor_Nimbora/Views/LoaderBlurView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

LoaderBlurView::LoaderBlurView()
    : BaseDisposableView(foundation::CGRect()), loader(ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large)) {
    loader->startAnimating();
    background->setBackgroundColor(UIColor::named("darkBackgroundList"));
    background->layer()->setCornerRadius(16);
    background->setClipsToBounds(true);
}

void LoaderBlurView::setupView() {
    auto vertical = VerticalStack::make({loader});
    vertical->setLayoutMargins({24, 24, 24, 24});
    // Without this switch the stack would ignore its 24-point margins.
    vertical->setLayoutMarginsRelativeArrangement(true);
    // The outer stack fills the tile and centres the inner one vertically at its own height.
    auto horizontal = HorizontalStack::make({vertical});
    horizontal->setAlignment(ui::StackAlignment::center);
    addSubview(background);
    ui::layout(background).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.size.equalTo(foundation::CGSize{100, 100});
    });
    background->addSubview(horizontal);
    ui::layout(horizontal).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// The platform's removeFromSuperview is not an override point here; leaving the superview is.
void LoaderBlurView::didMoveToSuperview() {
    BaseDisposableView::didMoveToSuperview();
    // This hook runs on attaching as well as on leaving; only a null superview means the view has
    // left.
    if (!superview()) loader->stopAnimating();
}

}  // namespace vevizor
