/*
 * Gives the base view a gradient layer at construction, which the static_cast in gradientLayer()
 * relies on.
 */
#include "Vevizor_Nimbora/Views/UIKit/GradientView.hpp"

namespace vevizor {

GradientView::GradientView(const foundation::CGRect& frame) : BaseDisposableView(frame, ui::GradientLayer::make()) {}

ui::GradientLayer& GradientView::gradientLayer() const { return static_cast<ui::GradientLayer&>(*layer()); }

}  // namespace vevizor
