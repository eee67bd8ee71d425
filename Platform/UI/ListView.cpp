/*
 * Keeps a scrolling list's on-screen views in step with its data source and layout. The counts
 * taken from the source are cached in counts_, and updateVisibleElements compares what the layout
 * wants inside the bounds with visible_, dropping views into reuse queues and asking the source
 * for new ones. A reload only marks the list stale and leaves the work to a later pass. Batch
 * updates are collected, checked against the counts before and after the change, and then used to
 * re-key the visible views and the selection. The source must therefore report its old counts
 * until a batch begins and its new ones by the time the batch commits.
 */
#include "Platform/UI/ListView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/GestureRecognizer.hpp"

namespace ui {
namespace {

// The number of update records kept; record() drops the oldest one beyond it.
constexpr size_t historyLimit = 64;

// Joins the two parts with a newline. An empty kind stands for cells, so a cell identifier "a"
// gives the key "\na" and stays apart from a supplementary view "a" of a named kind.
std::string queueKey(const std::string& kind, const std::string& identifier) { return kind + "\n" + identifier; }

std::string path(const IndexPath& p) { return p.description(); }

// Does not return, so the checks in commit need no way out of their own and the code after them
// can rely on what they tested.
[[noreturn]] void invalid(const std::string& message) { foundation::fatalError("Invalid list update: " + message); }

// Where each old position of one list goes: deleted ones get -1, kept ones fill the slots the
// insertions and moves leave free, in their old order.
std::vector<int64_t> mapPositions(int64_t oldCount, int64_t newCount, const std::set<int64_t>& removed,
                                  const std::set<int64_t>& fixedNew, const std::map<int64_t, int64_t>& moved) {
    // Positions start as -1, so whatever is skipped below reads as gone. With 4 old items, item 1
    // removed and new slot 0 taken by an insertion, the result is {1, -1, 2, 3}.
    std::vector<int64_t> result(static_cast<size_t>(std::max<int64_t>(oldCount, 0)), -1);
    int64_t slot = 0;
    for (int64_t old = 0; old < oldCount; ++old) {
        // Removed and moved positions use up no slot; the next kept one takes it instead.
        if (removed.count(old) || moved.count(old)) continue;
        while (fixedNew.count(slot)) ++slot;
        // The bound matters when the counts don't add up: a kept position that finds no slot stays
        // -1 instead of pointing past the end.
        if (slot < newCount) result[static_cast<size_t>(old)] = slot;
        ++slot;
    }
    // Moves name their target outright. The write is unchecked, so each `from` must already be
    // known to lie below oldCount.
    for (const auto& [from, to] : moved) result[static_cast<size_t>(from)] = to;
    return result;
}

}  // namespace

std::string UpdateItem::description() const {
    // Indexed by the number behind the action, so the order here has to follow the order of the
    // enum.
    static const char* names[] = {"insert", "delete", "reload", "move"};
    std::string text = names[static_cast<int>(action)];
    auto where = [&](const IndexPath& p) { return isSection ? "section " + std::to_string(p.section) : p.description(); };
    // An insertion has only a place after the update, a move has both places, and the other two
    // have only the place before it.
    if (action == UpdateAction::insert) return text + " " + where(after);
    if (action == UpdateAction::move) return text + " " + where(before) + " to " + where(after);
    return text + " " + where(before);
}

ListView::ListView(const CGRect& frame) : ScrollView(frame) {
    // Selection comes from taps on the list; touches still reach the controls inside cells.
    tap_ = TapGestureRecognizer::make([this](GestureRecognizer& recognizer) {
        // The recognizer may report other states too; only a finished tap selects.
        if (recognizer.state() != GestureState::ended) return;
        // The tap is matched against the layout's attributes and not against the view tree, so the
        // views inside a cell play no part in which cell is chosen.
        if (auto found = cellPathAt(recognizer.location(this))) userSelect(*found);
    });
    tap_->name = "selection";
    tap_->cancelsTouchesInView = false;
    addGestureRecognizer(tap_);
}

ListView::~ListView() = default;

// Registration and reuse ----------------------------------------------------------------------------

void ListView::registerElement(const std::string& kind, const std::string& identifier, Factory factory) {
    std::string key = queueKey(kind, identifier);
    factories_[key] = std::move(factory);
    // Views waiting in the queue came from the previous factory, so they are let go when the
    // identifier gets a new one.
    queues_[key].clear();
}

bool ListView::isRegistered(const std::string& kind, const std::string& identifier) const {
    return factories_.count(queueKey(kind, identifier)) > 0;
}

// Takes the most recently queued view for the identifier, or has the registered factory make one.
// Either way the view is stamped with its identity for enqueue and noted in handedOut_ for the
// check in updateVisibleElements.
std::shared_ptr<View> ListView::dequeueElement(const std::string& kind, const std::string& identifier,
                                               const IndexPath& at, bool trapWhenUnregistered) {
    foundation::assertOnMain("dequeue");
    std::string key = queueKey(kind, identifier);
    std::shared_ptr<View> view;
    auto& queue = queues_[key];
    if (!queue.empty()) {
        view = queue.back();
        queue.pop_back();
        // Only a view that has been used before is told to reset; a new one from the factory skips
        // this.
        if (auto* reusable = dynamic_cast<ReusableElement*>(view.get())) reusable->prepareForReuse();
    } else {
        auto factory = factories_.find(key);
        if (factory == factories_.end()) {
            // Lets a caller probe for an optional element and get null instead of ending the
            // program.
            if (!trapWhenUnregistered) return nullptr;
            foundation::fatalError("could not dequeue a " +
                                   (kind.empty() ? std::string("cell") : "view of kind " + kind) + " with identifier " +
                                   identifier + ": register a class for the identifier first");
        }
        CGRect frame;
        ElementKey element = kind.empty() ? ElementKey::cell(at) : ElementKey::supplementary(kind, at);
        // A new view starts at the size the layout gives its element. If the layout has no
        // attributes for it, the factory gets a default frame.
        if (auto attributes = layoutElement(element)) frame = attributes->frame();
        view = factory->second(frame);
        if (!view) foundation::fatalError("the class registered for " + identifier + " made no view");
    }
    // enqueue reads these two fields to find the queue a view belongs to, so they are set on
    // reused and new views alike.
    if (auto* reusable = dynamic_cast<ReusableElement*>(view.get())) {
        reusable->reuseIdentifier_ = identifier;
        reusable->reuseKind_ = kind;
    }
    // Remembers the bare pointer without owning the view. The entry is removed when the view is
    // accepted for display.
    handedOut_.insert(view.get());
    return view;
}

// Puts a dropped view back in the queue it was dequeued from. A view that is no ReusableElement,
// or has no identifier, is not queued, and the list keeps no hold on it.
void ListView::enqueue(const std::shared_ptr<View>& view) {
    auto* reusable = dynamic_cast<ReusableElement*>(view.get());
    if (!reusable || reusable->reuseIdentifier().empty()) return;
    queues_[queueKey(reusable->reuseKind_, reusable->reuseIdentifier())].push_back(view);
}

// Counts ----------------------------------------------------------------------------------------------

void ListView::loadCounts() {
    // Negative answers count as zero, here and for the items of each section. The answers gather
    // in a local vector, so counts_ keeps its former state until the source has been asked about
    // all sections.
    int64_t sections = std::max<int64_t>(0, sourceNumberOfSections());
    std::vector<int64_t> counts(static_cast<size_t>(sections));
    for (int64_t s = 0; s < sections; ++s) counts[static_cast<size_t>(s)] = std::max<int64_t>(0, sourceNumberOfItems(s));
    counts_ = std::move(counts);
}

void ListView::ensureCounts() {
    // counts_ is unset after reloadData, so the first question after a reload goes to the source
    // and later ones use the cached answer.
    if (!counts_) loadCounts();
}

int64_t ListView::numberOfSections() {
    ensureCounts();
    return static_cast<int64_t>(counts_->size());
}

int64_t ListView::numberOfItems(int64_t section) {
    int64_t sections = numberOfSections();
    // An unknown section ends the program instead of counting as empty, so callers with an
    // unchecked section must compare it with numberOfSections first.
    if (section < 0 || section >= sections)
        foundation::fatalError("request for the number of items in section " + std::to_string(section) +
                               " when there are only " + std::to_string(sections) + " sections");
    return (*counts_)[static_cast<size_t>(section)];
}

void ListView::checkPath(const IndexPath& p, const char* what) {
    // The order of the tests matters: numberOfItems itself traps on a bad section, so the section
    // is checked first and the message can name the caller's operation.
    if (p.section < 0 || p.section >= numberOfSections() || p.item < 0 || p.item >= numberOfItems(p.section))
        foundation::fatalError(std::string(what) + ": invalid index path " + path(p));
}

// Reloading and passes --------------------------------------------------------------------------------

void ListView::reloadData() {
    // Only marks the list stale. The visible views stay until the next pass drops them, while the
    // unset counts make any question asked before then read the new data.
    foundation::assertOnMain("reloadData");
    needsReload_ = true;
    counts_.reset();
    selected_.clear();
    // commit passes one entry for each old section here; the empty list says that none of them
    // carries over.
    sectionsRebuilt({});
    invalidateLayoutForData();
    // The first value marks a full reload, the second that it is not animated; there are no single
    // changes to list.
    record({true, false, {}});
    setNeedsLayout();
    schedulePass();
}

// Queues at most one layout pass on the main run loop, however often it is called before that pass
// runs.
void ListView::schedulePass() {
    if (passScheduled_) return;
    passScheduled_ = true;
    // The queued block holds the list weakly, so a pending pass doesn't keep a discarded list
    // alive.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    foundation::RunLoop::main().perform([weak] {
        auto self = std::static_pointer_cast<ListView>(weak.lock());
        if (!self) return;
        // Cleared before the layout runs, so a request made during it can queue another pass. If
        // something else has laid the list out in the meantime, there is nothing left to do.
        self->passScheduled_ = false;
        if (self->needsLayout()) self->layoutIfNeeded();
    });
}

