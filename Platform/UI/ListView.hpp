#pragma once

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/UI/CollectionViewCell.hpp"
#include "Platform/UI/CollectionViewLayout.hpp"
#include "Platform/UI/ScrollView.hpp"

namespace ui {

// One element of a list: a cell at an index path, or a supplementary view of a kind.
struct ElementKey {
    ElementCategory category = ElementCategory::cell;
    std::string kind;
    IndexPath indexPath;
    static ElementKey cell(const IndexPath& path) { return {ElementCategory::cell, {}, path}; }
    static ElementKey supplementary(std::string kind, const IndexPath& path) {
        return {ElementCategory::supplementaryView, std::move(kind), path};
    }
    friend bool operator==(const ElementKey&, const ElementKey&) = default;
    friend auto operator<=>(const ElementKey&, const ElementKey&) = default;
};

enum class UpdateAction { insert, remove, reload, move };

// One change of a batch update: a section (only `section` fields used) or an item.
struct UpdateItem {
    UpdateAction action = UpdateAction::insert;
    bool isSection = false;
    IndexPath before;  // remove, reload, move: the old position
    IndexPath after;   // insert, move: the new position
    bool operator==(const UpdateItem&) const = default;
    std::string description() const;
};

// What a list applied, as tests read it.
struct UpdateRecord {
    bool reloadData = false;
    bool animated = false;
    std::vector<UpdateItem> items;
    bool operator==(const UpdateRecord&) const = default;
};

// The engine collection and table views share: registration and reuse queues, the visible set
// (from the layout, the offset and the bounds) with its display events, batch updates checked
// against the data source's counts as the platform checks them, and selection.
//
// Data changes take effect on the next layout pass, which a change schedules on the main loop (as
// the display cycle would); batch updates apply at once.
class ListView : public ScrollView {
public:
    explicit ListView(const CGRect& frame = CGRect());
    ~ListView() override;

    // Counts as the list last loaded them from its data source.
    int64_t numberOfSections();
    int64_t numberOfItems(int64_t section);

    // Drops every visible element and asks the data source again on the next layout pass.
    void reloadData();

    // Changes inside `updates` are checked against the data source's counts after it ran and are
    // applied together; inconsistent counts, positions out of range or contradicting changes stop
    // the app. The completion runs once the update's animation time passed (at once without
    // animations). Changes made outside a batch are a batch of their own.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    void insertSections(const std::vector<int64_t>& sections);
    void deleteSections(const std::vector<int64_t>& sections);
    void reloadSections(const std::vector<int64_t>& sections);
    void moveSection(int64_t section, int64_t newSection);
    void insertItems(const std::vector<IndexPath>& paths);
    void deleteItems(const std::vector<IndexPath>& paths);
    void reloadItems(const std::vector<IndexPath>& paths);
    void moveItem(const IndexPath& from, const IndexPath& to);
    // The last updates applied (reloads included), oldest first; a few dozen are kept.
    const std::vector<UpdateRecord>& updateHistory() const { return history_; }
    static constexpr double updateAnimationDuration = 0.3;

    // A view behind the content that always fills the bounds.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);

    // Runs any pending data reload and brings the visible set up to date now.
    void layoutSubviews() override;

    // Whether a class is registered for views of `kind` (empty for cells) under `identifier`.
    bool isRegistered(const std::string& kind, const std::string& identifier) const;

protected:
    using Factory = std::function<std::shared_ptr<View>(const CGRect& frame)>;
    // `kind` is empty for cells.
    void registerElement(const std::string& kind, const std::string& identifier, Factory factory);
    // A queued view of that identifier (prepared for reuse) or a new one; none for an unregistered
    // identifier unless `trapWhenUnregistered`.
    std::shared_ptr<View> dequeueElement(const std::string& kind, const std::string& identifier, const IndexPath& path,
                                         bool trapWhenUnregistered);

    // True when every view the data source gives must come from a dequeue (tables also take
    // views their data source made itself).
    virtual bool requiresDequeuedViews() const { return true; }

    // What the subclass supplies.
    virtual int64_t sourceNumberOfSections() = 0;
    virtual int64_t sourceNumberOfItems(int64_t section) = 0;
    // The view for an element, from the data source; must come from a dequeue of this list.
    virtual std::shared_ptr<View> sourceView(const ElementKey& key) = 0;
    // Brings the layout up to date for the current counts and bounds (cheap when it is).
    virtual void prepareLayout() = 0;
    virtual CGSize layoutContentSize() = 0;
    virtual std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutElements(const CGRect& rect) = 0;
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutElement(const ElementKey& key) = 0;
    // The layout must be computed again (data or bounds changed).
    virtual void invalidateLayoutForData() = 0;
    virtual bool boundsChangeInvalidatesLayout(const CGRect& newBounds) = 0;
    // The data changed: `kept[s]` is where old section s went with its items (reloaded ones count
    // as kept), or -1 for one deleted, reloaded, or with items inserted, deleted or moved (empty
    // after reloadData: nothing kept).
    virtual void sectionsRebuilt(const std::vector<int64_t>& kept) { (void)kept; }
    // Where the content rests after the layout changed, from the offset kept inside the content.
    virtual CGPoint restingOffsetAfterChange(CGPoint proposed) { return proposed; }
    // Self-sizing: asks `view` for its preferred attributes; true when the layout took a change.
    virtual bool selfSize(View& view, const CollectionViewLayoutAttributes& attributes) {
        (void)view, (void)attributes;
        return false;
    }
    virtual void elementWillDisplay(View& view, const ElementKey& key) { (void)view, (void)key; }
    virtual void elementDidEndDisplaying(View& view, const ElementKey& key) { (void)view, (void)key; }

