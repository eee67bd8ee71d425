#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeErrorInterview.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMergeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

class Storage;

// One row of the merge preview: the contact a group becomes (not stored) and the group's size.
struct MergeContactPreviewModel {
    contacts::Contact contact;
    int64_t duplicatedNumber = 0;
    // The merged contact's phones without repeats, joined by " / ".
    std::string phoneNumbersText() const;
    bool operator==(const MergeContactPreviewModel&) const = default;
};
using MergePreviewSection = rx::SectionModel<std::string, MergeContactPreviewModel>;

// The merge preview of the chosen groups: rows can be taken out; "merge" asks, offers a backup,
// asks the system question, then merges every listed group in one save. A failure of the backup or
// of the merge shows the error, unlocks the screen and leaves the preview ready for another try; once
// the error of a merge is acknowledged, the interview invitation may follow (`interview`).
class MergeContactsPreviewViewModel final : public BaseViewModel, public MergeContactPreviewAnalyticsPresentable {
public:
    struct Input {
        ViewModelInput<bool> backWithPerformedMerge;
        ViewModelInput<int64_t> removePreviewContact;
        ViewModelInput<rx::Unit> merge;
        ViewModelInput<rx::Unit> mergeConfirmationOnSystemModal;
        ViewModelInput<rx::Unit> mergeDeniedOnSystemModal;
        ViewModelInput<contacts::Contact> showSystemContactPreview;
        ViewModelInput<rx::Unit> mergeSystemModalShown;
        ViewModelInput<bool> resultBackupProposalModal;
        ViewModelInput<rx::Unit> backupCompletionModalWasShown;
    };
    struct Output {
        rx::Observable<bool> backWithPerformedMerge;
        rx::Observable<std::vector<MergePreviewSection>> dataSource;
        rx::Observable<int64_t> contactsCount;
        rx::Observable<int64_t> contactsCountAfterMerge;
        rx::Observable<rx::Unit> showMergingLoader;
        rx::Observable<bool> isMergeCompleted;
        MergeContactType mergeContactType;
        rx::Observable<rx::Unit> showSystemMergeConfirmingModal;
        rx::Observable<bool> lockScreenForInteractionDuringProcessingMergeOrBackup;
        rx::Observable<contacts::Contact> showSystemContactPreview;
        rx::Observable<rx::Unit> showBackupProposalModal;
        rx::Observable<rx::Unit> showSuccessfulContactsBackupModal;
        // Always false: every merge covers all listed groups and the preview is left after it.
        rx::Observable<bool> isShouldStayOnPreviewContactsFlowAfterMerge;
        // The interview invitation's address, once the merge error it comes after is acknowledged.
        rx::Observable<foundation::URL> showErrorMergeInterviewModal;
    };

    // The builder's initialiser: `storage` counts the merge errors the interview invitation comes
    // after, whose remote values are the shared remote configuration's.
    static std::shared_ptr<MergeContactsPreviewViewModel> make(std::vector<ContactList> groups, MergeContactType type,
                                                               std::shared_ptr<ContactsManager> contactsManager,
                                                               std::shared_ptr<Storage> storage);
    // Without `interview` no invitation follows a merge error.
    static std::shared_ptr<MergeContactsPreviewViewModel> make(std::vector<ContactList> groups, MergeContactType type,
                                                               std::shared_ptr<ContactsManager> contactsManager,
                                                               std::optional<MergeErrorInterview> interview = std::nullopt);
    MergeContactsPreviewViewModel(std::vector<ContactList> groups, MergeContactType type,
                                  std::shared_ptr<ContactsManager> contactsManager,
                                  std::optional<MergeErrorInterview> interview = std::nullopt);

    Input input;
    Output output;
    const MergeContactType type;
    // The screen name error alerts report.
    static constexpr const char* screenName = "merge_contacts_screen";

    // MergeContactPreviewAnalyticsPresentable
    MergeContactType mergeType() const override { return type; }
    rx::Observable<bool> backWithPerformedMerge() const override { return input.backWithPerformedMerge; }
    rx::Observable<rx::Unit> removePreviewContact() const override { return removePreviewContactAnalyticsSubject; }
    rx::Observable<rx::Unit> showSystemContactPreview() const override;
    rx::Observable<rx::Unit> mergeTap() const override { return mergeTapSubject; }
    rx::Observable<int64_t> contactsCountAfterMerge() const override { return contactsCountAfterMergeSubject; }
    rx::Observable<int64_t> mergeSelected() const override { return mergeSelectedSubject; }
    rx::Observable<rx::Unit> mergeSystemModalShown() const override { return input.mergeSystemModalShown; }
    rx::Observable<rx::Unit> mergeConfirmationOnSystemModal() const override { return input.mergeConfirmationOnSystemModal; }
    rx::Observable<rx::Unit> mergeDeniedOnSystemModal() const override { return input.mergeDeniedOnSystemModal; }
    rx::Observable<rx::Unit> showBackupProposalModal() const override { return showBackupProposalModalSubject; }
    rx::Observable<bool> resultBackupProposalModal() const override { return input.resultBackupProposalModal; }

private:
    void bind();
    void lock(bool locked) const { lockSubject.onNext(locked); }
    void removeRow(int64_t index);
    // The confirmation steps of one chosen merge action, ending in the groups to merge.
    rx::Observable<std::vector<ContactList>> confirmation(int64_t count);
    // `mergeError`: the merge itself failed (not the backup before it).
    void failed(std::exception_ptr error, bool mergeError);

    std::vector<ContactList> setsOfContactsForMergePreview;
    int64_t contactsTotal = 0;
    const std::shared_ptr<ContactsManager> contactsManager;
    const std::optional<MergeErrorInterview> interview;
    // The invitation waiting for its error alert to be acknowledged.
    std::optional<foundation::URL> pendingInterview;

    const rx::PublishSubject<rx::Unit> removePreviewContactAnalyticsSubject;
    const rx::BehaviorSubject<std::vector<MergePreviewSection>> dataSourceSubject{{}};
    const rx::BehaviorSubject<int64_t> contactsCountSubject{0};
    const rx::BehaviorSubject<int64_t> contactsCountAfterMergeSubject{0};
    const rx::PublishSubject<std::vector<ContactList>> mergeContactsSubject;
    const rx::PublishSubject<rx::Unit> showMergingLoaderSubject;
    const rx::PublishSubject<bool> isMergeCompletedSubject;
    const rx::PublishSubject<rx::Unit> showSystemMergeConfirmingModalSubject;
    const rx::PublishSubject<bool> lockSubject;
    const rx::PublishSubject<rx::Unit> mergeTapSubject;
    const rx::PublishSubject<int64_t> mergeSelectedSubject;
    const rx::PublishSubject<rx::Unit> showBackupProposalModalSubject;
    const rx::PublishSubject<rx::Unit> showSuccessfulContactsBackupModalSubject;
    const rx::BehaviorSubject<bool> isShouldStayOnPreviewContactsFlowAfterMergeSubject{false};
    const rx::PublishSubject<foundation::URL> showErrorMergeInterviewModalSubject;
};

}  // namespace vevizor