void ListView::layoutDidInvalidate() {
    setNeedsLayout();
    // A list that has been laid out is updated at once. Before its first layout, or in the middle
    // of a pass, the work goes to the run loop instead of re-entering the pass.
    if (!lastBounds_.isNull() && !updating_) updateVisibleElements();
    else schedulePass();
}

void ListView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Runs after the base class has laid out, and is also how a queued pass reaches the visible
    // elements.
    updateVisibleElements();
}

void ListView::contentOffsetDidChange() {
    // The background covers the bounds, which move with the offset, so it has to follow each
    // scroll step even before the first pass.
    placeBackground();
    if (lastBounds_.isNull()) return;  // not laid out yet: the first pass shows what is visible
    updateVisibleElements();
}

// Takes one element off the screen. The key must not refer into visible_: the erase below would
// destroy it while the last call still needs it, so callers pass keys from a copy or a separate
// list.
void ListView::dropVisible(const ElementKey& key) {
    auto found = visible_.find(key);
    if (found == visible_.end()) return;
    // Holds the view past the erase, which gives up the map's own reference.
    auto view = found->second.view;
    visible_.erase(found);
    view->removeFromSuperview();
    enqueue(view);
    elementDidEndDisplaying(*view, key);
}

void ListView::applyAttributes(View& view, const std::shared_ptr<CollectionViewLayoutAttributes>& attributes,
                               Placed& placed) {
    // Scrolling runs a pass for each offset change, and most of a pass meets views whose
    // attributes are the same as before; those are left alone.
    if (placed.applied && placed.applied->isEqual(*attributes)) return;
    // Compared with the next attributes by value, so a copy is kept: if the layout altered its own
    // object in place, comparing that object with itself would hide the change.
    placed.applied = attributes->copy();
    // The transform is reset first and set last, so that size and centre are set on an
    // untransformed view.
    view.setTransform(AffineTransform());
    CGRect frame = attributes->frame();
    view.setBounds(CGRect({0, 0}, frame.size));
    view.setCenter(attributes->center());
    view.setTransform(attributes->transform());
    view.setAlpha(attributes->alpha());
    view.setHidden(attributes->isHidden());
    view.layer()->zPosition = static_cast<double>(attributes->zIndex());
    if (auto* reusable = dynamic_cast<CollectionReusableView*>(&view)) reusable->apply(*placed.applied);
}

