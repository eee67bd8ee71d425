#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Platform/UI/CollectionViewLayout.hpp"

namespace ui {

enum class ScrollDirection { vertical, horizontal };

// Items in lines, line after line, section after section, with optional headers and footers.
// Vertical lists fill lines left to right across the width left by the content insets and the
// section inset. Every line is justified: a line of several items spreads them so the first and
// last touch the section inset (their spacing never below the minimum); a line of one item centres
// it. Items are centred vertically in their line, whose height is its tallest item. Headers and
// footers take the full width and their reference height. Horizontal lists are the same turned by
// a quarter. Sizes come from the delegate when it answers, else from the properties. Setters
// invalidate the layout; subclasses may compute a property on every read by overriding its getter.
class FlowLayout : public CollectionViewLayout {
public:
    FlowLayout();
    static std::shared_ptr<FlowLayout> make() { return std::make_shared<FlowLayout>(); }

    virtual CGSize itemSize() const { return itemSize_; }
    virtual void setItemSize(CGSize size);
    // Non-zero: items start at this size and take what their cells prefer once displayed.
    virtual CGSize estimatedItemSize() const { return estimatedItemSize_; }
    virtual void setEstimatedItemSize(CGSize size);
    virtual CGFloat minimumLineSpacing() const { return lineSpacing_; }
    virtual void setMinimumLineSpacing(CGFloat spacing);
    virtual CGFloat minimumInteritemSpacing() const { return interitemSpacing_; }
    virtual void setMinimumInteritemSpacing(CGFloat spacing);
    virtual CGSize headerReferenceSize() const { return headerSize_; }
    virtual void setHeaderReferenceSize(CGSize size);
    virtual CGSize footerReferenceSize() const { return footerSize_; }
    virtual void setFooterReferenceSize(CGSize size);
    virtual EdgeInsets sectionInset() const { return sectionInset_; }
    virtual void setSectionInset(const EdgeInsets& inset);
    virtual ScrollDirection scrollDirection() const { return direction_; }
    virtual void setScrollDirection(ScrollDirection direction);
    // Headers (footers) stay in view while their section is.
    bool sectionHeadersPinToVisibleBounds() const { return pinHeaders_; }
    void setSectionHeadersPinToVisibleBounds(bool pin);
    bool sectionFootersPinToVisibleBounds() const { return pinFooters_; }
    void setSectionFootersPinToVisibleBounds(bool pin);

    void prepare() override;
    CGSize collectionViewContentSize() const override;
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutAttributesForElements(const CGRect& rect) override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) override;
    // Size changes invalidate; with pinned headers or footers every scroll does.
    bool shouldInvalidateLayout(const CGRect& newBounds) override;
    void invalidateLayout() override;
    bool shouldInvalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                const CollectionViewLayoutAttributes& original) override;
    void invalidateLayout(const CollectionViewLayoutAttributes& preferred,
                          const CollectionViewLayoutAttributes& original) override;
    bool usesSelfSizing() const override;

    std::string description() const override { return "FlowLayout"; }

private:
    struct Section {
        std::shared_ptr<CollectionViewLayoutAttributes> header, footer;
        std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> items;
        CGRect headerFrame, footerFrame;  // unpinned
        CGRect frame;                     // the whole section
    };
    void changed();
    void compute();
    void ensureComputed();
    void pin();

    CGSize itemSize_{50, 50};
    CGSize estimatedItemSize_;
    CGFloat lineSpacing_ = 10, interitemSpacing_ = 10;
    CGSize headerSize_, footerSize_;
    EdgeInsets sectionInset_;
    ScrollDirection direction_ = ScrollDirection::vertical;
    bool pinHeaders_ = false, pinFooters_ = false;

    bool computed_ = false;
    std::vector<Section> sections_;
    CGSize contentSize_;
    CGSize lastSize_;
    std::map<IndexPath, CGSize> preferredSizes_;
};

}  // namespace ui
