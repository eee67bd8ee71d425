/*
 * Builds a centred progress display in two steps: the constructor sets colours, fixed text and
 * layout priorities, and setupView arranges the finished pieces. The progress text and the
 * spinner's start are left to the owner.
 */
#include "Vevizor_Nimbora/Views/UpdatingView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

UpdatingView::UpdatingView(const foundation::CGRect& frame) : BaseDisposableView(frame) {
    // 749 is one below UIKit's default compression resistance of 750, so when height runs short
    // the two labels give way before views at the default.
    styling::centred(*progressLabel, ColorAssets::white().color());
    progressLabel->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    styling::centred(*detailLabel, ColorAssets::dusk().color());
    detailLabel->setText(L10n::Optimize::Scanning::Odd::Found::title());
    detailLabel->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    activityView->color = ui::Color::whiteColor();
    // The spinner stays invisible until its owner starts it, and disappears again once stopped.
    activityView->setHidesWhenStopped(true);
    activityView->setContentHuggingPriority(249, ui::LayoutAxis::vertical);
    activityView->setContentHuggingPriority(252, ui::LayoutAxis::horizontal);
}

void UpdatingView::setupView() {
    auto texts = VerticalStack::make({progressLabel, detailLabel});
    auto outer = VerticalStack::make({activityView, texts});
    outer->setAlignment(ui::StackAlignment::center);
    addSubview(outer);
    // The edges refer to the superview, so the stack has to be added before this runs.
    ui::layout(outer).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(24); });
    // Taken out of the stack: only its size is fixed.
    addSubview(activityView);
    ui::layout(activityView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{50, 50}); });
}

}  // namespace vevizor