// Brings the views on screen in line with the layout, repeating while self-sizing or a nested call
// has changed something. Six passes are the limit, so a layout that never settles cannot hang the
// list.
void ListView::updateVisibleElements() {
    foundation::assertOnMain("list layout");
    // The source and the hooks called below can lead back here, for instance by changing the
    // offset. Such a call only asks the running loop for another pass, since visible_ is in use.
    if (updating_) {
        again_ = true;
        return;
    }
    updating_ = true;
    // Code called during the pass may release the last outside reference to the list.
    auto keep = shared_from_this();
    for (int pass = 0; pass < 6; ++pass) {
        again_ = false;
        if (needsReload_) {
            // Cleared before the source is asked, so a reload requested while the counts load is
            // not lost.
            needsReload_ = false;
            loadCounts();
            // dropVisible erases from visible_, so the loop walks a copy.
            auto old = visible_;
            for (const auto& [key, placed] : old) dropVisible(key);
            invalidateLayoutForData();
        }
        ensureCounts();
        CGRect now = bounds();
        // Only a real change since the last pass is put to the layout; on the first pass there is
        // nothing to compare with.
        if (!lastBounds_.isNull() && !(now == lastBounds_) && boundsChangeInvalidatesLayout(now))
            invalidateLayoutForData();
        lastBounds_ = now;
        prepareLayout();
        // Follows prepareLayout, which has to bring the layout up to date before its size and
        // elements are read.
        setContentSize(layoutContentSize());
        placeBackground();

        std::map<ElementKey, std::shared_ptr<CollectionViewLayoutAttributes>> wanted;
        // With an empty area nothing is wanted, so the step below drops all the visible views.
        if (now.width() > 0 && now.height() > 0) {
            for (const auto& attributes : layoutElements(now)) {
                if (!attributes) continue;
                ElementKey key{attributes->representedElementCategory(), attributes->representedElementKind(),
                               attributes->indexPath()};
                // Cells are keyed without a kind, so whatever kind their attributes carry, one
                // index path has one key.
                if (key.category == ElementCategory::cell) key.kind.clear();
                if (key.category == ElementCategory::decorationView) continue;
                // If the layout returns the same key twice, the first attributes win.
                wanted.emplace(std::move(key), attributes);
            }
        }
        // The keys are collected first because dropping changes visible_. Dropping comes before
        // the source is asked for new views, so a cell that has just scrolled off can be reused
        // for one scrolling in.
        std::vector<ElementKey> gone;
        for (const auto& [key, placed] : visible_)
            if (!wanted.count(key)) gone.push_back(key);
        for (const auto& key : gone) dropVisible(key);

        bool resized = false;
        for (const auto& [key, attributes] : wanted) {
            auto found = visible_.find(key);
            if (found != visible_.end()) {
                // A view already on screen only gets its new attributes; the source is not asked
                // again.
                applyAttributes(*found->second.view, attributes, found->second);
                continue;
            }
            if (key.category == ElementCategory::cell &&
                (key.indexPath.section >= static_cast<int64_t>(counts_->size()) ||
                 key.indexPath.item >= (*counts_)[static_cast<size_t>(key.indexPath.section)]))
                continue;  // the layout is ahead of the data
            auto view = sourceView(key);
            if (!view)
                foundation::fatalError("the data source gave no view for " + key.indexPath.description());
            // The erase tests and clears the mark in one step. A view that was never dequeued, or
            // was used up by an earlier display, is refused if this list insists on dequeued
            // views.
            if (!handedOut_.erase(view.get()) && requiresDequeuedViews())
                foundation::fatalError("the view for " + key.indexPath.description() +
                                       " was not dequeued from this list");
            // One view cannot stand for two elements: the second placement would overwrite the
            // first, and dropping either would take both off the screen.
            if (visibleKeyOf(*view))
                foundation::fatalError("the view for " + key.indexPath.description() + " is already shown elsewhere");
            Placed placed{view, nullptr};
            // Applied before the view joins the list, so it never appears at the place or size of
            // its former use.
            applyAttributes(*view, attributes, placed);
            visible_[key] = placed;
            if (auto* reusable = dynamic_cast<ReusableElement*>(view.get())) {
                if (key.category == ElementCategory::cell) {
                    // A reused cell may still show the state of another item, so both states are
                    // set anew. This is also how a cell selected while off screen comes to show
                    // it.
                    reusable->listSelectionChanged(selected_.count(key.indexPath) > 0);
                    reusable->listHighlightChanged(false);
                }
            }
            addSubview(view);
            // If the view's own size changes the layout, the elements after it may shift, so
            // another pass follows.
            if (selfSize(*view, *attributes)) resized = true;
            elementWillDisplay(*view, key);
        }
        orderSubviews();
        if (!resized && !again_) break;
    }
    updating_ = false;
}

