#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraTool.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"

namespace vevizor {

class ContactsManager;
class ExtraToolsController;
class NewOrganizeContactsCoordinator;

// The contacts organiser over `router`, unstarted; the home tab opens it the same way.
std::shared_ptr<NewOrganizeContactsCoordinator> makeNewOrganizeContactsCoordinator(std::shared_ptr<Router> router);

// The extra-tools tab: its screen is the tab's root, and every tile starts its feature's flow on the
// tab's own stack. It never ends; it lives as long as the tab bar.
class ExtraToolsCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    explicit ExtraToolsCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}

    rx::Observable<rx::Unit> start() override;

    // The address book the contacts tile counts; none while the build has none.
    std::shared_ptr<ContactsManager> contactsManager;
    // The PIN screen the vault's tile shows when a PIN is set.
    PinEntryMaker pinEntryMaker;

    // The tab's screen once started.
    std::shared_ptr<ExtraToolsController> controller() const { return controller_.lock(); }

private:
    rx::Observable<rx::Unit> open(const ExtraTool& tool);
    std::weak_ptr<ExtraToolsController> controller_;
};

}  // namespace vevizor
