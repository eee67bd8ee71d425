#pragma once

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/UI/CollectionViewLayout.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

// One side of an element's size: a fraction of its container's width or height, points, or an
// estimate in points (taken as given: the cells are not asked).
struct CollectionLayoutDimension {
    enum class Kind { fractionalWidth, fractionalHeight, absolute, estimated };
    Kind kind = Kind::absolute;
    CGFloat value = 0;
    static CollectionLayoutDimension fractionalWidth(CGFloat v) { return {Kind::fractionalWidth, v}; }
    static CollectionLayoutDimension fractionalHeight(CGFloat v) { return {Kind::fractionalHeight, v}; }
    static CollectionLayoutDimension absolute(CGFloat v) { return {Kind::absolute, v}; }
    static CollectionLayoutDimension estimated(CGFloat v) { return {Kind::estimated, v}; }
    CGFloat resolve(CGSize container) const;
    bool operator==(const CollectionLayoutDimension&) const = default;
};

struct CollectionLayoutSize {
    CollectionLayoutDimension widthDimension, heightDimension;
    CGSize resolve(CGSize container) const { return {widthDimension.resolve(container), heightDimension.resolve(container)}; }
    bool operator==(const CollectionLayoutSize&) const = default;
};

// Space between the subitems of a group: exactly `value`, or at least `value` with what is left
// shared out between them.
struct CollectionLayoutSpacing {
    bool flexible = false;
    CGFloat value = 0;
    static CollectionLayoutSpacing fixed(CGFloat v) { return {false, v}; }
    static CollectionLayoutSpacing flexibleSpacing(CGFloat v) { return {true, v}; }
};

class CollectionLayoutItem : public foundation::Object {
public:
    static std::shared_ptr<CollectionLayoutItem> make(CollectionLayoutSize size) {
        auto item = std::make_shared<CollectionLayoutItem>();
        item->layoutSize = size;
        return item;
    }
    CollectionLayoutSize layoutSize;
    // Shrink the element inside the room its size gives it.
    DirectionalEdgeInsets contentInsets;
    virtual bool isGroup() const { return false; }
};

enum class LayoutGroupAxis { horizontal, vertical };

// Subitems side by side (horizontal) or stacked (vertical); with `count`, the one subitem is
// repeated that many times, each taking an equal share of the group along its axis.
class CollectionLayoutGroup : public CollectionLayoutItem {
public:
    static std::shared_ptr<CollectionLayoutGroup> horizontal(CollectionLayoutSize size,
                                                             std::vector<std::shared_ptr<CollectionLayoutItem>> subitems);
    static std::shared_ptr<CollectionLayoutGroup> horizontal(CollectionLayoutSize size,
                                                             std::shared_ptr<CollectionLayoutItem> subitem, int count);
    static std::shared_ptr<CollectionLayoutGroup> vertical(CollectionLayoutSize size,
                                                           std::vector<std::shared_ptr<CollectionLayoutItem>> subitems);
    static std::shared_ptr<CollectionLayoutGroup> vertical(CollectionLayoutSize size,
                                                           std::shared_ptr<CollectionLayoutItem> subitem, int count);

    LayoutGroupAxis axis = LayoutGroupAxis::horizontal;
    std::vector<std::shared_ptr<CollectionLayoutItem>> subitems;
    std::optional<int> count;
    std::optional<CollectionLayoutSpacing> interItemSpacing;
    bool isGroup() const override { return true; }
    // Items one group holds.
    int leafCount() const;
};

enum class OrthogonalScrollingBehavior { none, continuous, continuousGroupLeadingBoundary, paging, groupPaging, groupPagingCentered };

// Groups repeated until the section's items are placed: down the list, or in one sideways row
// when the section scrolls orthogonally.
class CollectionLayoutSection : public foundation::Object {
public:
    static std::shared_ptr<CollectionLayoutSection> make(std::shared_ptr<CollectionLayoutGroup> group) {
        auto section = std::make_shared<CollectionLayoutSection>();
        section->group = std::move(group);
        return section;
    }
    std::shared_ptr<CollectionLayoutGroup> group;
    CGFloat interGroupSpacing = 0;
    DirectionalEdgeInsets contentInsets;
    OrthogonalScrollingBehavior orthogonalScrollingBehavior = OrthogonalScrollingBehavior::none;
};

