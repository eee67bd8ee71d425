#pragma once

#include <memory>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor::testing {

// A key window over a navigation root, where the home screen's tiles push a cleaning grid.
struct GridStage {
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make();
    std::shared_ptr<RouterImp> router = RouterImp::make(navigation);
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CleanAssetsCoordinator> coordinator;
    rx::DisposeBag bag;

    // The app launched, with the remote values read after the splash (the prompts after a deletion
    // read their thresholds).
    static void launchApp() {
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        RemoteConfigService::shared()->setDefaults(remoteConfigDefaults());
        RemoteConfigService::shared()->setup(std::make_shared<FakeRemoteConfig>(), false, 1, ProjectVersion::fromDigits(251));
    }
    void showWindow() {
        router->setRootModule(std::make_shared<ui::ViewController>());
        window = ui::Window::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    // Ends the flow and takes the window and what it left on screen away.
    void closeWindow() {
        ui::MessagePresenter::shared().reset();
        bag = rx::DisposeBag();
        coordinator.reset();
        window->setRootViewController(nullptr);
        window->resignVisible();
        settle();
        ui::Application::shared().reset();
    }
    static void settle() { foundation::RunLoop::main().runUntilSettled(); }
};

}  // namespace vevizor::testing
