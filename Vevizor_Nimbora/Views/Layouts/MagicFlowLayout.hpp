#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/FlowLayout.hpp"

namespace vevizor {

// Attributes that remember where their element started: a section header's own origin.
class CustomLayoutAttributes : public ui::CollectionViewLayoutAttributes {
public:
    foundation::CGPoint initialOrigin;

    std::shared_ptr<ui::CollectionViewLayoutAttributes> copy() const override;
    bool isEqual(const ui::CollectionViewLayoutAttributes& other) const override;
};

// Per section a 50-point header across the width, one large square tile, then small square tiles
// four to a row. Every attributes object is computed once and cached until the layout is invalidated.
class MagicFlowLayout : public ui::FlowLayout {
public:
    enum class Element { sectionHeader, cell };
    static std::string rawValue(Element element) { return element == Element::sectionHeader ? "sectionHeader" : "cell"; }

    static std::shared_ptr<MagicFlowLayout> make() { return std::make_shared<MagicFlowLayout>(); }

    foundation::CGFloat interitemSpacing = 1;
    foundation::CGFloat lineSpacing = 1;

    const foundation::CGRect& oldBounds() const { return oldBounds_; }
    foundation::CGFloat contentHeight() const { return contentHeight_; }
    using Cache = std::map<Element, std::map<foundation::IndexPath, std::shared_ptr<CustomLayoutAttributes>>>;
    const Cache& cache() const { return cache_; }

    std::shared_ptr<ui::CollectionViewLayoutAttributes> newAttributes() const override;
    void prepare() override;
    foundation::CGSize collectionViewContentSize() const override;
    bool shouldInvalidateLayout(const foundation::CGRect& newBounds) override;
    using ui::FlowLayout::shouldInvalidateLayout;
    void invalidateLayout() override;
    using ui::FlowLayout::invalidateLayout;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForItem(const foundation::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const foundation::IndexPath& indexPath) override;
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> layoutAttributesForElements(
        const foundation::CGRect& rect) override;

    std::string description() const override { return "MagicFlowLayout"; }

private:
    foundation::CGRect oldBounds_;
    foundation::CGFloat contentHeight_ = 0;
    Cache cache_;
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> visibleLayoutAttributes_;
};

}  // namespace vevizor
