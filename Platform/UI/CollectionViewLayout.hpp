#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/AffineTransform.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

using foundation::IndexPath;

class CollectionView;

enum class ElementCategory { cell, supplementaryView, decorationView };

// Where one element of a collection sits and how it looks. Layouts hand these out; the collection
// view applies copies to its cells. Subclasses add fields: they override copy() and isEqual() and
// the layout's newAttributes().
class CollectionViewLayoutAttributes : public foundation::Object {
public:
    static std::shared_ptr<CollectionViewLayoutAttributes> forCell(const IndexPath& indexPath);
    static std::shared_ptr<CollectionViewLayoutAttributes> forSupplementaryView(const std::string& kind,
                                                                                const IndexPath& indexPath);
    template <class T>
    static std::shared_ptr<T> forCellOf(const IndexPath& indexPath) {
        auto attributes = std::make_shared<T>();
        attributes->setElement(ElementCategory::cell, {}, indexPath);
        return attributes;
    }
    template <class T>
    static std::shared_ptr<T> forSupplementaryViewOf(const std::string& kind, const IndexPath& indexPath) {
        auto attributes = std::make_shared<T>();
        attributes->setElement(ElementCategory::supplementaryView, kind, indexPath);
        return attributes;
    }

    CGRect frame() const;
    void setFrame(const CGRect& frame);
    CGPoint center() const { return values_.center; }
    void setCenter(CGPoint center) { values_.center = center; }
    CGSize size() const { return values_.size; }
    void setSize(CGSize size) { values_.size = size; }
    CGRect bounds() const { return CGRect({0, 0}, values_.size); }
    AffineTransform transform() const { return values_.transform; }
    void setTransform(const AffineTransform& transform) { values_.transform = transform; }
    double alpha() const { return values_.alpha; }
    void setAlpha(double alpha) { values_.alpha = alpha; }
    int64_t zIndex() const { return values_.zIndex; }
    void setZIndex(int64_t zIndex) { values_.zIndex = zIndex; }
    bool isHidden() const { return values_.hidden; }
    void setHidden(bool hidden) { values_.hidden = hidden; }
    const IndexPath& indexPath() const { return values_.indexPath; }
    void setIndexPath(const IndexPath& indexPath) { values_.indexPath = indexPath; }
    ElementCategory representedElementCategory() const { return values_.category; }
    // The supplementary kind; empty for cells.
    const std::string& representedElementKind() const { return values_.kind; }

    virtual std::shared_ptr<CollectionViewLayoutAttributes> copy() const;
    virtual bool isEqual(const CollectionViewLayoutAttributes& other) const;
    std::string description() const override;

    void setElement(ElementCategory category, std::string kind, const IndexPath& indexPath);

protected:
    // For subclasses' copy(): takes over every field this class has.
    void copyValuesFrom(const CollectionViewLayoutAttributes& other) { values_ = other.values_; }

private:
    struct Values {
        CGPoint center;
        CGSize size;
        AffineTransform transform;
        double alpha = 1;
        int64_t zIndex = 0;
        bool hidden = false;
        IndexPath indexPath;
        ElementCategory category = ElementCategory::cell;
        std::string kind;
        bool operator==(const Values&) const = default;
    };
    Values values_;
};

// Says where a collection's elements go. Subclasses compute in prepare() and answer the queries;
// the collection view calls prepare() whenever the layout was invalidated before it asks anything.
class CollectionViewLayout : public foundation::Object {
public:
    ~CollectionViewLayout() override;

    // The collection view using this layout (none while detached).
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepare() {}
    virtual CGSize collectionViewContentSize() const { return {}; }
    virtual std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutAttributesForElements(const CGRect& rect);
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath);
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath);

    // Asked on every bounds change of the collection (scrolls included); true makes the next layout
    // pass prepare again.
    virtual bool shouldInvalidateLayout(const CGRect& newBounds);
    virtual void invalidateLayout();

    // Where the content comes to rest: after layout changes and updates (`proposed` is the current
    // offset kept inside the new content), and at the end of a drag.
    virtual CGPoint targetContentOffset(CGPoint proposed) { return proposed; }
    virtual CGPoint targetContentOffset(CGPoint proposed, CGPoint velocity) {
        (void)velocity;
        return proposed;
    }

    // Self-sizing: a cell laid out from `original` prefers `preferred`. True asks for a new pass,
    // after which invalidate(preferred:original:) is told what changed.
    virtual bool shouldInvalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                        const CollectionViewLayoutAttributes& original) {
        (void)preferred, (void)original;
        return false;
    }
    virtual void invalidateLayout(const CollectionViewLayoutAttributes& preferred,
                                  const CollectionViewLayoutAttributes& original) {
        (void)preferred, (void)original;
        invalidateLayout();
    }
    // Whether the collection asks its cells for preferred attributes.
    virtual bool usesSelfSizing() const { return false; }

    // The attributes class this layout makes (subclasses return their own).
    virtual std::shared_ptr<CollectionViewLayoutAttributes> newAttributes() const;
    std::shared_ptr<CollectionViewLayoutAttributes> attributesForCell(const IndexPath& indexPath) const;
    std::shared_ptr<CollectionViewLayoutAttributes> attributesForSupplementaryView(const std::string& kind,
                                                                                   const IndexPath& indexPath) const;

    std::string description() const override { return "CollectionViewLayout"; }

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
