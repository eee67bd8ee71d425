/*
 * Holds a set of child controllers, shows the view of the selected one under a tab bar, and moves
 * the selection between them. A tap on the bar runs through tapTab, which asks the delegate and
 * then uses the same setSelectedIndex that code calls directly; updateBar afterwards pushes the
 * items and the index back to the bar. tabs_ and selected_ may be set before the view exists, and
 * loadView picks them up. Changes of tabs or selection must come on the main thread.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/TabBarController.hpp"

#include <algorithm>

#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/Screen.hpp"

namespace ui {

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

std::shared_ptr<TabBarController> TabBarController::make() { return std::make_shared<TabBarController>(); }

// Made on first request, so the bar can be configured before the view loads. loadView calls this
// first, which lets the layout code use bar_ directly.
const std::shared_ptr<TabBar>& TabBarController::tabBar() {
    if (!bar_) bar_ = std::make_shared<TabBar>();
    return bar_;
}

void TabBarController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->addSubview(tabBar());
    // The controller owns the bar and the bar owns this closure, so a strong capture would keep
    // both alive forever.
    std::weak_ptr<TabBarController> weak = weakAs<TabBarController>();
    bar_->onSelect = [weak](size_t index) {
        if (auto self = weak.lock()) self->tapTab(index);
    };
    setView(root);
    // show indexes tabs_ unchecked and needs view(), hence the range test and its place after
    // setView.
    if (selected_ < tabs_.size()) show(selected_);
    updateBar();
}

void TabBarController::viewDidLayoutSubviews() {
    CGRect b = view()->bounds();
    double bottom = view()->safeAreaInsets().bottom;
    // The bar reaches down through the bottom safe area: in a view 800 high with an inset of 34,
    // it starts at 766 minus TabBar::height and ends at 800.
    bar_->setFrame(CGRect(0, b.height() - TabBar::height - bottom, b.width(), TabBar::height + bottom));
    // The bar may have been hidden or shown since the tab was placed; the next pass sees the change.
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->barSafeAreaInsets = barInsets();
}

EdgeInsets TabBarController::barInsets() const { return {0, 0, bar_ && !bar_->isHidden() ? TabBar::height : 0, 0}; }

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const {
    auto selected = selectedViewController();
    if (!selected) return {};
    return {selected};
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

// Dropped controllers leave, kept ones keep their parent, and new ones are added. The index
// survives, not the controller: with A, B, C and index 1, setting B, C selects C.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    (void)animated;
    foundation::assertOnMain("TabBarController::setViewControllers");
    // Read before tabs_ is replaced, because the lookup goes through tabs_.
    auto old = selectedViewController();
    bool shown = appearance() == Appearance::appeared || appearance() == Appearance::appearing;
    for (const auto& c : tabs_) {
        if (std::find(controllers.begin(), controllers.end(), c) != controllers.end()) continue;
        if (c == old && shown) c->setAppearance(false, false, 0);
        if (c->isViewLoaded()) c->view()->removeFromSuperview();
        c->willMoveToParent(nullptr);
        c->removeFromParent();
    }
    tabs_ = std::move(controllers);
    for (const auto& c : tabs_) {
        if (c->parent() == this) continue;
        addChild(c);
        c->didMoveToParent(this);
    }
    if (selected_ >= tabs_.size()) selected_ = 0;
    if (isViewLoaded() && !tabs_.empty()) {
        auto now = selectedViewController();
        // A tab already in place is left alone. isViewLoaded is tested before view() so that the
        // superview is read only from a loaded view.
        if (now != old || !now->isViewLoaded() || now->view()->superview() != view()) {
            if (old && old != now && old->isViewLoaded()) old->view()->removeFromSuperview();
            show(selected_);
            if (shown) now->setAppearance(true, false, 0);
        }
    }
    updateBar();
}

// Needs a valid index, a loaded view and an existing bar_. The tab fills the whole bounds beneath
// the bar, and the insets tell it how much is covered.
void TabBarController::show(size_t index) {
    const auto& v = tabs_[index]->view();
    v->setFrame(view()->bounds());
    v->autoresizingMask = flexibleWidth | flexibleHeight;
    v->barSafeAreaInsets = barInsets();
    view()->insertSubviewBelow(v, bar_);
}

void TabBarController::setSelectedIndex(size_t index) {
    foundation::assertOnMain("TabBarController::setSelectedIndex");
    if (index >= tabs_.size() || index == selected_) {
        if (index < tabs_.size()) selected_ = index;
        return;
    }
    auto old = selectedViewController();
    selected_ = index;
    // Before the view loads only the index is recorded; loadView shows that tab later.
    if (!isViewLoaded()) return;
    bool shown = appearance() == Appearance::appeared || appearance() == Appearance::appearing;
    auto now = tabs_[index];
    // Both transitions begin before the views are swapped and end after the new view is laid out,
    // so the controllers finish them with the hierarchy settled.
    if (shown && old) old->beginAppearanceTransition(false, false);
    show(index);
    if (shown) now->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (view()->window()) view()->layoutIfNeeded();
    if (shown) {
        if (old) old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
    updateBar();
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end()) setSelectedIndex(static_cast<size_t>(it - tabs_.begin()));
}

bool TabBarController::tapTab(size_t index) {
    if (index >= tabs_.size()) return false;
    // The locked pointer keeps the delegate alive across both calls.
    auto d = delegate.lock();
    if (d && !d->shouldSelect(*this, *tabs_[index])) return false;
    setSelectedIndex(index);
    // Also reached when the tapped tab was already selected, since setSelectedIndex then simply
    // returns.
    if (d) d->didSelect(*this, *tabs_[index]);
    return true;
}

void TabBarController::updateBar() {
    if (!bar_) return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& c : tabs_) items.push_back(c->tabBarItem());
    bar_->setItems(items, selected_);
}

}  // namespace ui
