/*
 * Turns section descriptions made of nested groups into one rectangle per item, with the sections
 * stacked from top to bottom. prepare() does the work: it gets each section's description, repeats
 * its group until the items are covered and lets placeGroup() cut each group into leaf frames. The
 * queries answer from that stored result, and the element and item lookups run prepare() first
 * when it is stale. Sideways offsets and the heights cells preferred outlive a pass and feed the
 * next one, so the methods that record them invalidate the layout.
 */
#include "Platform/UI/CompositionalLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/CollectionView.hpp"

namespace ui {
namespace {

CGRect insetBy(const CGRect& frame, const DirectionalEdgeInsets& insets, bool rightToLeft) {
    return insets.resolved(rightToLeft).inset(frame);
}

// Frames of the leaves of `group` placed in `frame`, in item order.
void placeGroup(const CollectionLayoutGroup& group, const CGRect& frame, bool rtl, std::vector<CGRect>& leaves) {
    CGRect inner = frame;
    bool horizontal = group.axis == LayoutGroupAxis::horizontal;
    std::vector<std::shared_ptr<CollectionLayoutItem>> items;
    // With a count only the first subitem matters, and the same object is listed several times.
    // Without subitems the list stays empty and the group yields no leaves.
    if (group.count) {
        for (int i = 0; i < *group.count && !group.subitems.empty(); ++i) items.push_back(group.subitems.front());
    } else {
        items = group.subitems;
    }
    if (items.empty()) return;
    CGFloat spacing = group.interItemSpacing ? group.interItemSpacing->value : 0;
    size_t n = items.size();
    std::vector<CGSize> sizes(n);
    CGFloat along = horizontal ? inner.width() : inner.height();
    for (size_t i = 0; i < n; ++i) {
        sizes[i] = items[i]->layoutSize.resolve(inner.size);
        // The share replaces the subitem's own size along the axis: 320 points, 3 repeats and
        // spacing 10 give (320 - 20) / 3 = 100 each. The size across the axis stays as resolved.
        if (group.count) {
            // Repeated subitems share the group equally along its axis.
            CGFloat share = (along - spacing * static_cast<CGFloat>(n - 1)) / static_cast<CGFloat>(n);
            (horizontal ? sizes[i].width : sizes[i].height) = share;
        }
    }
    // Flexible spacing spreads the unused length over the gaps: three items of 80 in 320 points
    // leave 80 for 2 gaps, so 40 each. When the items overfill the group, the stated value still
    // holds as the minimum.
    if (group.interItemSpacing && group.interItemSpacing->flexible && n > 1) {
        CGFloat used = 0;
        for (const auto& s : sizes) used += horizontal ? s.width : s.height;
        spacing = std::fmax(spacing, (along - used) / static_cast<CGFloat>(n - 1));
    }
    CGFloat cursor = horizontal ? inner.minX() : inner.minY();
    for (size_t i = 0; i < n; ++i) {
        CGRect room = horizontal ? CGRect(cursor, inner.minY(), sizes[i].width, sizes[i].height)
                                 : CGRect(inner.minX(), cursor, sizes[i].width, sizes[i].height);
        CGRect placed = insetBy(room, items[i]->contentInsets, rtl);
        // Nested groups are walked depth first, so leaves come out in the order prepare() hands
        // out item indexes. Insets shrink the placed frame only; the cursor moves on by the full
        // size.
        if (items[i]->isGroup()) placeGroup(static_cast<const CollectionLayoutGroup&>(*items[i]), placed, rtl, leaves);
        else leaves.push_back(placed);
        cursor += (horizontal ? sizes[i].width : sizes[i].height) + spacing;
    }
}

}  // namespace

CGFloat CollectionLayoutDimension::resolve(CGSize container) const {
    switch (kind) {
    case Kind::fractionalWidth: return container.width * value;
    case Kind::fractionalHeight: return container.height * value;
    // An estimate counts as plain points here; prepare() is where a measured height takes its
    // place.
    case Kind::absolute:
    case Kind::estimated: return value;
    }
    return value;
}

std::shared_ptr<CollectionLayoutGroup> CollectionLayoutGroup::horizontal(CollectionLayoutSize size,
                                                                         std::vector<std::shared_ptr<CollectionLayoutItem>> subitems) {
    auto group = std::make_shared<CollectionLayoutGroup>();
    group->layoutSize = size;
    group->subitems = std::move(subitems);
    return group;
}

std::shared_ptr<CollectionLayoutGroup> CollectionLayoutGroup::horizontal(CollectionLayoutSize size,
                                                                         std::shared_ptr<CollectionLayoutItem> subitem, int count) {
    auto group = horizontal(size, std::vector<std::shared_ptr<CollectionLayoutItem>>{std::move(subitem)});
    group->count = count;
    return group;
}

// Both vertical factories build a horizontal group and then switch its axis, so the shared setup
// lives in one place.
std::shared_ptr<CollectionLayoutGroup> CollectionLayoutGroup::vertical(CollectionLayoutSize size,
                                                                       std::vector<std::shared_ptr<CollectionLayoutItem>> subitems) {
    auto group = horizontal(size, std::move(subitems));
    group->axis = LayoutGroupAxis::vertical;
    return group;
}

std::shared_ptr<CollectionLayoutGroup> CollectionLayoutGroup::vertical(CollectionLayoutSize size,
                                                                       std::shared_ptr<CollectionLayoutItem> subitem, int count) {
    auto group = horizontal(size, std::move(subitem), count);
    group->axis = LayoutGroupAxis::vertical;
    return group;
}

// Counts nested groups recursively: a count of 2 over a group of 3 plain items gives 6. The result
// has to agree with the number of leaves placeGroup() produces, since prepare() derives the number
// of groups from it.
int CollectionLayoutGroup::leafCount() const {
    if (count) {
        if (subitems.empty()) return 0;
        const auto& only = subitems.front();
        int each = only->isGroup() ? static_cast<const CollectionLayoutGroup&>(*only).leafCount() : 1;
        return *count * each;
    }
    int total = 0;
    for (const auto& item : subitems)
        total += item->isGroup() ? static_cast<const CollectionLayoutGroup&>(*item).leafCount() : 1;
    return total;
}

CompositionalLayout::CompositionalLayout(std::shared_ptr<CollectionLayoutSection> section) : section_(std::move(section)) {}
CompositionalLayout::CompositionalLayout(SectionProvider provider) : provider_(std::move(provider)) {}

void CompositionalLayout::setInterSectionSpacing(CGFloat spacing) {
    interSectionSpacing_ = spacing;
    invalidateLayout();
}

CGFloat CompositionalLayout::orthogonalOffset(int64_t section) const {
    auto found = orthogonalOffsets_.find(section);
    return found == orthogonalOffsets_.end() ? 0 : found->second;
}

void CompositionalLayout::setOrthogonalOffset(int64_t section, CGFloat offset) {
    orthogonalOffsets_[section] = offset;
    invalidateLayout();
}

// `kept` is indexed by the old section and holds the new one. Offsets {0: 40, 2: 90} with kept {1,
// -1, 0} become {0: 90, 1: 40}; old sections outside the list lose their offset.
void CompositionalLayout::keepOrthogonalOffsets(const std::vector<int64_t>& kept) {
    std::map<int64_t, CGFloat> next;
    for (const auto& [section, offset] : orthogonalOffsets_)
        if (section >= 0 && section < static_cast<int64_t>(kept.size()) && kept[static_cast<size_t>(section)] >= 0)
            next[kept[static_cast<size_t>(section)]] = offset;
    // Nothing moved, so the prepared frames still hold and no new pass is needed.
    if (next == orthogonalOffsets_) return;
    orthogonalOffsets_ = std::move(next);
    invalidateLayout();
}

// Reads the last prepared pass without starting one, so an index that pass did not have gives 0.
CGFloat CompositionalLayout::orthogonalContentWidth(int64_t section) const {
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
    return sections_[static_cast<size_t>(section)].rowWidth;
}

std::optional<int64_t> CompositionalLayout::orthogonalSectionAt(CGPoint point) {
    ensurePrepared();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& section = sections_[s];
        if (section.behavior != OrthogonalScrollingBehavior::none && section.frame.contains(point))
            return static_cast<int64_t>(s);
    }
    return std::nullopt;
}

