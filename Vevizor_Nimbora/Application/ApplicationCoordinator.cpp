/*
 * Chains the launch into one stream: the splash goes up, its view model reports that it has
 * finished, and the onboarding or the tabs follow. Child flows run through coordinate(), which
 * keeps them alive, while the closures here hold the coordinator weakly. Its owner must therefore
 * keep it for as long as the launch runs, or the chain falls silent without completing. The
 * onboardingWasShown flag decides the branch, and is set when the onboarding reports its result.
 */
#include "Vevizor_Nimbora/Application/ApplicationCoordinator.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/NoInternet/NoInternetConnectionModal.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Splash/SplashController.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabbarCoordinator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"

namespace vevizor {

ApplicationCoordinator::ApplicationCoordinator(std::shared_ptr<Router> router,
                                               std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                                               std::shared_ptr<Reachabilit> reachabilityService)
    : NewBaseCoordinator(std::move(router)), reachabilityService(std::move(reachabilityService)) {
    // The base constructor has already made a factory of its own; the one passed in replaces it.
    // `this->` is needed because the parameter hides the member of the same name.
    this->coordinatorFactory = std::move(coordinatorFactory);
}

rx::Observable<rx::Unit> ApplicationCoordinator::start() {
    std::weak_ptr<ApplicationCoordinator> weak = weakAs<ApplicationCoordinator>();
    // showSplash() runs as soon as start() is called, not on subscription; the next flow is built
    // when the splash's stream emits. If the coordinator is gone by then, the stream neither emits
    // nor completes.
    return showSplash().flatMap([weak](const rx::Unit&) {
        auto self = weak.lock();
        return self ? self->showNextFlow() : rx::Observable<rx::Unit>::never();
    });
}

rx::Observable<rx::Unit> ApplicationCoordinator::showSplash() {
    auto viewModel = std::make_shared<SplashViewModel>(DefaultStorage::shared());
    router->setRootModule(std::make_shared<SplashController>(viewModel));
    std::weak_ptr<ApplicationCoordinator> weak = weakAs<ApplicationCoordinator>();
    // The subscription lives in the coordinator's bag and so outlasts this call; the weak capture
    // stops the bag and the closure from keeping the coordinator alive in a cycle.
    viewModel->output.showNoInternetConnectionModal
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // Without a reachability service the modal still shows, but its stream never announces
            // that the connection is back.
            NoInternetConnectionModal::show(self->reachabilityService ? self->reachabilityService->didBecomeReachable()
                                                                      : rx::Observable<bool>::never(),
                                            self->disposeBag);
            logAnalyticsEvent("no_internet_connection", {});
        })
        .disposed(disposeBag);
    return viewModel->output.executionFinished;
}

rx::Observable<rx::Unit> ApplicationCoordinator::showNextFlow() {
    // With the flag false the path is splash, onboarding, then tabs in LaunchMode::onboarding;
    // with it true it is splash, then tabs in LaunchMode::nextSession.
    if (!foundation::UserDefaults::standard()->boolForKey("onboardingWasShown")) return runOnboardingFlow();
    return runTabs(LaunchMode::nextSession);
}

rx::Observable<rx::Unit> ApplicationCoordinator::runTabs(LaunchMode mode) {
    // The push subject replays its latest event, so one that arrives before the tabs exist still
    // reaches them when they subscribe. With a buffer of 1, two early events leave just the
    // second.
    auto tabs = std::make_shared<TabbarCoordinator>(mode, router, std::make_shared<CoordinatorFactory>(),
                                                    std::make_shared<ModuleFactoryImp>(),
                                                    pushNotificationSubject.asObservable());
    return coordinate(tabs);
}

rx::Observable<rx::Unit> ApplicationCoordinator::runOnboardingFlow() {
    auto onboarding = std::make_shared<OnboardingCoordinator>(router, std::make_shared<CoordinatorFactory>(),
                                                              std::make_shared<ModuleFactoryImp>());
    std::weak_ptr<ApplicationCoordinator> weak = weakAs<ApplicationCoordinator>();
    return coordinate(onboarding).flatMapLatest([weak](const OnboardingResult&) {
        auto self = weak.lock();
        if (!self) return rx::Observable<rx::Unit>::never();
        // Written on the onboarding's result, before the tabs start, so an onboarding left halfway
        // does not count as shown.
        DependencyContainer::shared().storage()->setOnboardingWasShown(true);
        return self->runTabs(LaunchMode::onboarding);
    });
}

}  // namespace vevizor
