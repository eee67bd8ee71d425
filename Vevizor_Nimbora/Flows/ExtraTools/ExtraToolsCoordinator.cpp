/*
 * Builds the tab's view model and screen, pushes the screen and starts a child flow for each tile
 * that comes through. A tap travels from the table to the view model's toolTap, out again as
 * openTool and into open(), which picks the coordinator by kind. The children share this
 * coordinator's router, so their screens land on the same stack.
 */
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsCoordinator.hpp"

#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsController.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/SecretStorageCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/OtherAppsPromotion.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetCoordinator.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

// Makes a new coordinator on each call and fills in both of its factories, so a caller has only to
// start it.
std::shared_ptr<NewOrganizeContactsCoordinator> makeNewOrganizeContactsCoordinator(std::shared_ptr<Router> router) {
    auto coordinator = std::make_shared<NewOrganizeContactsCoordinator>(std::move(router));
    coordinator->factory = std::make_shared<ModuleFactoryImp>();
    coordinator->coordinatorFactory = std::make_shared<CoordinatorFactory>();
    return coordinator;
}

rx::Observable<rx::Unit> ExtraToolsCoordinator::start() {
    // A manager set before start() wins; the shared one is only the fallback.
    if (!contactsManager) contactsManager = ContactsManagerImp::shared();
    auto viewModel = ExtraToolsViewModel::make(DefaultStorage::shared(), *remoteConfigService, contactsManager);
    auto screen = std::make_shared<ExtraToolsController>(viewModel);
    // Handed to the screen here, so a maker set on the coordinator after start() does not reach
    // it.
    screen->pinEntryMaker = pinEntryMaker ? pinEntryMaker : PinEntryMaker(makePinEntry);
    // Kept weakly: the coordinator does not own its screen, and controller() gives null once that
    // is gone.
    controller_ = screen;
    analyticService->bindExtraToolsAnalytics(*viewModel);
    router->push(screen, true);

    // The subscription lives in this coordinator's disposeBag; a strong pointer in its closure
    // would make a cycle.
    std::weak_ptr<ExtraToolsCoordinator> weak = weakAs<ExtraToolsCoordinator>();
    viewModel->output.openTool
        .flatMap([weak](const ExtraTool& tool) {
            auto self = weak.lock();
            return self ? self->open(tool) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    // The maker's other apps, as the home screen's pill opens them.
    showOtherAppsOnTap(*this, viewModel->output.crossSellingTap);
    // Neither a value nor an end: whoever waits for this flow's result goes on waiting.
    return rx::Observable<rx::Unit>::never();
}

rx::Observable<rx::Unit> ExtraToolsCoordinator::open(const ExtraTool& tool) {
    switch (tool.kind) {
    case ExtraTool::Kind::widgets: {
        return coordinate(std::make_shared<WidgetCoordinator>(router, std::make_shared<CoordinatorFactory>()));
    }
    case ExtraTool::Kind::chargeAnimations: return coordinate(std::make_shared<AnimationsCoordinator>(router));
    case ExtraTool::Kind::secretFolder: return coordinate(std::make_shared<SecretStorageCoordinator>(router));
    case ExtraTool::Kind::manageContacts: return coordinate(makeNewOrganizeContactsCoordinator(router));
    }
    // The switch covers the four kinds, so only a value outside the enum gets here, and it opens
    // nothing.
    return rx::Observable<rx::Unit>::empty();
}

}  // namespace vevizor
