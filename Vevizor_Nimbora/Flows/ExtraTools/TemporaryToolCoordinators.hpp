#pragma once

// Stand-ins for the flows the extra-tools tab opens whose features this build does not have yet
// (widgets). Each pushes the honest "not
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

class WidgetCoordinator final : public TemporaryFeatureCoordinator {
public:
    explicit WidgetCoordinator(std::shared_ptr<Router> router) : TemporaryFeatureCoordinator(std::move(router), "Widgets") {}
    std::shared_ptr<ui::MessagePresenter> messagePresenter;
};

}  // namespace vevizor