    // Selection hooks (delegates). willSelect / willDeselect may redirect or refuse (none).
    virtual bool shouldHighlight(const IndexPath&) { return true; }
    virtual void didHighlight(const IndexPath&) {}
    virtual void didUnhighlight(const IndexPath&) {}
    virtual std::optional<IndexPath> willSelect(const IndexPath& path) { return path; }
    virtual void didSelect(const IndexPath&) {}
    virtual std::optional<IndexPath> willDeselect(const IndexPath& path) { return path; }
    virtual void didDeselect(const IndexPath&) {}

    // The visible set.
    std::vector<std::pair<ElementKey, std::shared_ptr<View>>> visibleElements() const;
    std::shared_ptr<View> visibleElement(const ElementKey& key) const;
    std::optional<ElementKey> keyOf(const View& view) const;
    // The visible cells as the subclass's cell type, and their paths, in index-path order.
    template <class Cell>
    std::vector<std::shared_ptr<Cell>> visibleCellsOf() const {
        std::vector<std::shared_ptr<Cell>> cells;
        for (const auto& [key, placed] : visible_)
            if (key.category == ElementCategory::cell)
                if (auto cell = std::dynamic_pointer_cast<Cell>(placed.view)) cells.push_back(cell);
        return cells;
    }
    std::vector<IndexPath> visibleCellPaths() const;
    std::optional<IndexPath> cellPathOf(const View& cell) const;
    // The layout changed: lay out again now when the list has been laid out, else on the next pass.
    void layoutDidInvalidate();
    // True once a layout pass placed the visible set.
    bool hasLaidOut() const { return !lastBounds_.isNull(); }
    void updateVisibleElements();
    // The cell at a point of the content (front-most first), from the layout.
    std::optional<IndexPath> cellPathAt(CGPoint point);

    // Selection state, in index-path order.
    std::vector<IndexPath> selectedPaths() const { return {selected_.begin(), selected_.end()}; }
    bool isPathSelected(const IndexPath& path) const { return selected_.count(path) > 0; }
    // Programmatic selection: no delegate calls.
    void setPathSelected(const IndexPath& path, bool selected);
    // A person's tap on the cell at `path`: highlight, then select or deselect with the delegate.
    void userSelect(const IndexPath& path);
    void checkPath(const IndexPath& path, const char* what);

    // Scroll position bits shared by tables and collections.
    enum Position : unsigned { positionNone = 0, positionTop = 1, positionCenteredVertically = 2, positionBottom = 4,
                               positionLeft = 8, positionCenteredHorizontally = 16, positionRight = 32 };
    void scrollToRect(const CGRect& frame, unsigned position, bool animated);

    void contentOffsetDidChange() override;

private:
    struct Placed {
        std::shared_ptr<View> view;
        std::shared_ptr<CollectionViewLayoutAttributes> applied;
    };
    struct Pending {
        std::vector<UpdateItem> items;
    };
    void loadCounts();
    void ensureCounts();
    void schedulePass();
    void dropVisible(const ElementKey& key);
    void enqueue(const std::shared_ptr<View>& view);
    bool visibleKeyOf(const View& view) const { return keyOf(view).has_value(); }
    void applyAttributes(View& view, const std::shared_ptr<CollectionViewLayoutAttributes>& attributes, Placed& placed);
    void orderSubviews();
    void placeBackground();
    void commit(std::vector<UpdateItem> items, std::function<void(bool)> completion);
    void record(UpdateRecord record);
    void addUpdate(UpdateItem item);
    void keepOffsetInside();

    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<View>>> queues_;
    std::set<const View*> handedOut_;
    std::map<ElementKey, Placed> visible_;
    std::optional<std::vector<int64_t>> counts_;
    bool needsReload_ = true;
    bool passScheduled_ = false;
    bool updating_ = false;
    bool again_ = false;
    CGRect lastBounds_ = CGRect::null();
    std::vector<Pending> batches_;
    std::vector<UpdateRecord> history_;
    std::shared_ptr<View> backgroundView_;
    std::set<IndexPath> selected_;
    bool allowsSelection_ = true, allowsMultipleSelection_ = false;
    std::shared_ptr<class TapGestureRecognizer> tap_;
};

}  // namespace ui
