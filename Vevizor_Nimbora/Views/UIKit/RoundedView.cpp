/*
 * Builds a new mask on each layout pass, since a mask path does not follow the bounds by itself.
 */
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

#include "Platform/UI/Layer.hpp"

namespace vevizor {

void RoundedView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    auto mask = ui::ShapeLayer::make();
    mask->path = ui::BezierPath::roundedRect(layer()->bounds(), radius, corners);
    layer()->setMask(mask);
}

}  // namespace vevizor
