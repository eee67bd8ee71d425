/*
 * Connects the general list handling to a replaceable layout object, a data source and a delegate.
 * Counts and views come from the data source, positions and sizes from layout_, and permissions
 * and events go through the delegate. layoutValid_ tells whether the layout's last preparation
 * still holds: changes clear it and prepareLayout() prepares again when it is next called.
 * preparing_ marks the times when an invalidation by the layout must clear that flag without
 * starting another pass. The layout points back to its view through collectionView_, which has to
 * be set and cleared together with layout_.
 */
#include "Platform/UI/CollectionView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/CompositionalLayout.hpp"

namespace ui {

CollectionView::CollectionView(const CGRect& frame, std::shared_ptr<CollectionViewLayout> layout) : ListView(frame) {
    if (!layout) foundation::fatalError("a collection view must be made with a layout");
    layout_ = std::move(layout);
    // The layout has room for one back pointer. Taking it over from another view would leave that
    // view with a layout that works for this one.
    if (layout_->collectionView_ && layout_->collectionView_ != this)
        foundation::fatalError("a layout can serve one collection view at a time");
    layout_->collectionView_ = this;
}

CollectionView::~CollectionView() {
    // The layout is shared and may outlive the view, so its plain pointer back must be cleared.
    // The comparison leaves it alone if it no longer points here.
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

// Swaps the layout, marks the old positions as out of date and lets the new layout correct the
// scroll offset. Passing the layout already in use skips the swap but still does the rest.
void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated,
                                             std::function<void(bool)> completion) {
    foundation::assertOnMain("setCollectionViewLayout");
    if (!layout) foundation::fatalError("a collection view needs a layout");
    if (layout != layout_) {
        if (layout->collectionView_ && layout->collectionView_ != this)
            foundation::fatalError("a layout can serve one collection view at a time");
        // The old layout is released before layout_ is overwritten; afterwards there would be no
        // way to reach it and clear its pointer.
        if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
        layout_ = std::move(layout);
        layout_->collectionView_ = this;
    }
    layoutValid_ = false;
    layoutDidInvalidate();
    // Before the first layout there is no settled offset to correct. Later the current one is
    // first clamped to the content and then offered to the layout, and it is set only if it
    // differs.
    if (hasLaidOut()) {
        CGPoint current = contentOffset();
        CGPoint target = layout_->targetContentOffset(clampedOffset(current));
        if (!(target == current)) setContentOffset(target);
    }
    if (completion) {
        // The animation block is empty and serves to call the completion handler through the
        // animation. Without animation the handler runs before this method returns.
        if (animated) View::animate(updateAnimationDuration, [] {}, std::move(completion));
        else completion(true);
    }
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Counts and views both come from the source, so nothing obtained from the old one can be
    // kept.
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    delegate_ = delegate;
    auto strong = delegate.lock();
    // The same object is also registered as the scroll view's delegate, under its base type.
    // tell() receives it as that type and casts it back.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(strong));
    // Flow sizes may come from the new delegate.
    layoutValid_ = false;
    layoutDidInvalidate();
}

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<std::shared_ptr<CollectionViewCell>(const CGRect&)> factory) {
    // Cells are registered under an empty kind and supplementary views under their own, so the
    // same identifier can serve both. Dequeuing has to pass the same kind again.
    registerElement({}, identifier, [factory = std::move(factory)](const CGRect& frame) -> std::shared_ptr<View> {
        return factory(frame);
    });
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               std::function<std::shared_ptr<CollectionReusableView>(const CGRect&)> factory) {
    registerElement(kind, identifier, [factory = std::move(factory)](const CGRect& frame) -> std::shared_ptr<View> {
        return factory(frame);
    });
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier,
                                                                        const IndexPath& indexPath) {
    auto view = dequeueElement({}, identifier, indexPath, true);
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view);
    // A null result and a view of another type both end here, so callers get a cell they can use
    // without a check.
    if (!cell) foundation::fatalError("the view registered for " + identifier + " is not a collection cell");
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& identifier,
                                                                                         const IndexPath& indexPath) {
    auto view = dequeueElement(kind, identifier, indexPath, true);
    auto reusable = std::dynamic_pointer_cast<CollectionReusableView>(view);
    if (!reusable) foundation::fatalError("the view registered for " + identifier + " is not a reusable view");
    return reusable;
}

