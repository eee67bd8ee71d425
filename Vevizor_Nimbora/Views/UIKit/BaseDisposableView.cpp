/*
 * Both constructors turn off autoresizing-mask constraints, which would otherwise conflict with
 * the constraints that subclasses add in setupView().
 */
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

BaseDisposableView::BaseDisposableView(const foundation::CGRect& frame) : ui::View(frame) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

BaseDisposableView::BaseDisposableView(const foundation::CGRect& frame, std::shared_ptr<ui::Layer> layer)
    : ui::View(frame, std::move(layer)) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

}  // namespace vevizor
