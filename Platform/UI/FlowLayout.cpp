/*
 * Works out the frames of a collection view's cells, headers and footers and answers the view's
 * queries from that cache. compute() walks the sections in order, advancing one position along the
 * scroll axis, and fills sections_ and contentSize_; queries run it only while computed_ is false,
 * prepare() runs it regardless. pin() then shifts header and footer attributes to suit the current
 * bounds, starting from the stored unpinned frames. Setters and newly reported cell sizes clear
 * computed_, so the next use starts over.
 */
#include "Platform/UI/FlowLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/CollectionView.hpp"

namespace ui {
namespace {

// Positions along the scrolling axis ("along") and across it; vertical lists run along y.
struct Axes {
    bool vertical;
    CGFloat across(CGSize s) const { return vertical ? s.width : s.height; }
    CGFloat along(CGSize s) const { return vertical ? s.height : s.width; }
    // Lets compute() be written once for both directions: rect(0, 100, 320, 40) is 320 wide and 40
    // high at y 100 when vertical, and 40 wide and 320 high at x 100 when horizontal.
    CGRect rect(CGFloat acrossPos, CGFloat alongPos, CGFloat acrossSize, CGFloat alongSize) const {
        return vertical ? CGRect(acrossPos, alongPos, acrossSize, alongSize) : CGRect(alongPos, acrossPos, alongSize, acrossSize);
    }
    CGFloat alongMin(const CGRect& r) const { return vertical ? r.minY() : r.minX(); }
    CGFloat alongMax(const CGRect& r) const { return vertical ? r.maxY() : r.maxX(); }
    // The inset's sides before and after, across and along.
    CGFloat acrossStart(const EdgeInsets& i) const { return vertical ? i.left : i.top; }
    CGFloat acrossEnd(const EdgeInsets& i) const { return vertical ? i.right : i.bottom; }
    CGFloat alongStart(const EdgeInsets& i) const { return vertical ? i.top : i.left; }
    CGFloat alongEnd(const EdgeInsets& i) const { return vertical ? i.bottom : i.right; }
};

// Tolerance for the fit test, so that items whose sizes add up to exactly the available width do
// not wrap through floating-point rounding.
constexpr CGFloat slack = 1e-9;

}  // namespace

FlowLayout::FlowLayout() = default;

// The qualified call goes straight to the base class, so a subclass's override of
// invalidateLayout() is not entered from a setter.
void FlowLayout::changed() {
    computed_ = false;
    CollectionViewLayout::invalidateLayout();
}

void FlowLayout::setItemSize(CGSize size) {
    // Here and in the other setters an equal value returns early, so assigning it again keeps the
    // computed frames.
    if (size == itemSize_) return;
    itemSize_ = size;
    changed();
}
void FlowLayout::setEstimatedItemSize(CGSize size) {
    if (size == estimatedItemSize_) return;
    estimatedItemSize_ = size;
    // Sizes reported by cells take precedence over the estimate, so they must go for the new
    // estimate to have effect.
    preferredSizes_.clear();
    changed();
}
void FlowLayout::setMinimumLineSpacing(CGFloat spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    changed();
}
void FlowLayout::setMinimumInteritemSpacing(CGFloat spacing) {
    if (spacing == interitemSpacing_) return;
    interitemSpacing_ = spacing;
    changed();
}
void FlowLayout::setHeaderReferenceSize(CGSize size) {
    if (size == headerSize_) return;
    headerSize_ = size;
    changed();
}
void FlowLayout::setFooterReferenceSize(CGSize size) {
    if (size == footerSize_) return;
    footerSize_ = size;
    changed();
}
void FlowLayout::setSectionInset(const EdgeInsets& inset) {
    if (inset == sectionInset_) return;
    sectionInset_ = inset;
    changed();
}
void FlowLayout::setScrollDirection(ScrollDirection direction) {
    if (direction == direction_) return;
    direction_ = direction;
    changed();
}
void FlowLayout::setSectionHeadersPinToVisibleBounds(bool pin) {
    if (pin == pinHeaders_) return;
    pinHeaders_ = pin;
    changed();
}
void FlowLayout::setSectionFootersPinToVisibleBounds(bool pin) {
    if (pin == pinFooters_) return;
    pinFooters_ = pin;
    changed();
}

// Leaves preferredSizes_ alone, so self-sized items keep their reported sizes through a recompute.
void FlowLayout::invalidateLayout() {
    computed_ = false;
    CollectionViewLayout::invalidateLayout();
}

// Recomputes even when computed_ is true, which picks up changed delegate answers and overridden
// getters that no setter announced.
void FlowLayout::prepare() { compute(); }

void FlowLayout::ensureComputed() {
    if (!computed_) compute();
}

void FlowLayout::compute() {
    // Set before the work, so a query made from a delegate call below sees the sections finished
    // so far instead of starting compute() again. Without a collection view the layout counts as
    // computed and empty.
    computed_ = true;
    sections_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    // Kept for shouldInvalidateLayout(), which compares new bounds with the size this layout was
    // made for.
    lastSize_ = cv->bounds().size;
    Axes axes{scrollDirection() == ScrollDirection::vertical};
    auto delegate = cv->delegate();
    EdgeInsets contentInset = cv->adjustedContentInset();
    // The extent across the scroll axis, which is a height in horizontal lists. A view 375 wide
    // with content insets of 16 on both sides gives 343; insets larger than the view give 0.
    CGFloat width = std::fmax(0, axes.across(cv->bounds().size) - axes.acrossStart(contentInset) - axes.acrossEnd(contentInset));
    bool estimated = usesSelfSizing();

    CGFloat along = 0;
    int64_t sectionCount = cv->numberOfSections();
    for (int64_t s = 0; s < sectionCount; ++s) {
        Section section;
        CGFloat sectionStart = along;
        // Read through the virtual getters so that subclass overrides count. A delegate's answer
        // then replaces a value for this section only, and an empty answer keeps it.
        EdgeInsets inset = sectionInset();
        CGFloat lineSpacing = minimumLineSpacing(), interSpacing = minimumInteritemSpacing();
        CGSize header = headerReferenceSize(), footer = footerReferenceSize();
        if (delegate) {
            inset = delegate->insetForSection(*cv, *this, s).value_or(inset);
            lineSpacing = delegate->minimumLineSpacingForSection(*cv, *this, s).value_or(lineSpacing);
            interSpacing = delegate->minimumInteritemSpacingForSection(*cv, *this, s).value_or(interSpacing);
            header = delegate->referenceSizeForHeader(*cv, *this, s).value_or(header);
            footer = delegate->referenceSizeForFooter(*cv, *this, s).value_or(footer);
        }
        // Only the header's length along the scroll axis matters, since it spans the full width;
        // at zero length the section has no header attributes at all.
        if (axes.along(header) > 0) {
            section.headerFrame = axes.rect(0, along, width, axes.along(header));
            section.header = attributesForSupplementaryView(CollectionView::elementKindSectionHeader, IndexPath(0, s));
            section.header->setFrame(section.headerFrame);
            along += axes.along(header);
        }
        // The section inset surrounds the items only: it begins after the header and ends before
        // the footer.
        along += axes.alongStart(inset);
        CGFloat available = width - axes.acrossStart(inset) - axes.acrossEnd(inset);

        int64_t count = cv->numberOfItems(s);
        std::vector<CGSize> sizes(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            IndexPath path(i, s);
            CGSize size = itemSize();
            // With self-sizing on, the delegate is not asked for item sizes; the estimate stands
            // in until a cell's preferred size has been stored.
            if (estimated) {
                auto found = preferredSizes_.find(path);
                size = found != preferredSizes_.end() ? found->second : estimatedItemSize();
            } else if (delegate) {
                size = delegate->sizeForItem(*cv, *this, path).value_or(size);
            }
            sizes[static_cast<size_t>(i)] = size;
        }
        section.items.resize(static_cast<size_t>(count));
        int64_t first = 0;
        bool firstLine = true;
        while (first < count) {
            // As many items as fit with the minimum spacing; always at least one.
            int64_t last = first;
            // The first item is taken without a fit test, so even one wider than the line is
            // placed and the outer loop always advances.
            CGFloat used = axes.across(sizes[static_cast<size_t>(first)]);
            // With items 100 wide, spacing 10 and 320 available, used grows 100, 210, 320; a
            // fourth would need 430, so the line holds three.
            while (last + 1 < count && used + interSpacing + axes.across(sizes[static_cast<size_t>(last + 1)]) <= available + slack) {
                ++last;
                used += interSpacing + axes.across(sizes[static_cast<size_t>(last)]);
            }
            int64_t n = last - first + 1;
            CGFloat total = 0, lineHeight = 0;
            for (int64_t i = first; i <= last; ++i) {
                total += axes.across(sizes[static_cast<size_t>(i)]);
                lineHeight = std::fmax(lineHeight, axes.along(sizes[static_cast<size_t>(i)]));
            }
            // Line spacing goes between lines only, so the first line touches the inset.
            if (!firstLine) along += lineSpacing;
            firstLine = false;
            // Shares the leftover among the gaps: three items of 100 in 340 get gaps of 20. The
            // last line is spread too, so two such items there stand 140 apart. A single item has
            // no gap to divide by.
            CGFloat spacing = n > 1 ? (available - total) / static_cast<CGFloat>(n - 1) : 0;
            // A lone item of 100 in 340 starts 120 past the inset; one wider than the line gets a
            // negative offset and overhangs both sides equally.
            CGFloat position = axes.acrossStart(inset) +
                               (n == 1 ? (available - total) / 2 : 0);
            for (int64_t i = first; i <= last; ++i) {
                CGSize size = sizes[static_cast<size_t>(i)];
                auto attributes = attributesForCell(IndexPath(i, s));
                attributes->setFrame(axes.rect(position, along + (lineHeight - axes.along(size)) / 2, axes.across(size),
                                               axes.along(size)));
                section.items[static_cast<size_t>(i)] = attributes;
                position += axes.across(size) + spacing;
            }
            along += lineHeight;
            first = last + 1;
        }
        // Reached for an empty section too, which still takes up its header, both insets and its
        // footer.
        along += axes.alongEnd(inset);
        if (axes.along(footer) > 0) {
            section.footerFrame = axes.rect(0, along, width, axes.along(footer));
            section.footer = attributesForSupplementaryView(CollectionView::elementKindSectionFooter, IndexPath(0, s));
            section.footer->setFrame(section.footerFrame);
            along += axes.along(footer);
        }
        // Runs from header to footer; pin() takes its limits from this frame, and
        // layoutAttributesForElements() uses it to skip whole sections.
        section.frame = axes.rect(0, sectionStart, width, along - sectionStart);
        sections_.push_back(std::move(section));
    }
    contentSize_ = axes.vertical ? CGSize{width, along} : CGSize{along, width};
}

// Positions are derived from the unpinned frames on every call, so repeated calls do not
// accumulate and a header returns to its place when scrolled back.
void FlowLayout::pin() {
    CollectionView* cv = collectionView();
    if (!cv || !(pinHeaders_ || pinFooters_)) return;
    Axes axes{scrollDirection() == ScrollDirection::vertical};
    EdgeInsets inset = cv->adjustedContentInset();
    CGRect visible = cv->bounds();
    // Pinned views stop at the content inset's edge, not at the edge of the bounds.
    CGFloat top = axes.alongMin(visible) + axes.alongStart(inset);
    CGFloat bottom = axes.alongMax(visible) - axes.alongEnd(inset);
    for (auto& section : sections_) {
        if (pinHeaders_ && section.header) {
            CGFloat length = axes.vertical ? section.headerFrame.height() : section.headerFrame.width();
            CGFloat natural = axes.alongMin(section.headerFrame);
            // The furthest a header may travel: it must end where the footer begins, or at the
            // section's end without one.
            CGFloat limit = axes.alongMax(section.frame) - length - (section.footer ? axes.alongMax(section.footerFrame) - axes.alongMin(section.footerFrame) : 0);
            // A header 40 long at 100, in a section ending at 500 without footer, has limit 460:
            // top 50 leaves it at 100, top 300 puts it at 300, and top 480 holds it at 460.
            CGFloat at = std::fmax(natural, std::fmin(top, limit));
            CGRect f = section.headerFrame;
            section.header->setFrame(axes.vertical ? CGRect(f.minX(), at, f.width(), f.height()) : CGRect(at, f.minY(), f.width(), f.height()));
            // Raised only while displaced, when it can overlap cells, and reset once it is back in
            // place.
            section.header->setZIndex(at != natural ? 1024 : 0);
        }
        if (pinFooters_ && section.footer) {
            CGFloat length = axes.vertical ? section.footerFrame.height() : section.footerFrame.width();
            CGFloat natural = axes.alongMin(section.footerFrame);
            CGFloat limit = axes.alongMin(section.frame) + (section.header ? axes.alongMax(section.headerFrame) - axes.alongMin(section.headerFrame) : 0);
            // The mirror of the header: a footer 40 long at 460, with its header ending at 140,
            // moves to 360 for bottom 400 and stops at 140 for bottom 150.
            CGFloat at = std::fmin(natural, std::fmax(bottom - length, limit));
            CGRect f = section.footerFrame;
            section.footer->setFrame(axes.vertical ? CGRect(f.minX(), at, f.width(), f.height()) : CGRect(at, f.minY(), f.width(), f.height()));
            section.footer->setZIndex(at != natural ? 1024 : 0);
        }
    }
}

CGSize FlowLayout::collectionViewContentSize() const {
    // The size may be asked for before any layout pass, and filling the cache from this const
    // method needs the cast.
    const_cast<FlowLayout*>(this)->ensureComputed();
    return contentSize_;
}

std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> FlowLayout::layoutAttributesForElements(const CGRect& rect) {
    ensureComputed();
    // Needed on each query because pinned positions depend on the scroll offset, which is not part
    // of the cached layout.
    pin();
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> result;
    for (const auto& section : sections_) {
        // Tested by its current frame, which pinning may have moved, and separately from the
        // items.
        if (section.header && section.header->frame().intersects(rect)) result.push_back(section.header);
        if (section.frame.intersects(rect))
            for (const auto& item : section.items)
                if (item->frame().intersects(rect)) result.push_back(item);
        if (section.footer && section.footer->frame().intersects(rect)) result.push_back(section.footer);
    }
    return result;
}

std::shared_ptr<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForItem(const IndexPath& indexPath) {
    ensureComputed();
    // Paths outside the computed sections or items give null instead of indexing past the end.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size())) return nullptr;
    const auto& items = sections_[static_cast<size_t>(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= static_cast<int64_t>(items.size())) return nullptr;
    return items[static_cast<size_t>(indexPath.item)];
}

std::shared_ptr<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) {
    ensureComputed();
    pin();
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size())) return nullptr;
    const auto& section = sections_[static_cast<size_t>(indexPath.section)];
    // Null when the section has no header; the path's item number plays no part.
    if (kind == CollectionView::elementKindSectionHeader) return section.header;
    if (kind == CollectionView::elementKindSectionFooter) return section.footer;
    return nullptr;
}

bool FlowLayout::shouldInvalidateLayout(const CGRect& newBounds) {
    // Pinned positions follow the scroll offset, so a move alone is enough here; otherwise only a
    // new size counts.
    if (pinHeaders_ || pinFooters_) return true;
    return !(newBounds.size == lastSize_);
}

// Both dimensions must be positive: an estimate of 0 by 44 leaves self-sizing off.
bool FlowLayout::usesSelfSizing() const {
    CGSize estimate = estimatedItemSize();
    return estimate.width > 0 && estimate.height > 0;
}

bool FlowLayout::shouldInvalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                        const CollectionViewLayoutAttributes& original) {
    // Once a cell prefers the size it already has, this is false, which lets the rounds of
    // self-sizing end.
    return usesSelfSizing() && original.representedElementCategory() == ElementCategory::cell &&
           !(preferred.size() == original.size());
}

void FlowLayout::invalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                  const CollectionViewLayoutAttributes& original) {
    // Stored before invalidating, so the next compute() finds this size under the item's path.
    preferredSizes_[original.indexPath()] = preferred.size();
    invalidateLayout();
}

}  // namespace ui