// Uses the width from the last pass: a row of 500 in a container of 320 can scroll by 180.
CGFloat CompositionalLayout::maximumOrthogonalOffset(int64_t section) const {
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
    const auto& row = sections_[static_cast<size_t>(section)];
    return std::fmax(0, row.rowWidth - row.frame.width());
}

CGFloat CompositionalLayout::restingOrthogonalOffset(int64_t section, CGFloat offset, CGFloat velocity) const {
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return offset;
    const auto& row = sections_[static_cast<size_t>(section)];
    const CGFloat most = maximumOrthogonalOffset(section);
    // The finger moving left brings in what is to the right.
    CGFloat rest = offset - velocity * ScrollView::decelerationRateNormal / (1 - ScrollView::decelerationRateNormal) / 1000;
    // Every behaviour but `continuous` snaps to the nearest multiple of the stride: a rest of 130
    // with stride 110 becomes 110. The stride check also keeps a zero stride out of the division.
    if (row.behavior != OrthogonalScrollingBehavior::continuous && row.groupStride > 0)
        rest = std::round(rest / row.groupStride) * row.groupStride;
    // Clamping comes last because snapping can overshoot: with stride 110 and at most 180 to
    // scroll, 200 snaps to 220 and ends at 180.
    return std::clamp(rest, CGFloat(0), most);
}

