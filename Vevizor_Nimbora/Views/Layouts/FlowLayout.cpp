/*
 * Derives item sizes for the grid, photo and slider layouts from the attached collection view's
 * bounds, and sets their scroll direction and spacings. While no view is attached the bounds are
 * zero, so the computed sizes come out as zero or less.
 */
#include "Vevizor_Nimbora/Views/Layouts/FlowLayout.hpp"

#include "Platform/UI/CollectionView.hpp"

namespace vevizor {

using foundation::CGFloat;

foundation::CGRect FlowLayout::collectionBounds() const {
    auto* view = collectionView();
    return view ? view->bounds() : foundation::CGRect();
}

foundation::CGPoint FlowLayout::targetContentOffset(foundation::CGPoint proposed) {
    auto* view = collectionView();
    return view ? view->contentOffset() : proposed;
}

CGFloat GridFlowLayout::itemWidth() const {
    // A width of 368 with 3 columns gives (368 - 32) / 3 = 112.
    return (collectionBounds().size.width - 16 * (horizontalItemsCount - 1)) / horizontalItemsCount;
}

CGFloat GridFlowLayout::itemHeight() const {
    return (collectionBounds().size.height - 16 * (horizontalItemsCount - 1)) / horizontalItemsCount;
}

void HorizontalSlider::configureLayout() {
    setScrollDirection(ui::ScrollDirection::horizontal);
    setMinimumInteritemSpacing(0);
    setMinimumLineSpacing(0);
}

CGFloat GridPhotoLayout::itemWidth() const {
    // A width of 390 with 3 columns and an inner space of 4 gives 130 - 8 = 122.
    return collectionBounds().size.width / horizontalItemsCount - (horizontalItemsCount - 1) * innerSpace;
}

void GridPhotoLayout::configureLayout() {
    setScrollDirection(ui::ScrollDirection::vertical);
    setMinimumInteritemSpacing(4);
}

void HorizontalLayout::configureLayout() {
    setMinimumInteritemSpacing(24);
    setScrollDirection(ui::ScrollDirection::horizontal);
}

}  // namespace vevizor
