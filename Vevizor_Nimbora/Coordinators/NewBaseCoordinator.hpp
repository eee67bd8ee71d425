#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>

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

    // The close of the maker's other-apps pop-up on a tab screen: logs "more_apps_close_tap" and hides
    // every message shown.
    static void moreAppsCloseEvent(Constants::TabName tab);
    // A listener for a pop-up's configuration that sends one event on `didHide` when it is gone.
    static std::function<void(ui::MessageEvent)> didHideListener(rx::PublishSubject<rx::Unit> didHide);
    // The outcome of reporting a cross-promotion impression: a debug line when it failed.
    static void logCrossPromotionViewed(const foundation::Error* error);

protected:
    explicit CoordinatorBase(std::shared_ptr<Router> router);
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
    // is often the sender, and its subject and members are in use until then.
    template <class Child>
    rx::Observable<typename Child::Result> coordinate(const std::shared_ptr<Child>& child) {
        using R = typename Child::Result;
        const auto id = child->identifier;
        childCoordinators[id] = child;
        auto result = child->start();
        std::weak_ptr<CoordinatorBase> parent = weakAs<CoordinatorBase>();
        return rx::Observable<R>::create([result, parent, id](rx::AnyObserver<R> observer) {
            return result.subscribe(
                [parent, id, observer](const R& value) {
                    std::shared_ptr<CoordinatorBase> leaving;
                    if (auto self = parent.lock()) leaving = self->releaseChild(id);
                    observer.onNext(value);
                },
                [observer](std::exception_ptr error) { observer.onError(error); },
                [observer] { observer.onCompleted(); });
        });
    }

    explicit NewBaseCoordinator(std::shared_ptr<Router> router) : CoordinatorBase(std::move(router)) {}
};

}  // namespace vevizor
