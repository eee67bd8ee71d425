#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/NewContactCellViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AllContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

// Every contact by the first letter of the given name, or the ones whose name matches the search;
// ticks, select all over what is shown, and deletion after a confirmation, offering a backup of the
// whole book first until one was made during the visit.
class AllContactsViewModel final : public BaseViewModel, public AllContactsAnalyticsPresentable, public Searchable {
public:
    struct Input {
        ViewModelInput<rx::Unit> back;
        ViewModelInput<bool> selectAll;
        ViewModelInput<NewContactRow> contactSelection;
        ViewModelInput<rx::Unit> delete_;
        ViewModelInput<bool> resultBackupProposalModal;
        ViewModelInput<rx::Unit> backupCompletionModalWasShown;
        // A tap on the row itself: the contact's card.
        ViewModelInput<NewContactRow> contactTap;
    };
    struct Output {
        rx::Observable<rx::Unit> back;
        rx::Observable<std::vector<NewContactsSection>> dataSource;
        rx::Observable<bool> showEmptyState;
        rx::Observable<bool> isDeleteButttonEnabled;
        rx::Observable<std::string> deleteButtonTitle;
        rx::Observable<bool> isSelectionButtonSelected;
        rx::Observable<std::string> searchValue;
        rx::Observable<rx::Unit> deleteCompleted;
        rx::Observable<rx::Unit> showBackupProposalModal;
        rx::Observable<rx::Unit> showSuccessfulContactsBackupModal;
        rx::Observable<bool> lockScreenForInteractionDuringProcessingBackup;
        rx::Observable<contacts::Contact> showSystemContactPreview;
    };

    static std::shared_ptr<AllContactsViewModel> make(std::shared_ptr<ContactsManager> contactsManager, rx::Observable<ContactList> contacts);
    explicit AllContactsViewModel(std::shared_ptr<ContactsManager> contactsManager);

    // Empty search: sections by given name. Otherwise one section "": names starting with the text,
    // then names containing it, case aside.
    static std::vector<NewContactsSection> sections(const std::vector<NewContactRow>& rows, const std::string& search);

    Input input;
    Output output;

    // Searchable
    rx::BehaviorRelay<std::string> searchValue() const override { return searchValueSubject; }
    // AllContactsAnalyticsPresentable
    rx::Observable<rx::Unit> back() const override { return input.back; }
    rx::Observable<bool> selectAll() const override { return input.selectAll; }
    rx::Observable<bool> someItemSelected() const override { return someItemSelectedSubject; }
    rx::Observable<rx::Unit> deleteTap() const override { return input.delete_; }
    rx::Observable<int64_t> selectedCount() const override;
    rx::Observable<int64_t> deleteContactsModalTap() const override { return deleteContactsModalTapAnalyticSubject; }
    rx::Observable<rx::Unit> showBackupProposalModal() const override { return showBackupProposalModalSubject; }
    rx::Observable<bool> resultBackupProposalModal() const override { return input.resultBackupProposalModal; }

private:
    void bind(rx::Observable<ContactList> contacts);
    // Runs the backup proposal (and the backup) before a deletion; emits once to go on, nothing when
    // the backup failed.
    rx::Observable<rx::Unit> proposeBackup(int64_t count);
    void publishSelection() const;
    bool everyShownRowSelected() const;

    const rx::PublishSubject<bool> someItemSelectedSubject;
    const rx::ReplaySubject<std::vector<NewContactRow>> selectedContactsSubject{1};
    const rx::BehaviorRelay<std::vector<NewContactRow>> flatDataSourceSubject{{}};
    const rx::ReplaySubject<std::vector<NewContactsSection>> filteredDataSourceSubject{1};
    const rx::ReplaySubject<bool> isSelectionButtonSelectedSubject{1};
    const rx::BehaviorRelay<std::string> searchValueSubject{std::string()};
    const rx::PublishSubject<rx::Unit> deleteCompletedSubject;
    const rx::PublishSubject<rx::Unit> showBackupProposalModalSubject;
    const rx::PublishSubject<rx::Unit> showSuccessfulContactsBackupModalSubject;
    const rx::PublishSubject<bool> lockScreenForInteractionDuringProcessingBackupSubject;
    const rx::PublishSubject<int64_t> deleteContactsModalTapAnalyticSubject;
    const std::shared_ptr<ContactsManager> contactsManager;
    std::vector<NewContactsSection> shownSections;
    bool wasBackupMade = false;
};

}  // namespace vevizor
