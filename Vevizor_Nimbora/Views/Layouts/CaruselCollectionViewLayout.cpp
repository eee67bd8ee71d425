/*
 * Lays items out as full-size horizontal pages and scales them by their distance from the visible
 * centre. prepare() fixes the page geometry, layoutAttributesForElements() applies the scale for
 * the current offset, and targetContentOffset() uses those same attributes to choose a resting
 * page. Scaling leaves an item's centre in place, so the choice is unaffected by it.
 */
#include "Vevizor_Nimbora/Views/Layouts/CaruselCollectionViewLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/CollectionView.hpp"

namespace vevizor {

using foundation::CGFloat;
using foundation::CGPoint;
using foundation::CGRect;

void CaruselCollectionViewLayout::prepare() {
    ui::FlowLayout::prepare();
    auto* view = collectionView();
    // Setters invalidate only when the value changes; the UI layer prepares again after a change.
    if (minimumLineSpacing() != 0) setMinimumLineSpacing(0);
    if (minimumInteritemSpacing() != 0) setMinimumInteritemSpacing(0);
    if (scrollDirection() != ui::ScrollDirection::horizontal) setScrollDirection(ui::ScrollDirection::horizontal);
    // Without a collection view the size is zero, which makes the step zero and leaves the scale
    // at 1.
    const foundation::CGSize size = view ? view->bounds().size : foundation::CGSize();
    if (itemSize() != size) setItemSize(size);
    if (view && view->contentInset() != ui::EdgeInsets()) view->setContentInset(ui::EdgeInsets());
}

// Scales depend on the scroll offset, so each bounds change needs new attributes.
bool CaruselCollectionViewLayout::shouldInvalidateLayout(const CGRect&) { return true; }

CGFloat CaruselCollectionViewLayout::scale(CGFloat d, CGFloat step) {
    if (!(step > 0)) return 1;
    // With a step of 300, a distance of 0 gives 1, 150 on either side gives 0.95, and 300 to the
    // left gives 0.9.
    return 0.9 + (1.0 - 0.9) * (step - std::abs(std::min(step, d))) / step;
}

std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> CaruselCollectionViewLayout::layoutAttributesForElements(
    const CGRect& rect) {
    auto attributes = ui::FlowLayout::layoutAttributesForElements(rect);
    auto* view = collectionView();
    const CGFloat half = view ? view->bounds().size.width * 0.5 : 0;
    const CGFloat offset = view ? view->contentOffset().x : 0;
    const CGFloat step = itemSize().width + minimumLineSpacing();
    for (auto& a : attributes) {
        const CGFloat s = scale(half - (a->center().x - offset), step);
        a->setTransform(ui::AffineTransform::scale(s, s));
    }
    return attributes;
}

CGPoint CaruselCollectionViewLayout::targetContentOffset(CGPoint proposed, CGPoint) {
    auto* view = collectionView();
    const CGRect bounds = view ? view->bounds() : CGRect();
    const CGFloat half = bounds.size.width * 0.5;
    auto visible = layoutAttributesForElements(bounds);
    // With a width of 300 and page centres at 150 and 450, a proposed x of 200 makes the target
    // 350. The page at 450 is nearer, so the result is 300.
    const CGFloat target = proposed.x + half;
    std::stable_sort(visible.begin(), visible.end(), [&](const auto& a, const auto& b) {
        return std::abs(a->center().x - target) < std::abs(b->center().x - target);
    });
    const CGFloat centre = visible.empty() ? 0 : visible.front()->center().x;
    return {centre - half, 0};
}

}  // namespace vevizor
