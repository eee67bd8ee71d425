#pragma once

#include <memory>

#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

class ModuleFactoryImp;
class NewTabBarController;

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

    const LaunchMode launchMode;
    const rx::Observable<rx::Unit> pushNotification;
    std::weak_ptr<NewTabBarController> tabBarController;
};

}  // namespace vevizor