// Only marks the result stale; the old sections stay readable until prepare() replaces them.
void CompositionalLayout::invalidateLayout() {
    prepared_ = false;
    CollectionViewLayout::invalidateLayout();
}

void CompositionalLayout::ensurePrepared() {
    if (!prepared_) prepare();
}

void CompositionalLayout::prepare() {
    // Set before the work starts, so a query that reaches ensurePrepared() during the pass does
    // not start another one. Without a collection view the layout counts as prepared but empty.
    prepared_ = true;
    sections_.clear();
    // The set is rebuilt on each pass, while preferredHeights_ is left alone so that measured
    // heights survive into this one.
    selfSizingSections_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    // Remembered for shouldInvalidateLayout(), which compares new bounds with the size this pass
    // used.
    lastSize_ = cv->bounds().size;
    EdgeInsets inset = cv->adjustedContentInset();
    CGSize container{std::fmax(0, cv->bounds().width() - inset.horizontal()),
                     std::fmax(0, cv->bounds().height() - inset.vertical())};
    CollectionLayoutEnvironment environment{container, cv->traitCollection()};
    bool rtl = cv->isRightToLeft();
    CGFloat y = 0;
    int64_t count = cv->numberOfSections();
    for (int64_t s = 0; s < count; ++s) {
        // A provider takes precedence over the single section and is called once per section on
        // each pass. A description without a group is a fatal error.
        auto description = provider_ ? provider_(s, environment) : section_;
        if (!description || !description->group) foundation::fatalError("a compositional layout section needs a group");
        if (s > 0) y += interSectionSpacing_;
        Section section;
        section.behavior = description->orthogonalScrollingBehavior;
        EdgeInsets insets = description->contentInsets.resolved(rtl);
        CGSize room{std::fmax(0, container.width - insets.horizontal()), std::fmax(0, container.height - insets.vertical())};
        CGSize groupSize = description->group->layoutSize.resolve(room);
        // At least 1, so a group without leaves cannot cause a division by zero below.
        int perGroup = std::max(1, description->group->leafCount());
        int64_t items = cv->numberOfItems(s);
        // Rounds up so that a partly filled last group still gets its place: 7 items at 3 per
        // group give (7 + 2) / 3 = 3 groups.
        int64_t groups = (items + perGroup - 1) / perGroup;
        bool sideways = description->orthogonalScrollingBehavior != OrthogonalScrollingBehavior::none;
        CGFloat scroll = 0;
        if (sideways) {
            // A row that became shorter than its offset (items gone) rests at its end, never past it.
            const CGFloat width = groups > 0 ? insets.horizontal() + static_cast<CGFloat>(groups) * groupSize.width +
                                                   static_cast<CGFloat>(groups - 1) * description->interGroupSpacing
                                             : 0;
            scroll = std::clamp(orthogonalOffset(s), CGFloat(0), std::fmax(0, width - container.width));
            // Written straight to the map because setOrthogonalOffset() would invalidate the
            // layout in the middle of its own pass.
            if (scroll != orthogonalOffset(s)) orthogonalOffsets_[s] = scroll;
        }
        CGFloat top = y + insets.top;
        CGFloat cursor = sideways ? insets.left : top;
        int64_t next = 0;
        // A column of one-item groups of estimated height takes each item's own height once it is known.
        const bool selfSizing = !sideways && perGroup == 1 &&
                                description->group->layoutSize.heightDimension.kind == CollectionLayoutDimension::Kind::estimated;
        if (selfSizing) selfSizingSections_.insert(s);
        for (int64_t g = 0; g < groups; ++g) {
            CGSize size = groupSize;
            std::optional<CGFloat> known;
            if (selfSizing)
                if (auto found = preferredHeights_.find(IndexPath(next, s)); found != preferredHeights_.end()) known = found->second;
            const auto& item = *description->group->subitems.front();
            // The known height is the cell's alone, so the insets that placeGroup() and insetBy()
            // take off again are added first: a cell of 60 with item insets of 5 above and below
            // needs a group of 70.
            if (known)
                size.height = *known + item.contentInsets.top + item.contentInsets.bottom + description->group->contentInsets.top +
                              description->group->contentInsets.bottom;
            // Sideways frames already have the scroll offset taken off, so items move within a
            // section frame that stays put. That is why a new offset needs a new pass.
            CGRect frame = sideways ? CGRect(cursor - scroll, top, size.width, size.height)
                                    : CGRect(insets.left, cursor, size.width, size.height);
            std::vector<CGRect> leaves;
            placeGroup(*description->group, insetBy(frame, description->group->contentInsets, rtl), rtl, leaves);
            // The leaf takes the measured height itself, because its own height dimension may
            // resolve to something else.
            if (known && !leaves.empty()) leaves.front().size.height = *known;
            for (const auto& leaf : leaves) {
                // The last group can have more leaves than items remain; the spare places get no
                // attributes.
                if (next >= items) break;
                auto attributes = attributesForCell(IndexPath(next++, s));
                attributes->setFrame(leaf);
                section.items.push_back(attributes);
            }
            // No spacing follows the last group, so the section ends at its edge plus the inset.
            cursor += (sideways ? size.width : size.height) + (g + 1 < groups ? description->interGroupSpacing : 0);
        }
        CGFloat bottom;
        if (sideways) {
            section.rowWidth = groups > 0 ? cursor + insets.right : 0;
            section.groupStride = groupSize.width + description->interGroupSpacing;
            bottom = top + (groups > 0 ? groupSize.height : 0) + insets.bottom;
        } else {
            bottom = (groups > 0 ? cursor : top) + insets.bottom;
        }
        // The frame spans the container's width even when the row is wider, which is what
        // maximumOrthogonalOffset() subtracts from rowWidth.
        section.frame = CGRect(0, y, container.width, bottom - y);
        y = bottom;
        sections_.push_back(std::move(section));
    }
    contentSize_ = {container.width, y};
}