void ListView::placeBackground() {
    if (!backgroundView_) return;
    backgroundView_->setFrame(bounds());
}

// Sorts the managed views by zIndex. The sort is stable, so equal values keep the order of
// visible_, and the order does not depend on when a view came on screen.
void ListView::orderSubviews() {
    std::vector<std::pair<ElementKey, Placed>> managed(visible_.begin(), visible_.end());
    std::stable_sort(managed.begin(), managed.end(), [](const auto& a, const auto& b) {
        int64_t za = a.second.applied ? a.second.applied->zIndex() : 0;
        int64_t zb = b.second.applied ? b.second.applied->zIndex() : 0;
        return za < zb;
    });
    std::vector<std::shared_ptr<View>> order;
    if (backgroundView_) order.push_back(backgroundView_);
    for (const auto& [key, placed] : managed) order.push_back(placed.view);
    // Only a view that is not at its index is inserted again, so a pass that changes no order
    // leaves the subviews untouched.
    for (size_t i = 0; i < order.size(); ++i)
        if (i >= subviews().size() || subviews()[i] != order[i]) insertSubview(order[i], i);
}

void ListView::setBackgroundView(std::shared_ptr<View> view) {
    // Setting the same view again must not take it out and put it back.
    if (backgroundView_ == view) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
        placeBackground();
    }
}

std::vector<std::pair<ElementKey, std::shared_ptr<View>>> ListView::visibleElements() const {
    std::vector<std::pair<ElementKey, std::shared_ptr<View>>> result;
    for (const auto& [key, placed] : visible_) result.emplace_back(key, placed.view);
    return result;
}

std::shared_ptr<View> ListView::visibleElement(const ElementKey& key) const {
    auto found = visible_.find(key);
    return found == visible_.end() ? nullptr : found->second.view;
}

std::optional<ElementKey> ListView::keyOf(const View& view) const {
    // Compares identity with each visible view in turn, so the cost grows with what is on screen
    // and not with the size of the list.
    for (const auto& [key, placed] : visible_)
        if (placed.view.get() == &view) return key;
    return std::nullopt;
}

std::vector<IndexPath> ListView::visibleCellPaths() const {
    std::vector<IndexPath> paths;
    for (const auto& [key, placed] : visible_)
        if (key.category == ElementCategory::cell) paths.push_back(key.indexPath);
    return paths;
}

std::optional<IndexPath> ListView::cellPathOf(const View& cell) const {
    auto key = keyOf(cell);
    if (!key || key->category != ElementCategory::cell) return std::nullopt;
    return key->indexPath;
}

// Finds the topmost cell at a point in the list's own coordinates, whether or not a view is shown
// for it.
std::optional<IndexPath> ListView::cellPathAt(CGPoint point) {
    ensureCounts();
    prepareLayout();
    std::optional<IndexPath> best;
    int64_t bestZ = 0;
    // The layout answers for rectangles, so it is asked about a 1 by 1 square around the point.
    // For y = 200 that is 199.5 to 200.5, which may touch a neighbour; the contains test below
    // settles which cell really holds the point.
    for (const auto& attributes : layoutElements(CGRect(point.x - 0.5, point.y - 0.5, 1, 1))) {
        if (!attributes || attributes->representedElementCategory() != ElementCategory::cell || attributes->isHidden())
            continue;
        if (!attributes->frame().contains(point)) continue;
        // With equal zIndex the later element wins.
        if (!best || attributes->zIndex() >= bestZ) {
            best = attributes->indexPath();
            bestZ = attributes->zIndex();
        }
    }
    return best;
}

// Selection -------------------------------------------------------------------------------------------

void ListView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    // Turning selection off clears what is selected without the didDeselect hook, which userSelect
    // alone calls in this class's selection code.
    if (!allows)
        for (auto p : selectedPaths()) setPathSelected(p, false);
}

void ListView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
    // Multiple selection implies selection. Turning it off again leaves the items already selected
    // as they are.
    if (allows) allowsSelection_ = true;
}

