/*
 * Pushes a screen that names the unavailable feature and takes that screen's deallocation as the
 * end of the flow. However the user leaves it, the result comes once nothing holds the screen any
 * more.
 */
#include "Vevizor_Nimbora/Flows/ExtraTools/TemporaryToolCoordinators.hpp"

#include "Platform/Rx/Deallocated.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Unavailable/FeatureUnavailableController.hpp"

namespace vevizor {

TemporaryFeatureCoordinator::TemporaryFeatureCoordinator(std::shared_ptr<Router> router, std::string feature)
    : NewBaseCoordinator(std::move(router)), feature(std::move(feature)) {}

rx::Observable<rx::Unit> TemporaryFeatureCoordinator::start() {
    auto screen = std::make_shared<FeatureUnavailableController>(feature);
    router->push(screen);
    return rx::deallocated(*screen);
}

}  // namespace vevizor