// What a section provider sees: the room inside the collection's content insets.
struct CollectionLayoutEnvironment {
    CGSize containerContentSize;
    TraitCollection traitCollection;
};

// A vertical list of sections, each built from items and groups, one section for all or one per
// section index from a provider (asked again at each layout pass).
class CompositionalLayout : public CollectionViewLayout {
public:
    using SectionProvider =
        std::function<std::shared_ptr<CollectionLayoutSection>(int64_t section, const CollectionLayoutEnvironment& environment)>;
    explicit CompositionalLayout(std::shared_ptr<CollectionLayoutSection> section);
    explicit CompositionalLayout(SectionProvider provider);
    static std::shared_ptr<CompositionalLayout> make(std::shared_ptr<CollectionLayoutSection> section) {
        return std::make_shared<CompositionalLayout>(std::move(section));
    }
    static std::shared_ptr<CompositionalLayout> make(SectionProvider provider) {
        return std::make_shared<CompositionalLayout>(std::move(provider));
    }

    CGFloat interSectionSpacing() const { return interSectionSpacing_; }
    void setInterSectionSpacing(CGFloat spacing);
    // How far an orthogonally scrolling section's row is scrolled sideways.
    CGFloat orthogonalOffset(int64_t section) const;
    void setOrthogonalOffset(int64_t section, CGFloat offset);
    // After a data change: the offsets of the rows kept as they were follow them to their new
    // sections (`kept[s]`, -1 for a rebuilt one); every other row starts at its first item.
    void keepOrthogonalOffsets(const std::vector<int64_t>& kept);
    // The row's width, for sections that scroll orthogonally (0 for others).
    CGFloat orthogonalContentWidth(int64_t section) const;
    // The section that scrolls orthogonally and whose row is at `point` (content coordinates).
    std::optional<int64_t> orthogonalSectionAt(CGPoint point);
    // How far its row can be scrolled sideways (0 when it fits).
    CGFloat maximumOrthogonalOffset(int64_t section) const;
    // Where its row comes to rest when let go at `offset` with the finger moving at `velocity`
    // (points per second, positive to the right): paging behaviours settle on a group's leading
    // edge, continuous ones glide on as a list does.
    CGFloat restingOrthogonalOffset(int64_t section, CGFloat offset, CGFloat velocity) const;

    void prepare() override;
    CGSize collectionViewContentSize() const override { return contentSize_; }
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutAttributesForElements(const CGRect& rect) override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) override;
    bool shouldInvalidateLayout(const CGRect& newBounds) override;
    void invalidateLayout() override;
    bool usesSelfSizing() const override;
    bool shouldInvalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                const CollectionViewLayoutAttributes& original) override;
    void invalidateLayout(const CollectionViewLayoutAttributes& preferred,
                          const CollectionViewLayoutAttributes& original) override;

    std::string description() const override { return "CompositionalLayout"; }

private:
    struct Section {
        std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> items;
        CGRect frame;
        CGFloat rowWidth = 0;
        CGFloat groupStride = 0;  // a group's width plus the spacing, for sideways rows
        OrthogonalScrollingBehavior behavior = OrthogonalScrollingBehavior::none;
    };
    void ensurePrepared();

    std::shared_ptr<CollectionLayoutSection> section_;
    SectionProvider provider_;
    CGFloat interSectionSpacing_ = 0;
    std::map<int64_t, CGFloat> orthogonalOffsets_;
    // Heights cells gave for items of estimated height, and the sections that take them.
    std::map<IndexPath, CGFloat> preferredHeights_;
    std::set<int64_t> selfSizingSections_;
    std::vector<Section> sections_;
    CGSize contentSize_;
    CGSize lastSize_;
    bool prepared_ = false;
};

}  // namespace ui
