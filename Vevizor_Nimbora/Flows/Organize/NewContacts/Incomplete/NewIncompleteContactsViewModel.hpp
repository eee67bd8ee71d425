#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/Color.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/IncompletedContact.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AllContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

class DefaultStorage;

// One row of the incomplete list: what the contact lacks in grey, the rest in the primary colour.
// The owner sets `isSelected` and sends the same value to `input.isSelected`, which the check box shows.
class IncompleteContactCellViewModel final {
public:
    struct Input {
        rx::AnyObserver<bool> isSelected;
    };
    struct Output {
        rx::Observable<bool> isSelected;
        rx::Observable<std::string> title;
        rx::Observable<ui::Color> titleColor;
        rx::Observable<std::optional<std::string>> subtitle;
        rx::Observable<ui::Color> subtitleColor;
    };

    explicit IncompleteContactCellViewModel(IncompletedContact contact);

    const IncompletedContact contact;
    bool isSelected = false;
    // The texts as made (the outputs emit them).
    std::string title;
    std::optional<std::string> subtitle;
    Input input;
    Output output;

private:
    const rx::BehaviorSubject<bool> isSelectedSubject{false};
};

using IncompleteContactRow = std::shared_ptr<IncompleteContactCellViewModel>;
using IncompleteContactsSection = rx::SectionModel<std::string, IncompleteContactRow>;

// The incomplete-contacts screen: ticks, select all, and deletion after a confirmation. A contact
// listed twice (no name and no number) keeps both rows; it is counted and deleted once.
class NewIncompleteContactsViewModel final : public BaseViewModel, public NewIncompleContactsAnalyticsPresentable {
public:
    struct Input {
        ViewModelInput<rx::Unit> back;
        ViewModelInput<bool> selectAll;
        ViewModelInput<int64_t> contactIndexSelection;
        ViewModelInput<rx::Unit> delete_;
    };
    struct Output {
        rx::Observable<rx::Unit> back;
        rx::Observable<std::vector<IncompleteContactsSection>> dataSource;
        rx::Observable<bool> showEmptyState;
        rx::Observable<bool> isDeleteButttonEnabled;
        rx::Observable<std::string> deleteButtonTitle;
        rx::Observable<bool> isSelectionButtonSelected;
        rx::Observable<rx::Unit> deleteCompleted;
    };

    static std::shared_ptr<NewIncompleteContactsViewModel> make(std::shared_ptr<DefaultStorage> storage,
                                                                std::shared_ptr<ContactsManager> contactsManager,
                                                                rx::Observable<std::vector<IncompletedContact>> incompletedContacts);
    NewIncompleteContactsViewModel(std::shared_ptr<DefaultStorage> storage, std::shared_ptr<ContactsManager> contactsManager,
                                   rx::Observable<std::vector<IncompletedContact>> incompletedContacts);

    // The contacts of the ticked rows, each once, in row order.
    static ContactList distinctContacts(const std::vector<IncompleteContactRow>& rows);

    Input input;
    Output output;

    // NewIncompleContactsAnalyticsPresentable
    rx::Observable<rx::Unit> back() const override { return input.back; }
    rx::Observable<bool> selectAll() const override { return input.selectAll; }
    rx::Observable<bool> someItemSelected() const override { return someItemSelectedSubject; }
    rx::Observable<rx::Unit> deleteTap() const override { return input.delete_; }
    rx::Observable<int64_t> selectedCount() const override;

private:
    void bind(rx::Observable<std::vector<IncompletedContact>> incompletedContacts);
    std::vector<IncompleteContactRow> rows() const;
    void setAll(bool selected) const;

    const rx::PublishSubject<bool> someItemSelectedSubject;
    const rx::ReplaySubject<std::vector<IncompleteContactRow>> selectedContactsSubject{1};
    const rx::BehaviorRelay<std::vector<IncompleteContactsSection>> dataSourceSubject{{}};
    const rx::ReplaySubject<bool> isSelectionButtonSelectedSubject{1};
    const rx::PublishSubject<rx::Unit> deleteCompletedSubject;
    const rx::PublishSubject<ContactList> deleteRequestSubject;
    const std::shared_ptr<DefaultStorage> storage;
    const std::shared_ptr<ContactsManager> contactsManager;
};

}  // namespace vevizor
