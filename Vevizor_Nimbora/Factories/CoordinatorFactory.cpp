/*
 * Assembles the coordinators of the tab flows with what they need to run. Each make method first
 * creates a fresh navigation controller, wraps it in a router, and hands that router to the new
 * coordinator. The pair it returns holds the coordinator and the same router, so the caller can
 * start the flow and show its stack. Nothing is kept here, which is why a coordinator can be given
 * a new factory of its own instead of sharing this one.
 */
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"

#include "Platform/UI/Color.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarCoordinator.hpp"

namespace vevizor {

namespace {
// A tab flow's stack, whose view has the theme's page colour. The colour is given when the view loads
// with its stack: loading it before the stack has a screen lays the bar out empty, out of any window.
class PageNavigationController final : public ui::NavigationController {
public:
    PageNavigationController() : ui::NavigationController(nullptr) {}
    void viewDidLoad() override {
        ui::NavigationController::viewDidLoad();
        // The colour is looked up once, with the theme current at loading; a later theme change
        // does not repaint this view.
        view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    }
};
}  // namespace

std::shared_ptr<ui::NavigationController> CoordinatorFactory::navigationController(
    std::shared_ptr<ui::NavigationController> controller) const {
    // A controller passed in keeps its own presentation settings; only the tint below is changed
    // on it.
    if (!controller) {
        controller = std::make_shared<PageNavigationController>();
        controller->definesPresentationContext = true;
        controller->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
    }
    controller->navigationBar()->setTintColor(ui::Color::whiteColor());
    return controller;
}

std::shared_ptr<Router> CoordinatorFactory::router(std::shared_ptr<ui::NavigationController> controller) const {
    return RouterImp::make(navigationController(std::move(controller)));
}

namespace {
// C must be constructible from a router alone and have a coordinatorFactory member. That member is
// set after construction, so C's constructor cannot rely on it.
template <class C>
CoordinatorFactory::Made<C> withOwnFactory(std::shared_ptr<Router> router) {
    auto coordinator = std::make_shared<C>(router);
    coordinator->coordinatorFactory = std::make_shared<CoordinatorFactory>();
    return {coordinator, router};
}
}  // namespace

CoordinatorFactory::Made<MainCoordinator> CoordinatorFactory::makeMainCoordinator(LaunchMode launchMode) const {
    auto flowRouter = router();
    // This coordinator takes its module and coordinator factories through the constructor, so they
    // are available from the start.
    auto coordinator = std::make_shared<MainCoordinator>(launchMode, flowRouter, std::make_shared<ModuleFactoryImp>(),
                                                         std::make_shared<CoordinatorFactory>());
    return {coordinator, flowRouter};
}

CoordinatorFactory::Made<EmailVevizorCoordinator> CoordinatorFactory::makeEmailVevizorCoordinator() const {
    auto flowRouter = router();
    // No coordinator factory is handed over here, unlike in the other flows.
    return {std::make_shared<EmailVevizorCoordinator>(flowRouter), flowRouter};
}

CoordinatorFactory::Made<SwipeCalendarCoordinator> CoordinatorFactory::makeSwipeCalendarCoordinator() const {
    return withOwnFactory<SwipeCalendarCoordinator>(router());
}

CoordinatorFactory::Made<ExtraToolsCoordinator> CoordinatorFactory::makeExtraToolsCoordinator() const {
    return withOwnFactory<ExtraToolsCoordinator>(router());
}

CoordinatorFactory::Made<SettingsCoordinator> CoordinatorFactory::makeSettingsCoordinator() const {
    return withOwnFactory<SettingsCoordinator>(router());
}

}  // namespace vevizor
