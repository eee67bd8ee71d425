#include "Vevizor_Nimbora/Views/UIKit/SelfSizingCollectionView.hpp"

namespace vevizor {

void SelfSizingCollectionView::setContentSize(foundation::CGSize size) {
    const auto before = contentSize().height;
    ui::CollectionView::setContentSize(size);
    if (size.height != before) invalidateIntrinsicContentSize();
}

// A layout pass first, so that the content size asked for before the list was laid out is already its
// content's. Asked by the layout itself (which reads intrinsic sizes while it solves), the list keeps
// the height its last pass set: the change invalidates the intrinsic size, and the next pass takes it.
foundation::CGSize SelfSizingCollectionView::intrinsicContentSize() const {
    if (!ui::View::isInLayout()) const_cast<SelfSizingCollectionView*>(this)->layoutIfNeeded();
    return {ui::noIntrinsicMetric, contentSize().height};
}

}  // namespace vevizor
