#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraTool.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolAnalyticPresentable.hpp"

namespace vevizor {

class ContactsManager;
class RemoteConfigServiceProtocol;
class Storage;

// The tiles of the extra-tools tab and the taps on them. The contacts tile is there only in the
// contacts-moving groups of the contacts test, with a count that follows the address book.
class ExtraToolsViewModel final : public BaseViewModel, public ExtraToolAnalyticPresentable {
public:
    struct Input {
        ViewModelInput<ExtraTool> toolTap;
        ViewModelInput<Constants::TabName> crossSellingTap;
    };
    struct Output {
        rx::Observable<ExtraTool> openTool;
        rx::Observable<Constants::TabName> crossSellingTap;
        // On main; an empty list should the source ever fail.
        rx::Driver<std::vector<ExtraTool>> dataSource;
    };

    // `contacts` may be none while the build has no address book: the tile then counts nobody.
    static std::shared_ptr<ExtraToolsViewModel> make(std::shared_ptr<Storage> storage,
                                                     const RemoteConfigServiceProtocol& remoteConfig,
                                                     std::shared_ptr<ContactsManager> contacts);

    const rx::ReplayRelay<std::vector<ExtraTool>> dataSourceSubject{1};
    const std::shared_ptr<Storage> storage;
    const std::shared_ptr<ContactsManager> contactsManager;
    Input input;
    Output output;

    rx::Observable<std::shared_ptr<const AnalyticsEvent>> openToolEvents() const override;

    ExtraToolsViewModel(std::shared_ptr<Storage> storage, std::shared_ptr<ContactsManager> contacts);
};

}  // namespace vevizor
