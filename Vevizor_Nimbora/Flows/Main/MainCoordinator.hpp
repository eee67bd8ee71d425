#pragma once

#include <functional>
#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

class CleanAssetsScreenType;
class MainViewModel;
class ModuleFactoryImp;

// The app's page in the system Settings app, when the system can open it.
void openAppSettings();

// The home tab: builds the dashboard, logs its events and performs every navigation its view model
// asks for. It never finishes.
class MainCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    using FlowStarter = std::function<rx::Observable<rx::Unit>()>;

    MainCoordinator(LaunchMode launchMode, std::shared_ptr<Router> router, std::shared_ptr<ModuleFactoryImp> factory,
                    std::shared_ptr<CoordinatorFactory> coordinatorFactory);

    rx::Observable<rx::Unit> start() override;

    // The sliced flow when the process's "algorithm_upgrade_2_4_9" value is on (the value the tiles'
    // engine was chosen by), else the classic one.
    static rx::Observable<rx::Unit> selectCleaningFlow(const FlowStarter& sliced, const FlowStarter& classic);
    // The reminders card in the middle of the screen until one of its buttons is tapped; one event per
    // tap. Marks the offer as made at once.
    rx::Observable<rx::Unit> showCleaningRemindersModal(const std::shared_ptr<MainViewModel>& viewModel);
    // The classic cleaning flow of one category, pushed on the home tab's stack.
    rx::Observable<rx::Unit> startClassicFlow(const CleanAssetsScreenType& screenType);
    // The sliced cleaning flow of one category, pushed on the home tab's stack.
    rx::Observable<rx::Unit> startSlicedFlow(const CleanAssetsScreenType& screenType);

    const LaunchMode launchMode;
    std::weak_ptr<MainViewModel> viewModel;

private:
    void bindNavigation(const std::shared_ptr<MainViewModel>& viewModel);
};

}  // namespace vevizor
