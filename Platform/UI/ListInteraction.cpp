#include <cmath>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/TableView.hpp"

// The interaction API's list actions: scrolling by dragging, finding what a long list holds, and
// tapping items of grids and lists.
namespace ui {
namespace {

// A drag never runs longer than this share of the visible area, as a thumb would not.
constexpr CGFloat dragShare = 0.8;
constexpr int dragSteps = 8;

void letTimePass(double seconds) {
    auto& clock = foundation::Clock::current();
    if (auto* manual = dynamic_cast<foundation::ManualClock*>(&clock)) {
        manual->advance(seconds);
        Interaction::settle();
    } else {
        double deadline = clock.monotonic() + seconds;
        foundation::RunLoop::main().runUntil([&] { return clock.monotonic() >= deadline; }, seconds + 5);
    }
}

// One slow drag moving the content by (dx, dy).
InteractionResult dragContent(ScrollView& view, CGFloat dx, CGFloat dy) {
    auto result = Interaction::drag(view, -dx, -dy);
    if (!result) return result;
    for (int i = 0; i < 20 && view.isDecelerating(); ++i) letTimePass(ScrollView::scrollAnimationDuration);
    return result;
}

CGRect visibleContent(const ScrollView& view) { return view.adjustedContentInset().inset(view.bounds()); }

// Is a view in `list` that matches `query` fully on screen?
std::shared_ptr<View> findInside(ScrollView& list, const ViewQuery& query) {
    for (const auto& found : Interaction::findAll(query))
        if (found.get() != &list && found->isDescendant(&list)) return found;
    return nullptr;
}

// The list's cell that holds `view`.
std::shared_ptr<View> cellAround(const std::shared_ptr<View>& view, const ScrollView& list) {
    for (auto v = view; v; v = v->superview())
        if (v->superview().get() == &list) return v;
    return nullptr;
}

// Brings `frame` (content coordinates) fully into the visible area by dragging.
InteractionResult reveal(ScrollView& view, const CGRect& frame) {
    CGRect visible = visibleContent(view);
    CGFloat dy = 0, dx = 0;
    if (frame.minY() < visible.minY()) dy = frame.minY() - visible.minY();
    else if (frame.maxY() > visible.maxY()) dy = std::fmin(frame.maxY() - visible.maxY(), frame.minY() - visible.minY());
    if (frame.minX() < visible.minX()) dx = frame.minX() - visible.minX();
    else if (frame.maxX() > visible.maxX()) dx = std::fmin(frame.maxX() - visible.maxX(), frame.minX() - visible.minX());
    if (dx == 0 && dy == 0) return InteractionResult::ok();
    return Interaction::scroll(view, dx, dy);
}

InteractionResult tapCell(const std::shared_ptr<View>& cell, const std::string& what) {
    if (!cell) return InteractionResult::refused(what + " has no cell on screen");
    return Interaction::tap(*cell);
}

// Finds the cell whose contents carry the label, brings it into view and taps it.
InteractionResult tapLabelled(ScrollView& list, const std::string& label, const std::string& what) {
    auto found = Interaction::scrollTo(list, ViewQuery::byLabel(label));
    if (!found) return InteractionResult::refused("no " + what + " labelled \"" + label + "\" in " + list.description());
    auto cell = cellAround(found, list);
    if (cell) reveal(list, cell->frame());
    return tapCell(cell, "\"" + label + "\"");
}

}  // namespace

InteractionResult Interaction::drag(View& view, CGFloat dx, CGFloat dy) {
    auto touch = Interaction::touchDown(view);
    if (!touch) return Interaction::reachability(view);
    // The first move, out and back, takes the finger past the slop of taps and pans, so even a
    // short drag is a drag; the content follows from there.
    CGFloat slop = 12;
    CGFloat length = std::hypot(dx, dy);
    CGFloat ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
    touch->moveBy(ux * slop, uy * slop, 1, 0.016);
    touch->moveBy(-ux * slop, -uy * slop, 1, 0.016);
    touch->moveBy(dx, dy, dragSteps, 0.016);
    // The finger stops before it lifts, so nothing flings on.
    touch->moveBy(0, 0, 1, 0.1);
    touch->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::scroll(ScrollView& view, CGFloat dx, CGFloat dy) {
    if (!view.isScrollEnabled()) return InteractionResult::refused(view.description() + " does not scroll");
    CGPoint start = view.contentOffset();
    CGSize size = visibleContent(view).size;
    CGFloat remainingX = dx, remainingY = dy;
    for (int guard = 0; guard < 1000 && (std::fabs(remainingX) >= 0.5 || std::fabs(remainingY) >= 0.5); ++guard) {
        CGPoint before = view.contentOffset();
        // Never past the end: content pulled beyond its edge springs back for an animation's time.
        const CGPoint low = view.minimumContentOffset(), high = view.maximumContentOffset();
        CGFloat stepX = std::clamp(remainingX, -size.width * dragShare, size.width * dragShare);
        CGFloat stepY = std::clamp(remainingY, -size.height * dragShare, size.height * dragShare);
        stepX = std::clamp(stepX, std::min(0.0, low.x - before.x), std::max(0.0, high.x - before.x));
        stepY = std::clamp(stepY, std::min(0.0, low.y - before.y), std::max(0.0, high.y - before.y));
        if (std::fabs(stepX) < 0.5 && std::fabs(stepY) < 0.5) break;  // at the end
        auto result = dragContent(view, stepX, stepY);
        if (!result) return result;
        CGPoint after = view.contentOffset();
        if (after == before) break;  // at the end
        remainingX -= after.x - before.x;
        remainingY -= after.y - before.y;
    }
    if (view.contentOffset() == start) return InteractionResult::refused(view.description() + " is already at its end");
    return InteractionResult::ok();
}

std::shared_ptr<View> Interaction::scrollTo(ScrollView& view, const ViewQuery& query) {
    if (auto found = findInside(view, query)) return found;
    auto sweep = [&](bool fromStart) -> std::shared_ptr<View> {
        bool vertical = view.contentSize().height > visibleContent(view).height() || view.alwaysBounceVertical;
        if (fromStart) {
            CGPoint min = view.minimumContentOffset();
            CGPoint offset = view.contentOffset();
            if (!(offset == min)) scroll(view, min.x - offset.x, min.y - offset.y);
            if (auto found = findInside(view, query)) return found;
        }
        CGSize size = visibleContent(view).size;
        for (int guard = 0; guard < 10000; ++guard) {
            CGPoint before = view.contentOffset();
            if (vertical) dragContent(view, 0, size.height * dragShare);
            else dragContent(view, size.width * dragShare, 0);
            if (auto found = findInside(view, query)) return found;
            if (view.contentOffset() == before) return nullptr;
        }
        return nullptr;
    };
    if (auto found = sweep(false)) return found;
    return sweep(true);
}

InteractionResult Interaction::selectItem(CollectionView& view, const foundation::IndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section >= view.numberOfSections() || indexPath.item < 0 ||
        indexPath.item >= view.numberOfItems(indexPath.section))
        return InteractionResult::refused("no item " + indexPath.description() + " in " + view.description());
    auto attributes = view.layoutAttributesForItem(indexPath);
    if (!attributes) return InteractionResult::refused("the layout places no item " + indexPath.description());
    reveal(view, attributes->frame());
    return tapCell(view.cellForItem(indexPath), "item " + indexPath.description());
}

InteractionResult Interaction::selectItem(CollectionView& view, const std::string& accessibilityLabel) {
    return tapLabelled(view, accessibilityLabel, "item");
}

InteractionResult Interaction::selectRow(TableView& view, const foundation::IndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section >= view.numberOfSections() || indexPath.item < 0 ||
        indexPath.item >= view.numberOfRows(indexPath.section))
        return InteractionResult::refused("no row " + indexPath.description() + " in " + view.description());
    reveal(view, view.rectForRow(indexPath));
    return tapCell(view.cellForRow(indexPath), "row " + indexPath.description());
}

InteractionResult Interaction::selectRow(TableView& view, const std::string& accessibilityLabel) {
    return tapLabelled(view, accessibilityLabel, "row");
}

}  // namespace ui
