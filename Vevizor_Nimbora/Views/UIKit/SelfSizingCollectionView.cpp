#include "Vevizor_Nimbora/Views/UIKit/SelfSizingCollectionView.hpp"

namespace vevizor {

void SelfSizingCollectionView::setContentSize(foundation::CGSize size) {
    const auto before = contentSize().height;
    ui::CollectionView::setContentSize(size);
    if (size.height != before) invalidateIntrinsicContentSize();
}

// The list sets its content size in its own layout pass; a changed height invalidates the intrinsic
// size there, and the pass that follows takes the new one. Forcing a layout from here would re-enter
// the solver that asks for it.
foundation::CGSize SelfSizingCollectionView::intrinsicContentSize() const {
    return {ui::noIntrinsicMetric, contentSize().height};
}

}  // namespace vevizor
