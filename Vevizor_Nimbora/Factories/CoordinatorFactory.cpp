#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"

#include "Platform/UI/Color.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"

namespace vevizor {

std::shared_ptr<ui::NavigationController> CoordinatorFactory::navigationController(
    std::shared_ptr<ui::NavigationController> controller) const {
    if (!controller) {
        controller = ui::NavigationController::make();
        if (auto background = ui::Color::named("backgroundPageBackground"))
            controller->view()->setBackgroundColor(*background);
        controller->definesPresentationContext = true;
        controller->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
    }
    controller->navigationBar()->setTintColor(ui::Color::whiteColor());
    return controller;
}

std::shared_ptr<Router> CoordinatorFactory::router(std::shared_ptr<ui::NavigationController> controller) const {
    return RouterImp::make(navigationController(std::move(controller)));
}

}  // namespace vevizor