// Changes the selection from code, without asking or telling the will and did hooks. In single
// mode the other items are deselected first; those calls pass false, so they go no deeper. An item
// off screen is only recorded, and its cell learns of it when shown.
void ListView::setPathSelected(const IndexPath& p, bool selected) {
    if (selected) {
        if (!allowsMultipleSelection_)
            for (auto other : selectedPaths())
                if (other != p) setPathSelected(other, false);
        selected_.insert(p);
    } else {
        selected_.erase(p);
    }
    if (auto view = visibleElement(ElementKey::cell(p)))
        if (auto* reusable = dynamic_cast<ReusableElement*>(view.get())) reusable->listSelectionChanged(selected);
}

// Plays a tap through its hooks. In single mode with A selected, a tap on B runs shouldHighlight,
// didHighlight, didUnhighlight and willSelect for B, then didDeselect for A and didSelect for B.
void ListView::userSelect(const IndexPath& p) {
    if (!allowsSelection_) return;
    // A hook may release the list while this is still running.
    auto keep = shared_from_this();
    if (!shouldHighlight(p)) return;
    auto cell = visibleElement(ElementKey::cell(p));
    auto* reusable = cell ? dynamic_cast<ReusableElement*>(cell.get()) : nullptr;
    if (reusable) reusable->listHighlightChanged(true);
    didHighlight(p);
    if (reusable) reusable->listHighlightChanged(false);
    didUnhighlight(p);
    // Only multiple selection treats a second tap as a deselection. In single mode, tapping the
    // selected item selects it once more and calls didSelect again.
    if (allowsMultipleSelection_ && isPathSelected(p)) {
        auto target = willDeselect(p);
        if (!target) return;
        setPathSelected(*target, false);
        didDeselect(*target);
        return;
    }
    // The hook may refuse by returning nothing, or redirect the selection to another item, so
    // everything after this uses the target and not the tapped path.
    auto target = willSelect(p);
    if (!target) return;
    // The others are deselected here instead of being left to setPathSelected, which would do it
    // without calling didDeselect.
    std::vector<IndexPath> previous;
    if (!allowsMultipleSelection_)
        for (auto other : selectedPaths())
            if (other != *target) previous.push_back(other);
    for (const auto& other : previous) {
        setPathSelected(other, false);
        didDeselect(other);
    }
    setPathSelected(*target, true);
    didSelect(*target);
}

// Scrolling to elements ---------------------------------------------------------------------------------

void ListView::scrollToRect(const CGRect& frame, unsigned position, bool animated) {
    EdgeInsets inset = adjustedContentInset();
    CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    // With a height of 600, insets of 50 above and 30 below, and a frame from 1000 to 1100, the
    // offset becomes 950 for top, 740 for centred and 530 for bottom. If several flags of one axis
    // are set, top goes before centred and centred before bottom.
    if (position & positionTop) offset.y = frame.minY() - inset.top;
    else if (position & positionCenteredVertically)
        offset.y = frame.midY() - (size.height - inset.top - inset.bottom) / 2 - inset.top;
    else if (position & positionBottom) offset.y = frame.maxY() - size.height + inset.bottom;
    if (position & positionLeft) offset.x = frame.minX() - inset.left;
    else if (position & positionCenteredHorizontally)
        offset.x = frame.midX() - (size.width - inset.left - inset.right) / 2 - inset.left;
    else if (position & positionRight) offset.x = frame.maxX() - size.width + inset.right;
    // An axis the position does not name is scrolled the least way that shows the item, as on the phone.
    const auto nearest = [](double& at, double lo, double hi, double visible) {
        if (lo < at) at = lo;
        else if (hi > at + visible) at = hi - visible;
    };
    if (!(position & (positionLeft | positionCenteredHorizontally | positionRight)))
        nearest(offset.x, frame.minX() - inset.left, frame.maxX() - inset.left, size.width - inset.left - inset.right);
    if (!(position & (positionTop | positionCenteredVertically | positionBottom)))
        nearest(offset.y, frame.minY() - inset.top, frame.maxY() - inset.top, size.height - inset.top - inset.bottom);
    // With no position named at all, the scroll view's own rule for showing a rectangle decides.
    if (position == positionNone) {
        scrollRectToVisible(frame, animated);
        return;
    }
    // Near either end of the content the wanted position may be out of reach; the clamp then stops
    // at the closest offset allowed.
    setContentOffset(clampedOffset(offset), animated);
}

// Batch updates -----------------------------------------------------------------------------------------

void ListView::insertSections(const std::vector<int64_t>& sections) {
    // Insertions fill only the `after` place, numbered as the list will be once the update is
    // done. Deletions and reloads fill only `before`, numbered as it was, and moves fill both.
    // IndexPath takes the item first, so a section travels as item 0 of itself.
    for (auto s : sections) addUpdate({UpdateAction::insert, true, {}, IndexPath(0, s)});
}
void ListView::deleteSections(const std::vector<int64_t>& sections) {
    for (auto s : sections) addUpdate({UpdateAction::remove, true, IndexPath(0, s), {}});
}
void ListView::reloadSections(const std::vector<int64_t>& sections) {
    for (auto s : sections) addUpdate({UpdateAction::reload, true, IndexPath(0, s), {}});
}
void ListView::moveSection(int64_t section, int64_t newSection) {
    addUpdate({UpdateAction::move, true, IndexPath(0, section), IndexPath(0, newSection)});
}
void ListView::insertItems(const std::vector<IndexPath>& paths) {
    for (const auto& p : paths) addUpdate({UpdateAction::insert, false, {}, p});
}
void ListView::deleteItems(const std::vector<IndexPath>& paths) {
    for (const auto& p : paths) addUpdate({UpdateAction::remove, false, p, {}});
}
void ListView::reloadItems(const std::vector<IndexPath>& paths) {
    for (const auto& p : paths) addUpdate({UpdateAction::reload, false, p, {}});
}
void ListView::moveItem(const IndexPath& from, const IndexPath& to) { addUpdate({UpdateAction::move, false, from, to}); }