// Visible set -------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const { return visibleCellsOf<CollectionViewCell>(); }

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const { return visibleCellPaths(); }

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) const {
    return std::dynamic_pointer_cast<CollectionViewCell>(visibleElement(ElementKey::cell(indexPath)));
}

std::optional<IndexPath> CollectionView::indexPath(const CollectionViewCell& cell) const { return cellPathOf(cell); }

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          const IndexPath& indexPath) const {
    return std::dynamic_pointer_cast<CollectionReusableView>(visibleElement(ElementKey::supplementary(kind, indexPath)));
}

// Goes through the visible elements and keeps those of the given kind; cells are passed over by
// their category.
std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViews(const std::string& kind) const {
    std::vector<std::shared_ptr<CollectionReusableView>> views;
    for (const auto& [key, view] : visibleElements())
        if (key.category == ElementCategory::supplementaryView && key.kind == kind)
            if (auto reusable = std::dynamic_pointer_cast<CollectionReusableView>(view)) views.push_back(reusable);
    return views;
}

std::optional<IndexPath> CollectionView::indexPathForItem(CGPoint point) { return cellPathAt(point); }

std::shared_ptr<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& indexPath) {
    // Positions may be out of date after a change, so the layout is prepared before it is asked.
    prepareLayout();
    return layout_->layoutAttributesForItem(indexPath);
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElement(
    const std::string& kind, const IndexPath& indexPath) {
    prepareLayout();
    return layout_->layoutAttributesForSupplementaryView(kind, indexPath);
}

void CollectionView::scrollToItem(const IndexPath& indexPath, unsigned position, bool animated) {
    checkPath(indexPath, "scrollToItem");
    auto attributes = layoutAttributesForItem(indexPath);
    // The layout may have no attributes for a valid path; then there is nowhere to scroll to and
    // the offset stays as it is.
    if (!attributes) return;
    scrollToRect(attributes->frame(), position, animated);
}

// Without a path this clears the whole selection and ignores the position. With one, the path is
// checked first, so a wrong path is noticed even when selection is turned off.
void CollectionView::selectItem(std::optional<IndexPath> indexPath, bool animated, unsigned position) {
    if (!indexPath) {
        for (auto p : selectedPaths()) setPathSelected(p, false);
        return;
    }
    checkPath(*indexPath, "selectItem");
    if (!allowsSelection()) return;
    setPathSelected(*indexPath, true);
    if (position != scrollPositionNone) scrollToItem(*indexPath, position, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool animated) {
    (void)animated;
    setPathSelected(indexPath, false);
}

// Data source and layout --------------------------------------------------------------------------------

int64_t CollectionView::sourceNumberOfSections() {
    auto source = dataSource();
    // The source is held weakly. Once it is gone the view counts as empty.
    return source ? source->numberOfSections(*this) : 0;
}

int64_t CollectionView::sourceNumberOfItems(int64_t section) {
    auto source = dataSource();
    return source ? source->numberOfItems(*this, section) : 0;
}

std::shared_ptr<View> CollectionView::sourceView(const ElementKey& key) {
    auto source = dataSource();
    if (!source) return nullptr;
    if (key.category == ElementCategory::cell) return source->cellForItem(*this, key.indexPath);
    return source->viewForSupplementaryElement(*this, key.kind, key.indexPath);
}

// During a preparation, or an invalidation this view started itself, clearing the flag is enough.
// Going on to layoutDidInvalidate() would ask for another pass from inside the current one.
void CollectionView::layoutInvalidated() {
    layoutValid_ = false;
    if (preparing_) return;  // prepare() changed a setting: the loop below prepares again
    layoutDidInvalidate();
}

void CollectionView::prepareLayout() {
    // A layout may ask the view for attributes while it prepares, and that leads back here.
    // Without this check the two would call each other without end.
    if (preparing_) return;
    // A prepare() that changes the layout's own settings asks for one more round.
    for (int round = 0; round < 4 && !layoutValid_; ++round) {
        // Set before prepare() and not after it, so that an invalidation from inside prepare() is
        // still seen when the loop tests the flag. A layout that changes a setting in its first
        // round is prepared twice. One that does so each time stops after four rounds with the
        // flag still false, so the next call tries again.
        layoutValid_ = true;
        preparing_ = true;
        // prepare() may lead to the layout being replaced. This second reference keeps the object
        // alive until its own method has returned.
        auto keep = layout_;
        keep->prepare();
        preparing_ = false;
    }
}

CGSize CollectionView::layoutContentSize() { return layout_->collectionViewContentSize(); }

// Asks the layout as it stands and does not prepare it, unlike the public layoutAttributes methods
// above.
std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> CollectionView::layoutElements(const CGRect& rect) {
    return layout_->layoutAttributesForElements(rect);
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionView::layoutElement(const ElementKey& key) {
    if (key.category == ElementCategory::cell) return layout_->layoutAttributesForItem(key.indexPath);
    return layout_->layoutAttributesForSupplementaryView(key.kind, key.indexPath);
}

void CollectionView::invalidateLayoutForData() {
    layoutValid_ = false;
    // The old value is put back at the end and not simply set to false, since this can be called
    // while a preparation is already running.
    bool wasPreparing = preparing_;
    preparing_ = true;  // the layout's own invalidation must not start another pass here
    layout_->invalidateLayout();
    preparing_ = wasPreparing;
    // Cleared once more, so that the layout counts as out of date whatever its own invalidation
    // did in between.
    layoutValid_ = false;
}

void CollectionView::sectionsRebuilt(const std::vector<int64_t>& kept) {
    // Sideways scroll offsets per section belong to the compositional layout; for other layouts
    // there is nothing to carry over.
    if (auto* layout = dynamic_cast<CompositionalLayout*>(layout_.get())) layout->keepOrthogonalOffsets(kept);
}

bool CollectionView::boundsChangeInvalidatesLayout(const CGRect& newBounds) {
    return layout_->shouldInvalidateLayout(newBounds);
}

CGPoint CollectionView::restingOffsetAfterChange(CGPoint proposed) { return layout_->targetContentOffset(proposed); }

CGPoint CollectionView::restingOffset(CGPoint velocity) const {
    CGPoint proposed = ScrollView::restingOffset(velocity);
    // With paging the scroll view's own stopping point stands, and the layout has no say in it.
    if (isPagingEnabled) return proposed;
    // The layout gets the velocity divided by 1000, so 1500 is passed on as 1.5.
    return layout_->targetContentOffset(proposed, {velocity.x / 1000, velocity.y / 1000});
}

// Decides whether a drag moves one section sideways instead of the whole view. It must be mainly
// horizontal, start in a section that scrolls sideways and find something there to scroll: a
// movement of (10, 4) can qualify, (4, 10) cannot. Any earlier drag is forgotten first, so a
// refusal leaves none active.
bool CollectionView::beginsNestedDrag(CGPoint start, CGPoint translation) {
    rowDrag_.reset();
    auto* layout = dynamic_cast<CompositionalLayout*>(layout_.get());
    if (!layout || std::fabs(translation.x) < std::fabs(translation.y)) return false;
    // The section under the finger is looked up by position, so the positions have to be current.
    prepareLayout();
    auto section = layout->orthogonalSectionAt(start);
    if (!section || layout->maximumOrthogonalOffset(*section) <= 0) return false;
    // The offset at the start is kept because the later translations are measured from the start
    // of the drag, not from the previous move.
    rowDrag_ = RowDrag{*section, layout->orthogonalOffset(*section)};
    return true;
}

void CollectionView::nestedDragMoved(CGPoint translation) {
    auto* layout = dynamic_cast<CompositionalLayout*>(layout_.get());
    if (!layout || !rowDrag_) return;
    // Content moves with the finger, so dragging left raises the offset: from 120, a translation
    // of -50 gives 170. Dragging right by 200 would give -80 and is held at 0.
    CGFloat offset = std::clamp(rowDrag_->startOffset - translation.x, CGFloat(0),
                                layout->maximumOrthogonalOffset(rowDrag_->section));
    layout->setOrthogonalOffset(rowDrag_->section, offset);
}

void CollectionView::nestedDragEnded(CGPoint velocity) {
    auto* layout = dynamic_cast<CompositionalLayout*>(layout_.get());
    if (!layout || !rowDrag_) return;
    // The section is copied out because the next line discards the drag it is stored in.
    int64_t section = rowDrag_->section;
    rowDrag_.reset();
    // The layout picks the stopping point from the present offset and the horizontal velocity.
    const CGFloat rest = layout->restingOrthogonalOffset(section, layout->orthogonalOffset(section), velocity.x);
    layout->setOrthogonalOffset(section, rest);
}

// Lets a view on screen correct the size its layout assumed. Returns true when the layout was
// invalidated and has to be prepared again, and false when the current positions can stay.
bool CollectionView::selfSize(View& view, const CollectionViewLayoutAttributes& attributes) {
    if (!layout_->usesSelfSizing()) return false;
    auto* reusable = dynamic_cast<CollectionReusableView*>(&view);
    if (!reusable) return false;
    auto preferred = reusable->preferredLayoutAttributesFitting(attributes);
    // A view content with its size ends the matter here. Otherwise each pass would invalidate the
    // layout again and the sizes would never settle.
    if (!preferred || preferred->size() == attributes.size()) return false;
    if (!layout_->shouldInvalidateLayout(*preferred, attributes)) return false;
    layoutValid_ = false;
    bool wasPreparing = preparing_;
    // As in invalidateLayoutForData(), this keeps the layout's own notice from starting a pass of
    // its own; the caller learns of the change from the return value.
    preparing_ = true;
    layout_->invalidateLayout(*preferred, attributes);
    preparing_ = wasPreparing;
    layoutValid_ = false;
    return true;
}

// Delegate ----------------------------------------------------------------------------------------------

void CollectionView::tell(const std::function<void(CollectionViewDelegate&)>& event) {
    // A scroll delegate need not be a collection delegate, so the event is passed on only if the
    // cast succeeds.
    notify([&](ScrollViewDelegate& target) {
        if (auto* d = dynamic_cast<CollectionViewDelegate*>(&target)) event(*d);
    });
}

void CollectionView::elementWillDisplay(View& view, const ElementKey& key) {
    // Cells and supplementary views have separate delegate calls. A view whose class does not fit
    // its category is passed over without an event.
    if (key.category == ElementCategory::cell) {
        if (auto* cell = dynamic_cast<CollectionViewCell*>(&view))
            tell([&](CollectionViewDelegate& d) { d.willDisplayCell(*this, *cell, key.indexPath); });
    } else if (auto* reusable = dynamic_cast<CollectionReusableView*>(&view)) {
        tell([&](CollectionViewDelegate& d) { d.willDisplaySupplementaryView(*this, *reusable, key.kind, key.indexPath); });
    }
}

void CollectionView::elementDidEndDisplaying(View& view, const ElementKey& key) {
    if (key.category == ElementCategory::cell) {
        if (auto* cell = dynamic_cast<CollectionViewCell*>(&view))
            tell([&](CollectionViewDelegate& d) { d.didEndDisplayingCell(*this, *cell, key.indexPath); });
    } else if (auto* reusable = dynamic_cast<CollectionReusableView*>(&view)) {
        tell([&](CollectionViewDelegate& d) {
            d.didEndDisplayingSupplementaryView(*this, *reusable, key.kind, key.indexPath);
        });
    }
}

bool CollectionView::shouldHighlight(const IndexPath& path) {
    auto d = delegate();
    // Without a delegate highlighting is allowed; a delegate can only refuse it.
    return !d || d->shouldHighlightItem(*this, path);
}

void CollectionView::didHighlight(const IndexPath& path) {
    if (auto d = delegate()) d->didHighlightItem(*this, path);
}

void CollectionView::didUnhighlight(const IndexPath& path) {
    if (auto d = delegate()) d->didUnhighlightItem(*this, path);
}

// Returns the same path to go ahead, or nothing when the delegate refuses. The delegate is not
// able to send the selection to another item.
std::optional<IndexPath> CollectionView::willSelect(const IndexPath& path) {
    auto d = delegate();
    if (d && !d->shouldSelectItem(*this, path)) return std::nullopt;
    return path;
}

void CollectionView::didSelect(const IndexPath& path) {
    tell([&](CollectionViewDelegate& d) { d.didSelectItem(*this, path); });
}

// Follows willSelect(): without a delegate the item may be deselected, and an empty result keeps
// it selected.
std::optional<IndexPath> CollectionView::willDeselect(const IndexPath& path) {
    auto d = delegate();
    if (d && !d->shouldDeselectItem(*this, path)) return std::nullopt;
    return path;
}

void CollectionView::didDeselect(const IndexPath& path) {
    tell([&](CollectionViewDelegate& d) { d.didDeselectItem(*this, path); });
}

}  // namespace ui
