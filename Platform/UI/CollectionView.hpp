/*
 * Presents items from a data source as cells and supplementary views, placed by an exchangeable
 * layout object, with a delegate for events and per-section sizes. The public half registers
 * factories, hands out reusable views and answers queries; the protected half overrides the
 * virtual hooks of ListView, through which the base class reaches this kind of list. Registration
 * has to come before dequeuing, and the data source in turn has to hand back what it dequeued. The
 * view shares ownership of its layout, but whoever sets a data source or delegate must keep that
 * object alive.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/CollectionViewCell.hpp"
#include "Platform/UI/CollectionViewLayout.hpp"
#include "Platform/UI/ListView.hpp"

namespace ui {

// Declared ahead because the two interfaces below take the view by reference before its class is
// defined.
class CollectionView;

// Only the item count and the cell are mandatory: a source that overrides nothing else describes
// one section without supplementary views. The asking view is passed to each method, so one object
// can serve several collection views and tell them apart.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int64_t numberOfSections(CollectionView&) { return 1; }
    virtual int64_t numberOfItems(CollectionView&, int64_t section) = 0;
    // Must return a cell dequeued from the collection view.
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath& indexPath) = 0;
    // Asked for every supplementary view the layout places; must return one dequeued from the
    // collection view.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView&, const std::string& kind,
                                                                               const IndexPath& indexPath) {
        (void)kind, (void)indexPath;
        // Null is good enough only while the layout places no supplementary elements; a source
        // used with headers or footers has to override this.
        return nullptr;
    }
};

// The delegate, with the flow layout's questions: an empty answer means "not implemented", so the
// layout's own value applies.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // The three should questions answer true by default, so a delegate that overrides none of them
    // lets items be highlighted, selected and deselected freely.
    virtual bool shouldHighlightItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didHighlightItem(CollectionView&, const IndexPath&) {}
    virtual void didUnhighlightItem(CollectionView&, const IndexPath&) {}
    virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItem(CollectionView&, const IndexPath&) {}
    virtual bool shouldDeselectItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    // The parameter keeps its name to tell implementers what the string is; the void cast in the
    // body merely stops the compiler from warning that it is unused.
    virtual void willDisplaySupplementaryView(CollectionView&, CollectionReusableView&, const std::string& kind,
                                              const IndexPath&) {
        (void)kind;
    }
    virtual void didEndDisplayingSupplementaryView(CollectionView&, CollectionReusableView&, const std::string& kind,
                                                   const IndexPath&) {
        (void)kind;
    }

    // Empty braces build an empty optional here, not a zero size. An override that really wants a
    // zero size has to return CGSize() explicitly.
    virtual std::optional<CGSize> sizeForItem(CollectionView&, CollectionViewLayout&, const IndexPath&) { return {}; }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, CollectionViewLayout&, int64_t section) {
        (void)section;
        return {};
    }
    // Returning 0 is an answer in its own right and differs from an empty one: it asks for lines
    // without a gap, whatever spacing the layout itself has.
    virtual std::optional<CGFloat> minimumLineSpacingForSection(CollectionView&, CollectionViewLayout&, int64_t section) {
        (void)section;
        return {};
    }
    virtual std::optional<CGFloat> minimumInteritemSpacingForSection(CollectionView&, CollectionViewLayout&,
                                                                     int64_t section) {
        (void)section;
        return {};
    }
    virtual std::optional<CGSize> referenceSizeForHeader(CollectionView&, CollectionViewLayout&, int64_t section) {
        (void)section;
        return {};
    }
    virtual std::optional<CGSize> referenceSizeForFooter(CollectionView&, CollectionViewLayout&, int64_t section) {
        (void)section;
        return {};
    }
};

// A grid or list of cells placed by a layout. Data source and delegate are held weakly.
class CollectionView : public ListView {
public:
    // The same kind string has to be used when the layout places an element, when its view is
    // registered and when it is dequeued. Being inline, each constant has one definition however
    // many sources include this header.
    static inline const std::string elementKindSectionHeader = "section-header";
    static inline const std::string elementKindSectionFooter = "section-footer";

    // Renames the position constants inherited from ListView. Combining two values, as in top |
    // left, yields a plain unsigned, which is why scrollToItem and selectItem take unsigned: the
    // result would not convert back to the enum without a cast.
    enum ScrollPosition : unsigned {
        scrollPositionNone = positionNone,
        top = positionTop,
        centeredVertically = positionCenteredVertically,
        bottom = positionBottom,
        left = positionLeft,
        centeredHorizontally = positionCenteredHorizontally,
        right = positionRight,
    };

    CollectionView(const CGRect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    // Takes its arguments in the opposite order to the constructor, so that the frame can be left
    // out and default to CGRect().
    static std::shared_ptr<CollectionView> make(std::shared_ptr<CollectionViewLayout> layout, const CGRect& frame = CGRect()) {
        return std::make_shared<CollectionView>(frame, std::move(layout));
    }

    // The reference is to the member itself, so a caller that needs the present layout to outlive
    // a later replacement should copy the shared pointer.
    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false,
                                 std::function<void(bool)> completion = {});

    // Gives null when no source was set or when it has since been destroyed, so check the result
    // before using it. The delegate getter works the same way.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // Registration by reuse identifier: a class (made with the frame the layout gives) or a factory.
    template <class Cell>
    void registerCell(const std::string& identifier) {
        // Wraps the type in a factory, so Cell must derive from CollectionViewCell and be
        // constructible from a CGRect. The two arguments select the non-template overload below,
        // so this does not call itself.
        registerCell(identifier, [](const CGRect& frame) { return std::make_shared<Cell>(frame); });
    }
    // Use this form directly for cells that need more than a frame to be built: the factory can
    // capture whatever else they take.
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>(const CGRect&)> factory);
    template <class View>
    void registerSupplementaryView(const std::string& kind, const std::string& identifier) {
        // View is the template parameter here and hides the class ui::View inside this function.
        // It has to derive from CollectionReusableView and take a CGRect.
        registerSupplementaryView(kind, identifier, [](const CGRect& frame) { return std::make_shared<View>(frame); });
    }
    void registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                   std::function<std::shared_ptr<CollectionReusableView>(const CGRect&)> factory);
    // An unregistered identifier stops the app.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& identifier,
                                                                             const IndexPath& indexPath);

    // The visible set.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    // Shares its name with the data source's method, but is a query on the visible set, not a
    // request to configure a cell.
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPath(const CollectionViewCell& cell) const;
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViews(const std::string& kind) const;
    // The item at a point of the content, from the layout (visible or not).
    std::optional<IndexPath> indexPathForItem(CGPoint point);
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath);
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElement(const std::string& kind,
                                                                                            const IndexPath& indexPath);
    // An index path outside the data stops the app.
    void scrollToItem(const IndexPath& indexPath, unsigned position, bool animated);

    // Selection. The programmatic calls tell no delegate.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return selectedPaths(); }
    void selectItem(std::optional<IndexPath> indexPath, bool animated, unsigned position = scrollPositionNone);
    void deselectItem(const IndexPath& indexPath, bool animated);

    std::string className() const override { return "CollectionView"; }

protected:
    int64_t sourceNumberOfSections() override;
    int64_t sourceNumberOfItems(int64_t section) override;
    // Returns a plain View, the common base of cells and supplementary views, so one hook can
    // serve both.
    std::shared_ptr<View> sourceView(const ElementKey& key) override;
    void prepareLayout() override;
    CGSize layoutContentSize() override;
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutElements(const CGRect& rect) override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutElement(const ElementKey& key) override;
    void invalidateLayoutForData() override;
    bool boundsChangeInvalidatesLayout(const CGRect& newBounds) override;
    // A rebuilt row that scrolls orthogonally starts at its first item again.
    void sectionsRebuilt(const std::vector<int64_t>& kept) override;
    CGPoint restingOffsetAfterChange(CGPoint proposed) override;
    CGPoint restingOffset(CGPoint velocity) const override;
    // A sideways drag over a row that scrolls orthogonally scrolls that row.
    bool beginsNestedDrag(CGPoint start, CGPoint translation) override;
    void nestedDragMoved(CGPoint translation) override;
    void nestedDragEnded(CGPoint velocity) override;
    bool selfSize(View& view, const CollectionViewLayoutAttributes& attributes) override;
    void elementWillDisplay(View& view, const ElementKey& key) override;
    void elementDidEndDisplaying(View& view, const ElementKey& key) override;
    bool shouldHighlight(const IndexPath& path) override;
    void didHighlight(const IndexPath& path) override;
    void didUnhighlight(const IndexPath& path) override;
    // The delegate's shouldSelectItem answers with a bool, but this hook answers with an optional
    // path, so a refusal has to be expressed as an empty result.
    std::optional<IndexPath> willSelect(const IndexPath& path) override;
    void didSelect(const IndexPath& path) override;
    std::optional<IndexPath> willDeselect(const IndexPath& path) override;
    void didDeselect(const IndexPath& path) override;

private:
    // State kept between the calls of one sideways drag. The drag hooks receive a translation,
    // which is a distance and not a position, so the offset at the start is needed to measure
    // from.
    struct RowDrag {
        int64_t section = 0;
        CGFloat startOffset = 0;
    };
    // Being optional, it keeps a drag of section 0 from offset 0 distinct from no drag at all.
    std::optional<RowDrag> rowDrag_;
    // Lets CollectionViewLayout::invalidateLayout() reach the private layoutInvalidated().
    // Friendship is not inherited, so layout subclasses have to go through invalidateLayout() too.
    friend class CollectionViewLayout;
    void layoutInvalidated();
    // Tells the delegate, then every listener that is a collection delegate.
    void tell(const std::function<void(CollectionViewDelegate&)>& event);

    std::shared_ptr<CollectionViewLayout> layout_;
    bool layoutValid_ = false;
    bool preparing_ = false;
    // Weak, so an object that owns this view and also acts as its source or delegate forms no
    // ownership cycle.
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
};

}  // namespace ui
