#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

class ModuleFactoryImp;
class NewTabBarController;
class TabBarItem;

// Starts one flow per tab, builds their items and installs the tab container as the only screen of
// the app's root stack.
class TabbarCoordinator final : public NewBaseCoordinator<rx::Unit>, public ui::TabBarControllerDelegate {
public:
    TabbarCoordinator(LaunchMode launchMode, std::shared_ptr<Router> router,
                      std::shared_ptr<CoordinatorFactory> coordinatorFactory, std::shared_ptr<ModuleFactoryImp> factory,
                      rx::Observable<rx::Unit> pushNotification);

    // One empty value per complete set of the shown tabs' results (the tab flows report none).
    rx::Observable<rx::Unit> start() override;

    // Whether the e-mail tab is shown: the A/B test, read once per process.
    static bool showsEmailTab();

    // The tab flows' navigation stacks, in the coordinator's order.
    struct TabFlows {
        std::shared_ptr<Presentable> main, email, swipe, extraTools, settings;
    };
    // The items of the shown tabs, in tab order, each with its index.
    static std::vector<std::shared_ptr<TabBarItem>> tabItems(const TabFlows& flows, bool withEmailTab,
                                                             bool shouldRemoveTabBarRedDot);

    const LaunchMode launchMode;
    const rx::Observable<rx::Unit> pushNotification;
    std::weak_ptr<NewTabBarController> tabBarController;
};

}  // namespace vevizor
