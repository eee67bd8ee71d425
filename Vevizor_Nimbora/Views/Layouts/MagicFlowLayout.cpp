/*
 * Places headers and tiles section by section and serves their frames from a cache. prepare()
 * fills the cache and the content height in one pass, and the lookup methods answer from that
 * result. Since prepare() does nothing while the cache is filled, invalidateLayout() must clear it
 * before new data or bounds can take effect.
 */
#include "Vevizor_Nimbora/Views/Layouts/MagicFlowLayout.hpp"

#include <algorithm>
#include <cassert>

#include "Platform/UI/CollectionView.hpp"

namespace vevizor {

using foundation::CGFloat;
using foundation::CGRect;
using foundation::IndexPath;

// Builds the copy as the derived type, so initialOrigin is kept and the cast in isEqual() succeeds
// on it.
std::shared_ptr<ui::CollectionViewLayoutAttributes> CustomLayoutAttributes::copy() const {
    auto copy = std::make_shared<CustomLayoutAttributes>();
    copy->copyValuesFrom(*this);
    copy->initialOrigin = initialOrigin;
    return copy;
}

bool CustomLayoutAttributes::isEqual(const ui::CollectionViewLayoutAttributes& other) const {
    auto* custom = dynamic_cast<const CustomLayoutAttributes*>(&other);
    if (!custom) return false;
    if (custom->initialOrigin.x != initialOrigin.x || custom->initialOrigin.y != initialOrigin.y) return false;
    return CollectionViewLayoutAttributes::isEqual(other);
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> MagicFlowLayout::newAttributes() const {
    return std::make_shared<CustomLayoutAttributes>();
}

void MagicFlowLayout::prepare() {
    auto* view = collectionView();
    if (!view || !cache_.empty()) return;
    // Both kinds get an entry even when there are no sections, so the cache no longer counts as
    // empty and later passes return early.
    cache_ = {{Element::sectionHeader, {}}, {Element::cell, {}}};
    contentHeight_ = 0;
    oldBounds_ = view->bounds();

    const CGFloat width = view->frame().size.width;
    // The sizes allow for 1-point gaps. At a width of 403, big is 201 and small is (403 - 201 - 2)
    // / 2 = 100, so two small rows with their gap are as tall as the large tile.
    const CGFloat big = (width - 1) * 0.5;
    const CGFloat small = (width - big - 1 - 1) * 0.5;

    const int64_t sections = view->numberOfSections();
    assert(sections >= 0);
    for (int64_t s = 0; s < sections; ++s) {
        const IndexPath headerPath(0, s);
        auto header = ui::CollectionViewLayoutAttributes::forSupplementaryViewOf<CustomLayoutAttributes>(
            ui::CollectionView::elementKindSectionHeader, headerPath);
        header->initialOrigin = {0, contentHeight_};
        header->setFrame(CGRect(0, contentHeight_, view->frame().size.width, 50));
        contentHeight_ = header->frame().maxY();
        cache_[Element::sectionHeader][headerPath] = header;

        const int64_t items = view->numberOfItems(s);
        assert(items >= 0);
        for (int64_t i = 0; i < items; ++i) {
            const IndexPath path(i, s);
            auto tile = ui::CollectionViewLayoutAttributes::forCellOf<CustomLayoutAttributes>(path);
            if (i == 0) {
                tile->setFrame(CGRect(interitemSpacing, contentHeight_ + lineSpacing, big, big));
                contentHeight_ = tile->frame().maxY();
            } else {
                // Each tile is placed from the one before it, so a tile must be in the cache
                // before the next turn of the loop.
                auto previous = layoutAttributesForItem(IndexPath(i - 1, s));
                if (!previous) continue;
                const CGRect p = previous->frame();
                CGFloat x = p.minX() + p.size.width + interitemSpacing;
                CGFloat y = p.minY();
                // At a width of 403, tile 5 would start at 303 + 100 + 1 = 404, so it wraps to x =
                // 0 on the next row.
                if (x >= view->frame().size.width) {
                    x = 0;
                    y = lineSpacing + p.minY() + p.size.height;
                }
                // The second small row starts under the first small tile, one point left of it.
                if (i == 3) x = big + 1;
                tile->setFrame(CGRect(x, y, small, small));
                // The small tiles beside the large one can end higher than it does, so taking the
                // maximum keeps the content height from shrinking.
                contentHeight_ = std::max(contentHeight_, tile->frame().maxY());
            }
            cache_[Element::cell][path] = tile;
        }
    }
}

foundation::CGSize MagicFlowLayout::collectionViewContentSize() const {
    auto* view = collectionView();
    return {view ? view->frame().size.width : 0, contentHeight_};
}

bool MagicFlowLayout::shouldInvalidateLayout(const CGRect& newBounds) {
    // Compares sizes only, so a change of origin, as in scrolling, keeps the cached frames.
    return newBounds.size.width != oldBounds_.size.width || newBounds.size.height != oldBounds_.size.height;
}

void MagicFlowLayout::invalidateLayout() {
    cache_.clear();
    ui::FlowLayout::invalidateLayout();
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> MagicFlowLayout::layoutAttributesForItem(const IndexPath& indexPath) {
    auto kind = cache_.find(Element::cell);
    if (kind == cache_.end()) return nullptr;
    auto it = kind->second.find(indexPath);
    return it == kind->second.end() ? nullptr : it->second;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> MagicFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) {
    // prepare() creates headers only, so other kinds get null.
    if (kind != ui::CollectionView::elementKindSectionHeader) return nullptr;
    auto headers = cache_.find(Element::sectionHeader);
    if (headers == cache_.end()) return nullptr;
    auto it = headers->second.find(indexPath);
    return it == headers->second.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> MagicFlowLayout::layoutAttributesForElements(
    const CGRect& rect) {
    visibleLayoutAttributes_.clear();
    // Tests every cached frame against the rect; headers come before cells because the map is
    // ordered by the enum.
    for (const auto& [element, byPath] : cache_)
        for (const auto& [path, attributes] : byPath)
            if (attributes->frame().intersects(rect)) visibleLayoutAttributes_.push_back(attributes);
    return visibleLayoutAttributes_;
}

}  // namespace vevizor