// Inside a batch the change waits in the innermost one. Outside, it becomes a batch of its own and
// so meets the same checks in commit.
void ListView::addUpdate(UpdateItem item) {
    if (!batches_.empty()) {
        batches_.back().items.push_back(std::move(item));
        return;
    }
    performBatchUpdates([&] { batches_.back().items.push_back(item); });
}

// Runs `updates` while collecting the changes it reports, then commits them together. The source
// should change its data inside `updates`: the counts taken before it runs are the ones the new
// data is checked against.
void ListView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    foundation::assertOnMain("performBatchUpdates");
    auto keep = shared_from_this();
    // The counts before the change are those the list shows; load them first if it never asked.
    if (needsReload_ || !counts_) {
        needsReload_ = false;
        loadCounts();
        // A pending reload is carried out here, since its views and layout belong to data older
        // than the counts just loaded.
        auto old = visible_;
        for (const auto& [key, placed] : old) dropVisible(key);
        invalidateLayoutForData();
    }
    batches_.push_back({});
    if (updates) updates();
    auto items = std::move(batches_.back().items);
    // Taken off before the commit, so changes reported from a hook during it start a batch of
    // their own.
    batches_.pop_back();
    if (!batches_.empty()) {
        // Nested batches join the outer one.
        for (auto& item : items) batches_.back().items.push_back(std::move(item));
        // The completion of a nested batch runs straight away, before the outer batch has been
        // committed.
        if (completion) completion(true);
        return;
    }
    commit(std::move(items), std::move(completion));
}

