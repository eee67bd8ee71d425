#pragma once

// Stand-ins for the flows the extra-tools tab opens whose features this build does not have yet
// (charging animations). Each pushes the honest "not
// available yet" screen and ends when that screen goes. Delete each once its feature lands.

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace ui {
class MessagePresenter;
}

namespace vevizor {

// Pushes the feature's "not available yet" screen on the router; the result comes when it is gone.
class TemporaryFeatureCoordinator : public NewBaseCoordinator<rx::Unit> {
public:
    TemporaryFeatureCoordinator(std::shared_ptr<Router> router, std::string feature);
    rx::Observable<rx::Unit> start() override;
    const std::string feature;
};

class AnimationsCoordinator final : public TemporaryFeatureCoordinator {
public:
    explicit AnimationsCoordinator(std::shared_ptr<Router> router)
        : TemporaryFeatureCoordinator(std::move(router), "Charge animations") {}
};

}  // namespace vevizor
