/*
 * Begins its work in the constructor: a network monitor on a queue of its own, and a task that
 * runs the start-up commands. Both report into replay subjects holding one value, so a screen that
 * subscribes late still receives the latest. The outputs pass these values on through the main
 * scheduler, and the destructor cancels the monitor.
 */
#include "Vevizor_Nimbora/Flows/Splash/SplashViewModel.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/NetworkReachabilityManager.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Flows/Splash/StartupCommand.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {

SplashViewModel::Output makeOutput(const rx::Observable<rx::Unit>& noInternet, const rx::Observable<rx::Unit>& finished) {
    auto main = rx::MainScheduler::asyncInstance();
    return {noInternet.observeOn(main), finished.observeOn(main)};
}

}  // namespace

SplashViewModel::SplashViewModel(std::shared_ptr<Storage> storage)
    : nwMonitor(sdk::PathMonitor::make()),
      queue(foundation::DispatchQueue::make("networkMonitor")),
      storage_(std::move(storage)),
      output(makeOutput(showNoInternetConnectionModalSubject, executionFinishedSubject)) {
    // Only the step into offline counts: a path that changes while staying offline asks for no
    // second sheet. The handler runs on the monitor's serial queue.
    nwMonitor->setPathUpdateHandler(
        [subject = showNoInternetConnectionModalSubject, wasOffline = std::make_shared<std::optional<bool>>()](
            const sdk::PathMonitor::Path& path) {
            const bool offline = path.status != sdk::PathMonitor::Status::satisfied;
            // The empty optional equals neither true nor false, so the first path is always taken
            // as a change. Offline, offline, online, offline therefore gives two values.
            if (*wasOffline == offline) return;
            *wasOffline = offline;
            if (offline) subject.onNext(rx::Unit{});
        });
    // Started after the handler is set, so the first path finds it in place.
    nwMonitor->start(queue);
    // The commands start now, whether or not the screen is ever shown.
    rx::Observable<rx::Unit>::create([](rx::AnyObserver<rx::Unit> observer) {
        (void)foundation::Task<void>::run([observer]() -> foundation::Task<void> {
            co_await runStartup();
            observer.onNext(rx::Unit{});
            observer.onCompleted();
        });
        // This disposable cancels nothing: disposing the subscription cuts off the report, not the
        // commands.
        return rx::Disposable();
    })
        .bind(executionFinishedSubject)
        .disposed(disposeBag);
}

SplashViewModel::~SplashViewModel() {
    nwMonitor->cancel();
    foundation::debugPrint("SplashViewModel deinit");
}

// The user command goes in as an extra, so it runs in the same group as the others and the splash
// waits for it too.
foundation::Task<void> SplashViewModel::runStartup() {
    auto createUser = std::make_shared<CreateUserIfNeededCommand>();
    createUser->deviceService = DependencyContainer::shared().deviceService();
    StartupCommands extra{createUser};
    co_await runStartupCommands(std::move(extra));
}

}  // namespace vevizor
