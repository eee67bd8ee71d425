/*
 * Decides which tiles the tab shows and passes taps on unchanged. The contacts test is read once,
 * in make(), so the set of tiles is settled for the life of the model and only the contacts count
 * moves. Lists go through a replaying relay, which lets the table subscribe after make() has
 * filled it.
 */
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsViewModel.hpp"

#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"

namespace vevizor {

ExtraToolsViewModel::ExtraToolsViewModel(std::shared_ptr<Storage> storage, std::shared_ptr<ContactsManager> contacts)
    : storage(std::move(storage)), contactsManager(std::move(contacts)) {
    output = {input.toolTap, input.crossSellingTap,
              dataSourceSubject.asObservable().asDriver(std::vector<ExtraTool>{})};
}

std::shared_ptr<ExtraToolsViewModel> ExtraToolsViewModel::make(std::shared_ptr<Storage> storage,
                                                               const RemoteConfigServiceProtocol& remoteConfig,
                                                               std::shared_ptr<ContactsManager> contacts) {
    auto model = std::make_shared<ExtraToolsViewModel>(std::move(storage), std::move(contacts));
    const std::vector<ExtraTool> fixed{ExtraTool::widgets(), ExtraTool::chargeAnimations(), ExtraTool::secretFolder()};
    if (!remoteConfig.testValue<hide_contacts_2_4_6>().shouldMoveManageContacts) {
        model->dataSourceSubject.accept(fixed);
        return model;
    }
    // Without a manager a single 0 stands in, so the contacts tile still appears.
    auto counts = model->contactsManager ? model->contactsManager->contactsCount() : rx::Observable<int64_t>::just(0);
    // The closure takes the relay and not the model, whose own disposeBag holds the subscription.
    auto relay = model->dataSourceSubject;
    counts
        .map([fixed](const int64_t& count) {
            // A fresh copy for each count: 10 and then 12 give four tiles both times, not four and
            // then five.
            auto tools = fixed;
            tools.push_back(ExtraTool::manageContacts(count));
            return tools;
        })
        .subscribe([relay](const std::vector<ExtraTool>& tools) { relay.accept(tools); })
        .disposed(model->disposeBag);
    return model;
}

// Leaves the vault out because the controller logs that tap itself, before the PIN; its tile
// reaches toolTap only after the gate and would be logged twice.
rx::Observable<std::shared_ptr<const AnalyticsEvent>> ExtraToolsViewModel::openToolEvents() const {
    return input.toolTap.asObservable()
        .filter([](const ExtraTool& tool) { return tool.kind != ExtraTool::Kind::secretFolder; })
        .map([](const ExtraTool& tool) -> std::shared_ptr<const AnalyticsEvent> {
            return std::make_shared<ExtraToolMainEvent>(tool.tapEvent());
        });
}

}  // namespace vevizor