// Checks the whole update first and only then touches the list. Sections come first, because the
// section map decides where items can go; then the items, then the count of each kept section. An
// inconsistent update stops at one of these checks, with visible_, selected_ and counts_ still
// unchanged.
void ListView::commit(std::vector<UpdateItem> items, std::function<void(bool)> completion) {
    // A copy, because counts_ is replaced below while the old numbers are still needed.
    const std::vector<int64_t> oldCounts = *counts_;
    const int64_t oldSections = static_cast<int64_t>(oldCounts.size());
    const int64_t newSections = std::max<int64_t>(0, sourceNumberOfSections());

    std::set<int64_t> deletedSections, insertedSections, reloadedSections;
    std::map<int64_t, int64_t> movedSections;
    std::set<int64_t> movedSectionTargets;
    for (const auto& u : items) {
        if (!u.isSection) continue;
        int64_t before = u.before.section, after = u.after.section;
        switch (u.action) {
        case UpdateAction::remove:
            if (before < 0 || before >= oldSections)
                invalid("attempt to delete section " + std::to_string(before) + ", but there are only " +
                        std::to_string(oldSections) + " sections before the update");
            if (!deletedSections.insert(before).second) invalid("section " + std::to_string(before) + " deleted twice");
            break;
        case UpdateAction::reload:
            if (before < 0 || before >= oldSections)
                invalid("attempt to reload section " + std::to_string(before) + ", but there are only " +
                        std::to_string(oldSections) + " sections before the update");
            // Reloading a section twice is harmless, so the set simply absorbs it.
            reloadedSections.insert(before);
            break;
        case UpdateAction::insert:
            if (after < 0 || after >= newSections)
                invalid("attempt to insert section " + std::to_string(after) + ", but there are only " +
                        std::to_string(newSections) + " sections after the update");
            if (!insertedSections.insert(after).second) invalid("section " + std::to_string(after) + " inserted twice");
            break;
        case UpdateAction::move:
            if (before < 0 || before >= oldSections || after < 0 || after >= newSections)
                invalid("attempt to move section " + std::to_string(before) + " to " + std::to_string(after) +
                        ", outside the sections before or after the update");
            // Catches both a section with two targets and two sections with one target.
            if (movedSections.count(before) || !movedSectionTargets.insert(after).second)
                invalid("section " + std::to_string(before) + " moved twice");
            movedSections[before] = after;
            break;
        }
    }
    // A section can meet only one fate: these loops refuse a deletion or move joined with a
    // reload, a deletion joined with a move, and an insertion into the slot of a move.
    for (auto s : reloadedSections)
        if (deletedSections.count(s) || movedSections.count(s))
            invalid("attempt to delete and reload the same section " + std::to_string(s));
    for (auto s : deletedSections)
        if (movedSections.count(s)) invalid("attempt to delete and move the same section " + std::to_string(s));
    for (auto s : insertedSections)
        if (movedSectionTargets.count(s)) invalid("attempt to insert and move to the same section " + std::to_string(s));
    // Moves and reloads leave the number of sections alone. From 3 sections, 1 inserted and 2
    // deleted must leave 2.
    if (newSections != oldSections + static_cast<int64_t>(insertedSections.size()) -
                           static_cast<int64_t>(deletedSections.size()))
        invalid("the number of sections after the update (" + std::to_string(newSections) +
                ") must equal the number before it (" + std::to_string(oldSections) + ") plus " +
                std::to_string(insertedSections.size()) + " inserted and minus " +
                std::to_string(deletedSections.size()) + " deleted");

    // New slots that are already spoken for; the kept sections fill the rest in order. With 3
    // sections and a move from 0 to 2, the map becomes {2, 0, 1}.
    std::set<int64_t> fixedSections = insertedSections;
    fixedSections.insert(movedSectionTargets.begin(), movedSectionTargets.end());
    std::vector<int64_t> sectionMap = mapPositions(oldSections, newSections, deletedSections, fixedSections, movedSections);
    std::vector<int64_t> newCounts(static_cast<size_t>(newSections));
    // Asked only after the section count has been checked, and for all new sections, as these
    // become the cached counts.
    for (int64_t s = 0; s < newSections; ++s) newCounts[static_cast<size_t>(s)] = std::max<int64_t>(0, sourceNumberOfItems(s));

    // Item changes, by old section (deletes, reloads, moves out) and by new section (inserts, moves in).
    std::map<int64_t, std::set<int64_t>> deletedItems, reloadedItems, insertedItems, movedInSlots;
    std::map<int64_t, std::map<int64_t, int64_t>> movedWithin;  // old section -> old item -> new item (same target section)
    std::map<IndexPath, IndexPath> moves;
    std::map<int64_t, int64_t> movedOutCount, movedInCount;
    auto checkOld = [&](const IndexPath& p, const char* what) {
        if (p.section < 0 || p.section >= oldSections || p.item < 0 ||
            p.item >= oldCounts[static_cast<size_t>(p.section)])
            invalid(std::string("attempt to ") + what + " item " + path(p) + ", which is not there before the update");
        // A section being deleted or reloaded is replaced whole, so a change to one of its old
        // items would have no meaning.
        if (deletedSections.count(p.section) || reloadedSections.count(p.section))
            invalid(std::string("attempt to ") + what + " item " + path(p) + " of a section being deleted or reloaded");
    };
    auto checkNew = [&](const IndexPath& p, const char* what) {
        if (p.section < 0 || p.section >= newSections || p.item < 0 || p.item >= newCounts[static_cast<size_t>(p.section)])
            invalid(std::string("attempt to ") + what + " item " + path(p) + ", which is not there after the update");
    };
    for (const auto& u : items) {
        if (u.isSection) continue;
        switch (u.action) {
        case UpdateAction::remove:
            checkOld(u.before, "delete");
            if (!deletedItems[u.before.section].insert(u.before.item).second)
                invalid("item " + path(u.before) + " deleted twice");
            break;
        case UpdateAction::reload:
            checkOld(u.before, "reload");
            reloadedItems[u.before.section].insert(u.before.item);
            break;
        case UpdateAction::insert:
            checkNew(u.after, "insert");
            if (insertedSections.count(u.after.section)) break;  // a new section comes whole
            if (!insertedItems[u.after.section].insert(u.after.item).second)
                invalid("item " + path(u.after) + " inserted twice");
            break;
        case UpdateAction::move:
            checkOld(u.before, "move");
            checkNew(u.after, "move");
            if (moves.count(u.before)) invalid("item " + path(u.before) + " moved twice");
            moves[u.before] = u.after;
            if (!movedInSlots[u.after.section].insert(u.after.item).second)
                invalid("two items moved to " + path(u.after));
            // Counted by old section on the way out and by new section on the way in. A move
            // inside one kept section adds to both and cancels out in the balance below.
            ++movedOutCount[u.before.section];
            ++movedInCount[u.after.section];
            break;
        }
    }
    for (const auto& [section, rows] : reloadedItems)
        for (auto row : rows) {
            if (deletedItems[section].count(row)) invalid("attempt to delete and reload the same item " + path(IndexPath(row, section)));
            if (moves.count(IndexPath(row, section))) invalid("attempt to move and reload the same item " + path(IndexPath(row, section)));
        }
    for (const auto& [from, to] : moves) {
        if (deletedItems[from.section].count(from.item)) invalid("attempt to delete and move the same item " + path(from));
        if (insertedItems[to.section].count(to.item)) invalid("attempt to insert and move to the same item " + path(to));
    }

    // Every kept section must hold what it held, changed by exactly the given items.
    std::map<int64_t, std::vector<int64_t>> itemMaps;  // old section -> new item per old item
    for (int64_t s = 0; s < oldSections; ++s) {
        int64_t t = sectionMap[static_cast<size_t>(s)];
        // Deleted sections have nothing to balance, and reloaded ones may come back with any
        // count. Neither gets an item map.
        if (t < 0 || reloadedSections.count(s)) continue;
        int64_t before = oldCounts[static_cast<size_t>(s)];
        int64_t inserted = static_cast<int64_t>(insertedItems[t].size());
        int64_t deleted = static_cast<int64_t>(deletedItems[s].size());
        // For example, 5 items with 2 inserted, 1 deleted and 1 moved in must come to 7.
        int64_t expected = before + inserted - deleted + movedInCount[t] - movedOutCount[s];
        int64_t after = newCounts[static_cast<size_t>(t)];
        if (after != expected)
            invalid("the number of items in section " + std::to_string(t) + " after the update (" +
                    std::to_string(after) + ") must equal the number before it (" + std::to_string(before) +
                    ") plus " + std::to_string(inserted) + " inserted, minus " + std::to_string(deleted) +
                    " deleted, plus " + std::to_string(movedInCount[t]) + " moved in, minus " +
                    std::to_string(movedOutCount[s]) + " moved out");
        std::set<int64_t> fixed = insertedItems[t];
        fixed.insert(movedInSlots[t].begin(), movedInSlots[t].end());
        std::set<int64_t> removed = deletedItems[s];
        // Items that move away count as removed here, because their target may lie in another
        // section. mappedPath finds them in `moves` instead.
        for (const auto& [from, to] : moves)
            if (from.section == s) removed.insert(from.item);
        itemMaps[s] = mapPositions(before, after, removed, fixed, {});
    }
    // Where an old item lands, reloaded or not; reloaded items get a new view.
    auto mappedPath = [&](const IndexPath& old) -> std::optional<IndexPath> {
        if (old.section < 0 || old.section >= oldSections) return std::nullopt;
        // Looked up before the item map, which holds -1 for a moved item.
        if (auto move = moves.find(old); move != moves.end()) return move->second;
        int64_t t = sectionMap[static_cast<size_t>(old.section)];
        auto map = itemMaps.find(old.section);
        // Deleted and reloaded sections have no item map, so their items land nowhere and lose
        // their selection.
        if (t < 0 || map == itemMaps.end() || old.item >= static_cast<int64_t>(map->second.size())) return std::nullopt;
        int64_t item = map->second[static_cast<size_t>(old.item)];
        if (item < 0) return std::nullopt;
        return IndexPath(item, t);
    };
    auto newPath = [&](const IndexPath& old) -> std::optional<IndexPath> {
        // Used for views only. The selection goes through mappedPath, so a reloaded item gets a
        // fresh cell but stays selected.
        if (old.section >= 0 && old.section < oldSections && reloadedItems[old.section].count(old.item)) return std::nullopt;
        return mappedPath(old);
    };

    // Visible elements follow their items; deleted and reloaded ones go (reloaded ones come back
    // from the data source).
    std::map<ElementKey, Placed> moved;
    auto old = visible_;
    for (const auto& [key, placed] : old) {
        std::optional<ElementKey> next;
        if (key.category == ElementCategory::cell) {
            if (auto p = newPath(key.indexPath)) next = ElementKey::cell(*p);
        } else {
            // Headers and other supplementary views follow their section and keep their item
            // number within it. They go when the section is deleted or reloaded.
            int64_t s = key.indexPath.section;
            int64_t t = s < oldSections ? sectionMap[static_cast<size_t>(s)] : -1;
            if (t >= 0 && !reloadedSections.count(s)) next = ElementKey{key.category, key.kind, IndexPath(key.indexPath.item, t)};
        }
        if (!next) {
            dropVisible(key);
            continue;
        }
        // The view stays in the view tree and only its key changes, so the next pass finds it and
        // gives it the new attributes. The new keys gather in `moved` first: if items 0 and 1
        // swapped directly in visible_, one would overwrite the other.
        visible_.erase(key);
        moved[*next] = placed;
    }
    for (auto& [key, placed] : moved) visible_[key] = placed;
    std::set<IndexPath> selected;
    for (const auto& p : selected_)
        if (auto next = mappedPath(p)) selected.insert(*next);
    selected_ = std::move(selected);
    // Set before the hooks and the layout below, which may ask for counts and must get the new
    // ones.
    counts_ = std::move(newCounts);
    // Reports the new index of each old section whose set of items is untouched, and -1 for the
    // rest. A section that merely moved, or had single items reloaded, still counts as kept.
    std::vector<int64_t> kept(sectionMap);
    for (int64_t s = 0; s < oldSections; ++s) {
        int64_t& t = kept[static_cast<size_t>(s)];
        if (t < 0) continue;
        if (reloadedSections.count(s) || !deletedItems[s].empty() || movedOutCount[s] ||
            !insertedItems[t].empty() || movedInCount[t])
            t = -1;
    }
    sectionsRebuilt(kept);

    bool animated = View::areAnimationsEnabled();
    record({false, animated, items});
    invalidateLayoutForData();
    setNeedsLayout();
    // A list that was never laid out has nothing to correct; its first pass will show the new
    // data.
    if (!lastBounds_.isNull()) {
        updateVisibleElements();
        // Comes after the pass, which is where the content size takes its new value.
        keepOffsetInside();
    }
    // The completion goes to an empty animation of the update's length instead of being called
    // here.
    if (completion) View::animate(updateAnimationDuration, [] {}, std::move(completion));
}

// Removing items can leave the offset beyond the new end of the content. The clamped offset goes
// through a hook that may choose another resting place, and it is set only if it differs, so an
// unaffected list is not scrolled.
void ListView::keepOffsetInside() {
    CGPoint current = contentOffset();
    CGPoint target = restingOffsetAfterChange(clampedOffset(current));
    if (!(target == current)) setContentOffset(target);
}

void ListView::record(UpdateRecord entry) {
    history_.push_back(std::move(entry));
    // One entry is added at a time, so removing one is enough: the 65th record pushes out the
    // first.
    if (history_.size() > historyLimit) history_.erase(history_.begin());
}

}  // namespace ui
