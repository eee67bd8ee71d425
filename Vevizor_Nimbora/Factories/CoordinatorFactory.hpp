#pragma once

#include <memory>
#include <utility>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace ui {
class NavigationController;
}

namespace vevizor {

class EmailVevizorCoordinator;
class ExtraToolsCoordinator;
class MainCoordinator;
class Router;
class SettingsCoordinator;
class SwipeCalendarCoordinator;

// Makes the tab flows' coordinators, each over a navigation stack and router of its own. Stateless.
class CoordinatorFactory {
public:
    template <class C>
    using Made = std::pair<std::shared_ptr<C>, std::shared_ptr<Presentable>>;

    // The given navigation controller, or a new one on the themed page background that presents full
    // screen and defines the presentation context; either way with a white bar tint.
    std::shared_ptr<ui::NavigationController> navigationController(
        std::shared_ptr<ui::NavigationController> controller = nullptr) const;
    // A new router over `navigationController(controller)`; it is that controller's delegate.
    std::shared_ptr<Router> router(std::shared_ptr<ui::NavigationController> controller = nullptr) const;

    // The tab flows, each over a new navigation stack and router; started by the caller.
    Made<MainCoordinator> makeMainCoordinator(LaunchMode launchMode) const;
    Made<EmailVevizorCoordinator> makeEmailVevizorCoordinator() const;
    Made<SwipeCalendarCoordinator> makeSwipeCalendarCoordinator() const;
    Made<ExtraToolsCoordinator> makeExtraToolsCoordinator() const;
    Made<SettingsCoordinator> makeSettingsCoordinator() const;
};

}  // namespace vevizor
