/*
 * Lays the items out in a row and turns a tap into three steps: remember the tap, move the
 * selection, then tell the subscribers of itemTappedSubject. Selection is a flag on each item, so
 * select sweeps the whole row to clear the old one. Items need their indices before make runs,
 * since it selects index 0 at once.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarView.hpp"

#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Layer.hpp"

namespace vevizor {

TabBarView::TabBarView(std::vector<std::shared_ptr<TabBarItem>> items) : items(std::move(items)) {}

std::shared_ptr<TabBarView> TabBarView::make(std::vector<std::shared_ptr<TabBarItem>> items) {
    auto view = std::make_shared<TabBarView>(std::move(items));
    for (const auto& item : view->items) view->addArrangedSubview(item);
    view->setDistribution(ui::StackDistribution::fillEqually);
    view->setAlignment(ui::StackAlignment::center);
    view->setBackgroundColor(ui::Color(27.0 / 255, 30.0 / 255, 48.0 / 255));
    view->setLayoutMarginsRelativeArrangement(true);
    view->setLayoutMargins({8, 8, 8, 8});
    view->select(0);
    // Nobody listens yet: this selects nothing.
    if (!view->items.empty()) view->itemTappedSubject.onNext({view->items.front(), true});
    std::weak_ptr<TabBarView> weak = view->weakAs<TabBarView>();
    for (const auto& item : view->items) {
        std::weak_ptr<TabBarItem> weakItem = item;
        item->addGestureRecognizer(ui::TapGestureRecognizer::make([weak, weakItem](ui::GestureRecognizer&) {
            auto self = weak.lock();
            auto tapped = weakItem.lock();
            if (self && tapped) self->tap(tapped);
        }));
    }
    return view;
}

void TabBarView::select(int64_t index) {
    for (const auto& item : items) {
        // An item without an index never matches, because an empty optional is unequal to any
        // number.
        item->isSelected = item->index == index;
        item->updateAppearance();
    }
}

void TabBarView::tap(const std::shared_ptr<TabBarItem>& item) {
    if (item->highlightedImage) {
        auto storage = DefaultStorage::shared();
        // Read, change, write back, so the other tabs' flags survive. The flag shows later, when
        // another tab is selected and this item draws its unselected icon.
        auto memory = storage->wasTabTapped();
        memory[item->title] = true;
        storage->setWasTabTapped(memory);
    }
    if (!item->index) foundation::fatalError("A tab bar item without an index was tapped");
    select(*item->index);
    // Sent even when the tab was already selected, and after select, so subscribers find the items
    // updated.
    itemTappedSubject.onNext({item, true});
}

void TabBarView::layoutSubviews() {
    StackView::layoutSubviews();
    layer()->maskedCorners = ui::topLeft | ui::topRight;
    layer()->setCornerRadius(28);
}

}  // namespace vevizor
