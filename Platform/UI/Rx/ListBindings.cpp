/*
 * Turns scroll, selection and cell-display callbacks into observables through listeners added to
 * the view, which leaves the view's delegate slot alone. The public functions pick a listener type
 * and a slot; listen creates the listener for each subscription, fills that slot with a closure
 * that emits to the observer, and registers it. The token from registration travels through
 * detail::attached, which uses it to remove the listener on disposal. That helper also asserts
 * main and completes the stream when the view is destroyed.
 */
#include "Platform/UI/Rx/ListBindings.hpp"

#include "Platform/UI/Rx/Attached.hpp"

namespace ui::reactive {
namespace {

using Cell = std::pair<std::shared_ptr<CollectionViewCell>, IndexPath>;
using Row = std::pair<std::shared_ptr<TableViewCell>, IndexPath>;

// A listener made of optional closures. Each stream fills just the slot it needs, and an empty
// slot is tested before the call because invoking an empty std::function throws.
struct ScrollListener : ScrollViewDelegate {
    std::function<void(ScrollView&)> scrolled, beganDragging, endedDecelerating, endedAnimation;
    std::function<void(ScrollView&, bool)> endedDragging;
    void scrollViewDidScroll(ScrollView& v) override {
        if (scrolled) scrolled(v);
    }
    void scrollViewWillBeginDragging(ScrollView& v) override {
        if (beganDragging) beganDragging(v);
    }
    void scrollViewDidEndDragging(ScrollView& v, bool decelerate) override {
        if (endedDragging) endedDragging(v, decelerate);
    }
    void scrollViewDidEndDecelerating(ScrollView& v) override {
        if (endedDecelerating) endedDecelerating(v);
    }
    void scrollViewDidEndScrollingAnimation(ScrollView& v) override {
        if (endedAnimation) endedAnimation(v);
    }
};

// Collection counterpart of ScrollListener. Its slots have the same names as those of
// TableListener, which is what lets selections and displays serve both kinds of list.
struct CollectionListener : CollectionViewDelegate {
    std::function<void(const IndexPath&)> selected, deselected;
    std::function<void(CollectionViewCell&, const IndexPath&)> displayed, ended;
    void didSelectItem(CollectionView&, const IndexPath& p) override {
        if (selected) selected(p);
    }
    void didDeselectItem(CollectionView&, const IndexPath& p) override {
        if (deselected) deselected(p);
    }
    void willDisplayCell(CollectionView&, CollectionViewCell& c, const IndexPath& p) override {
        if (displayed) displayed(c, p);
    }
    void didEndDisplayingCell(CollectionView&, CollectionViewCell& c, const IndexPath& p) override {
        if (ended) ended(c, p);
    }
};

// Keep the slot names in step with CollectionListener: the shared templates below refer to them by
// name.
struct TableListener : TableViewDelegate {
    std::function<void(const IndexPath&)> selected, deselected;
    std::function<void(TableViewCell&, const IndexPath&)> displayed, ended;
    void didSelectRow(TableView&, const IndexPath& p) override {
        if (selected) selected(p);
    }
    void didDeselectRow(TableView&, const IndexPath& p) override {
        if (deselected) deselected(p);
    }
    void willDisplayCell(TableView&, TableViewCell& c, const IndexPath& p) override {
        if (displayed) displayed(c, p);
    }
    void didEndDisplayingCell(TableView&, TableViewCell& c, const IndexPath& p) override {
        if (ended) ended(c, p);
    }
};

// A stream fed by a listener that `configure` sets up with the observer.
template <class Owner, class Listener, class T>
rx::Observable<T> listen(const std::shared_ptr<Owner>& owner, std::function<void(Listener&, rx::AnyObserver<T>)> configure,
                         std::function<void(Owner&, rx::AnyObserver<T>)> start = {}) {
    // The template arguments are spelled out because they cannot be deduced from lambdas passed
    // for std::function parameters.
    return detail::attached<Owner, T>(
        owner,
        [configure, start](Owner& o, rx::AnyObserver<T> observer) {
            // Made anew for each subscription, so two subscribers to one stream have separate
            // listeners and disposing one leaves the other running.
            auto listener = std::make_shared<Listener>();
            configure(*listener, observer);
            // Runs before the listener is registered, so a starting value reaches the observer
            // ahead of any event.
            if (start) start(o, observer);
            // Just the token is kept on this side; the detach function below hands it back to
            // remove exactly this listener.
            return o.addListener(listener);
        },
        [](Owner& o, int token) { o.removeListener(token); });
}

// One template for four streams: the flag chooses the selected or the deselected slot, and the
// list and listener types choose between collection and table.
template <class List, class Listener>
rx::Observable<IndexPath> selections(const std::shared_ptr<List>& view, bool selected) {
    return listen<List, Listener, IndexPath>(view, [selected](Listener& l, rx::AnyObserver<IndexPath> o) {
        (selected ? l.selected : l.deselected) = [o](const IndexPath& p) { o.onNext(p); };
    });
}

// Works as selections does, with the flag choosing between a cell about to appear and one that has
// gone. The element pairs the cell with its path.
template <class List, class Listener, class C>
rx::Observable<std::pair<std::shared_ptr<C>, IndexPath>> displays(const std::shared_ptr<List>& view, bool displayed) {
    using P = std::pair<std::shared_ptr<C>, IndexPath>;
    return listen<List, Listener, P>(view, [displayed](Listener& l, rx::AnyObserver<P> o) {
        (displayed ? l.displayed : l.ended) = [o](C& cell, const IndexPath& p) {
            // The callback only lends a reference, while an element may outlive the call, so the
            // cell is sent as an owning pointer taken from the object itself. This needs the cell
            // to be managed by a shared_ptr.
            o.onNext({std::static_pointer_cast<C>(cell.shared_from_this()), p});
        };
    });
}

// For scroll events that carry no data. The slot function returns a reference into the listener,
// so the assignment inside fills the listener's own member.
rx::Observable<rx::Unit> scrollEvent(const std::shared_ptr<ScrollView>& view,
                                     std::function<std::function<void(ScrollView&)>&(ScrollListener&)> slot) {
    return listen<ScrollView, ScrollListener, rx::Unit>(view, [slot](ScrollListener& l, rx::AnyObserver<rx::Unit> o) {
        slot(l) = [o](ScrollView&) { o.onNext({}); };
    });
}

}  // namespace

// Kept out of the header's template so that modelSelected needs just a declaration. It is declared
// noreturn, which holds because fatalError ends the program.
void detail::noModels(const std::string& where) {
    foundation::fatalError("modelSelected on " + where + ", whose data source holds no models");
}

// The explicit auto& return type here and in the next three functions is required: a plain lambda
// would return a copy of the slot, and the listener's member would stay empty.
rx::Observable<rx::Unit> didScroll(const std::shared_ptr<ScrollView>& view) {
    return scrollEvent(view, [](ScrollListener& l) -> auto& { return l.scrolled; });
}
rx::Observable<rx::Unit> willBeginDragging(const std::shared_ptr<ScrollView>& view) {
    return scrollEvent(view, [](ScrollListener& l) -> auto& { return l.beganDragging; });
}
rx::Observable<rx::Unit> didEndDecelerating(const std::shared_ptr<ScrollView>& view) {
    return scrollEvent(view, [](ScrollListener& l) -> auto& { return l.endedDecelerating; });
}
rx::Observable<rx::Unit> didEndScrollingAnimation(const std::shared_ptr<ScrollView>& view) {
    return scrollEvent(view, [](ScrollListener& l) -> auto& { return l.endedAnimation; });
}

// Uses listen directly, since scrollEvent drops the callback's arguments and this stream has to
// pass the deceleration flag on.
rx::Observable<bool> didEndDragging(const std::shared_ptr<ScrollView>& view) {
    return listen<ScrollView, ScrollListener, bool>(view, [](ScrollListener& l, rx::AnyObserver<bool> o) {
        l.endedDragging = [o](ScrollView&, bool decelerate) { o.onNext(decelerate); };
    });
}

// The second lambda is the start step, which emits the offset at the time of subscribing. The
// first then emits the view's offset as it stands at each scroll callback.
rx::Observable<CGPoint> contentOffset(const std::shared_ptr<ScrollView>& view) {
    return listen<ScrollView, ScrollListener, CGPoint>(
        view, [](ScrollListener& l, rx::AnyObserver<CGPoint> o) { l.scrolled = [o](ScrollView& v) { o.onNext(v.contentOffset()); }; },
        [](ScrollView& v, rx::AnyObserver<CGPoint> o) { o.onNext(v.contentOffset()); });
}

// The list type is written out in this and the following wrappers to pair each view with its own
// listener type; the flag picks the event.
rx::Observable<IndexPath> itemSelected(const std::shared_ptr<CollectionView>& view) {
    return selections<CollectionView, CollectionListener>(view, true);
}
rx::Observable<IndexPath> itemDeselected(const std::shared_ptr<CollectionView>& view) {
    return selections<CollectionView, CollectionListener>(view, false);
}
rx::Observable<Cell> willDisplayCell(const std::shared_ptr<CollectionView>& view) {
    return displays<CollectionView, CollectionListener, CollectionViewCell>(view, true);
}
rx::Observable<Cell> didEndDisplayingCell(const std::shared_ptr<CollectionView>& view) {
    return displays<CollectionView, CollectionListener, CollectionViewCell>(view, false);
}
rx::Observable<IndexPath> itemSelected(const std::shared_ptr<TableView>& view) {
    return selections<TableView, TableListener>(view, true);
}
rx::Observable<IndexPath> itemDeselected(const std::shared_ptr<TableView>& view) {
    return selections<TableView, TableListener>(view, false);
}
rx::Observable<Row> willDisplayCell(const std::shared_ptr<TableView>& view) {
    return displays<TableView, TableListener, TableViewCell>(view, true);
}
rx::Observable<Row> didEndDisplayingCell(const std::shared_ptr<TableView>& view) {
    return displays<TableView, TableListener, TableViewCell>(view, false);
}

}  // namespace ui::reactive
