#pragma once

#include <functional>
#include <memory>

#include "Vevizor_Nimbora/Coordinators/Presentable.hpp"

namespace ui {
class NavigationController;
}

namespace vevizor {

// The navigation of one flow over one navigation controller. Main thread only; no operation fails.
class Router : public Presentable {
public:
    using Completion = std::function<void()>;

    // From the topmost controller over the root; nothing when there is none.
    virtual void present(const Module& module, bool animated = true) = 0;
    // The completion runs when the controller is later popped through this router.
    virtual void push(const Module& module, bool animated = true, Completion completion = {}) = 0;
    virtual void popModule(bool animated = true) = 0;
    // Replaces the stack without animation, then shows (or hides) the navigation bar.
    virtual void setRootModule(const Module& module, bool hideBar = false) = 0;
    virtual void popToRootModule(bool animated) = 0;
    // Dismisses the topmost controller over the root, animated.
    virtual void dismissModule() = 0;

    virtual const std::shared_ptr<ui::NavigationController>& rootController() const = 0;
};

}  // namespace vevizor

namespace vevizor {

// What the router asks of the app's tab container: moving its bar out of view while a tab shows a
// pushed screen, and back when the tab's root screen returns.
class TabBarContainer {
public:
    virtual ~TabBarContainer() = default;
    virtual void setContainerHidden(bool hidden) = 0;
};

// A tab's root screen, for which the router brings the tab container's bar back when it is shown
// again. Told apart by type, so a renamed class keeps its rule: a screen adopts it by inheriting it.
class TabRootScreen {
public:
    virtual ~TabRootScreen() = default;
    // Whether the bar comes back now; a screen whose rule depends on state overrides it.
    virtual bool bringsTabBarBack() const { return true; }
};

// The contacts tab root's rule: the bar comes back only for a new user in the storage-analysis test.
bool contactsRootBringsTabBarBack();

}  // namespace vevizor
