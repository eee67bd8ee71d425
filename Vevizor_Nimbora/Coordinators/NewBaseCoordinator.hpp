#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Coordinators/Coordinator.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"

namespace vevizor {

class AnalyticsService;
class CoordinatorFactory;
class DeviceServiceProtocol;
class ModuleFactoryImp;
class RemoteConfigServiceProtocol;
class Storage;

// How this launch reached the tabs: right after the onboarding of this launch, or straight after the
// splash because the onboarding was completed earlier.
enum class LaunchMode { onboarding, nextSession };

// The equipment every coordinator has, whatever its result type.
class CoordinatorBase : public foundation::Object {
public:
    using LaunchMode = vevizor::LaunchMode;
    ~CoordinatorBase() override;

    std::shared_ptr<Router> router;
    std::shared_ptr<CoordinatorFactory> coordinatorFactory;
    std::shared_ptr<ModuleFactoryImp> factory;
    std::shared_ptr<Storage> storage;
    std::shared_ptr<AnalyticsService> analyticService;
    std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService;
    std::shared_ptr<DeviceServiceProtocol> deviceService;
    rx::DisposeBag disposeBag;
    const foundation::UUID identifier;
    // The running children, each kept until its first result.
    std::unordered_map<foundation::UUID, std::shared_ptr<CoordinatorBase>> childCoordinators;
    // Takes a child out of `childCoordinators`; the returned handle is then its last owner.
    std::shared_ptr<CoordinatorBase> releaseChild(const foundation::UUID& id);
    // A flow ends only after the flows it started: `then` (what this flow reports) runs at once while
    // no child runs, else once the last running child's first result has been delivered.
    void afterChildrenEnd(std::function<void()> then);
    // Called once a child's first result has been delivered: runs what waited for the children.
    void childEnded();

    // The close of the maker's other-apps pop-up on a tab screen: logs "more_apps_close_tap" and hides
    // every message shown.
    static void moreAppsCloseEvent(Constants::TabName tab);
    // A listener for a pop-up's configuration that sends one event on `didHide` when it is gone.
    static std::function<void(ui::MessageEvent)> didHideListener(rx::PublishSubject<rx::Unit> didHide);
    // The outcome of reporting a cross-promotion impression: a debug line when it failed.
    static void logCrossPromotionViewed(const foundation::Error* error);

protected:
    explicit CoordinatorBase(std::shared_ptr<Router> router);

private:
    std::vector<std::function<void()>> afterChildren_;
};

// Every coordinator of the app derives from this, over the type of the result its flow reports.
template <class ResultType>
class NewBaseCoordinator : public CoordinatorBase, public Coordinator<ResultType> {
public:
    using Result = ResultType;

    // Where a subclass sends its result; `start()` usually returns it.
    rx::ReplaySubject<ResultType> resultSubject{1};

    rx::Observable<ResultType> start() override { foundation::fatalError("Start method should be implemented."); }

    // Starts a child and keeps it in `childCoordinators` until its first result reaches a subscriber.
    // The parent is referred to weakly, and the child is not kept by the returned stream. The child
    // leaves the map when its first result arrives but lives until that result has been delivered: it
    // is often the sender, and its subject and members are in use until then. What the child reports
    // waits until the flows it started itself have ended (a screen popped under a sheet it presented
    // ends its flow once the sheet's has ended).
    template <class Child>
    rx::Observable<typename Child::Result> coordinate(const std::shared_ptr<Child>& child) {
        using R = typename Child::Result;
        const auto id = child->identifier;
        childCoordinators[id] = child;
        auto result = child->start();
        std::weak_ptr<CoordinatorBase> parent = weakAs<CoordinatorBase>();
        std::weak_ptr<CoordinatorBase> started = child;
        return rx::Observable<R>::create([result, parent, started, id](rx::AnyObserver<R> observer) {
            auto afterItsChildren = [started](std::function<void()> deliver) {
                if (auto kid = started.lock())
                    kid->afterChildrenEnd(std::move(deliver));
                else
                    deliver();
            };
            return result.subscribe(
                [parent, id, observer, afterItsChildren](const R& value) {
                    afterItsChildren([parent, id, observer, value] {
                        std::shared_ptr<CoordinatorBase> leaving;
                        auto self = parent.lock();
                        if (self) leaving = self->releaseChild(id);
                        observer.onNext(value);
                        if (self) self->childEnded();
                    });
                },
                [observer, afterItsChildren](std::exception_ptr error) {
                    afterItsChildren([observer, error] { observer.onError(error); });
                },
                [observer, afterItsChildren] { afterItsChildren([observer] { observer.onCompleted(); }); });
        });
    }

    explicit NewBaseCoordinator(std::shared_ptr<Router> router) : CoordinatorBase(std::move(router)) {}
};

}  // namespace vevizor