std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> CompositionalLayout::layoutAttributesForElements(const CGRect& rect) {
    ensurePrepared();
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> result;
    for (const auto& section : sections_) {
        // Skipping whole sections first saves testing their items one by one.
        if (!section.frame.intersects(rect)) continue;
        for (const auto& item : section.items)
            if (item->frame().intersects(rect)) result.push_back(item);
    }
    return result;
}

// Out-of-range sections and items give null. The objects returned are the layout's own, so
// changing one changes later answers too.
std::shared_ptr<CollectionViewLayoutAttributes> CompositionalLayout::layoutAttributesForItem(const IndexPath& indexPath) {
    ensurePrepared();
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size())) return nullptr;
    const auto& items = sections_[static_cast<size_t>(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= static_cast<int64_t>(items.size())) return nullptr;
    return items[static_cast<size_t>(indexPath.item)];
}

// Ignores the origin, so plain scrolling does not cause a new pass; only a new size does.
bool CompositionalLayout::shouldInvalidateLayout(const CGRect& newBounds) { return !(newBounds.size == lastSize_); }

bool CompositionalLayout::usesSelfSizing() const { return !selfSizingSections_.empty(); }

bool CompositionalLayout::shouldInvalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                                 const CollectionViewLayoutAttributes& original) {
    // Once a cell is laid out at the height it prefers, the two heights match and this returns
    // false, which ends the exchange.
    return original.representedElementCategory() == ElementCategory::cell &&
           selfSizingSections_.count(original.indexPath().section) > 0 && preferred.size().height != original.size().height;
}

void CompositionalLayout::invalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                           const CollectionViewLayoutAttributes& original) {
    // Stored under the index path the cell was laid out for, where prepare() looks it up on the
    // next pass.
    preferredHeights_[original.indexPath()] = preferred.size().height;
    invalidateLayout();
}

}  // namespace ui
