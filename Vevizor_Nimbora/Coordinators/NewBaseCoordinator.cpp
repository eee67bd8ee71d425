/*
 * Gives coordinators their services and keeps track of their running children. A report passed to
 * afterChildrenEnd() waits while childCoordinators holds an entry. When a child's result arrives,
 * coordinate() takes the child out with releaseChild(), delivers the result and then calls
 * childEnded(), which runs what was waiting.
 */
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

// The services are resolved once, here, and kept for the coordinator's life; the analytics service
// is a new object for each coordinator.
CoordinatorBase::CoordinatorBase(std::shared_ptr<Router> router)
    : router(std::move(router)),
      coordinatorFactory(std::make_shared<CoordinatorFactory>()),
      factory(std::make_shared<ModuleFactoryImp>()),
      storage(DependencyContainer::shared().storage()),
      analyticService(DependencyContainer::shared().analyticsService()),
      remoteConfigService(DependencyContainer::shared().remoteConfigService()),
      deviceService(DependencyContainer::shared().deviceService()) {}

CoordinatorBase::~CoordinatorBase() = default;

std::shared_ptr<CoordinatorBase> CoordinatorBase::releaseChild(const foundation::UUID& id) {
    auto found = childCoordinators.find(id);
    if (found == childCoordinators.end()) return nullptr;
    // The handle is moved out before the erase so that the child is not destroyed with its map
    // entry. A child's later results find no entry and get null here.
    auto child = std::move(found->second);
    childCoordinators.erase(found);
    return child;
}

void CoordinatorBase::afterChildrenEnd(std::function<void()> then) {
    if (childCoordinators.empty())
        then();
    else
        afterChildren_.push_back(std::move(then));
}

void CoordinatorBase::childEnded() {
    // A delivery may start a child again (or end this flow's owner): each waits for the next check.
    while (childCoordinators.empty() && !afterChildren_.empty()) {
        auto next = std::move(afterChildren_.front());
        // Removed before it runs, since the call may add to the list or re-enter this method,
        // which would otherwise run the same entry twice.
        afterChildren_.erase(afterChildren_.begin());
        next();
    }
}

void CoordinatorBase::moreAppsCloseEvent(Constants::TabName tab) {
    // For extraTools the screen name becomes "extra_tools_screen".
    logAnalyticsEvent("more_apps_close_tap",
                      {{"screen_name", foundation::Value(Constants::rawValue(tab) + "_screen")}});
    ui::MessagePresenter::shared().hideAll();
}

std::function<void(ui::MessageEvent)> CoordinatorBase::didHideListener(rx::PublishSubject<rx::Unit> didHide) {
    return [didHide](ui::MessageEvent event) {
        if (event == ui::MessageEvent::didHide) didHide.onNext(rx::Unit{});
    };
}

void CoordinatorBase::logCrossPromotionViewed(const foundation::Error* error) {
    // Null means the report succeeded, and nothing is printed.
    if (!error) return;
    foundation::debugPrint(
        "AppsFlyer crossPromotionViewed Connection is logged! Store will be opened separately - Error - " +
        error->localizedDescription());
}

}  // namespace vevizor
