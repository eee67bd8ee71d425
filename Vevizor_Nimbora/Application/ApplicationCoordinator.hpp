#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

class Reachabilit;

// The root of the coordinator tree: the splash until the start-up work has ended, then the onboarding
// (until it has been completed once) followed by the tabs, or the tabs straight away.
class ApplicationCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    ApplicationCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                           std::shared_ptr<Reachabilit> reachabilityService);

    // The splash followed by the next flow: what the app delegate subscribes to once.
    rx::Observable<rx::Unit> start() override;
    rx::Observable<rx::Unit> showSplash();
    rx::Observable<rx::Unit> showNextFlow();
    rx::Observable<rx::Unit> runOnboardingFlow();

private:
    rx::Observable<rx::Unit> runTabs(LaunchMode mode);

    rx::ReplaySubject<rx::Unit> pushNotificationSubject{1};
    std::shared_ptr<Reachabilit> reachabilityService;
};

}  // namespace vevizor
