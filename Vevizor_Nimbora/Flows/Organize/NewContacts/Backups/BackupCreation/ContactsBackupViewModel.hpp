#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

// The list of backup files: create one, open one, delete one after a confirmation.
class ContactsBackupViewModel final : public BaseViewModel, public ContactsBackupAnalyticsPresentable {
public:
    struct Input {
        ViewModelInput<rx::Unit> back;
        ViewModelInput<std::string> selectedBackup;
        ViewModelInput<rx::Unit> createBackup;
        ViewModelInput<rx::Unit> backupCompletionModalWasShown;
        ViewModelInput<ContactsBackupContentModel> backupDeletionAction;
        ViewModelInput<rx::Unit> backupDeletionConfirmationOnSystemModal;
        ViewModelInput<rx::Unit> backupDeletionDenialOnSystemModal;
        ViewModelInput<rx::Unit> backDeletionActionWasRevealed;
    };
    struct Output {
        rx::Observable<rx::Unit> back;
        rx::Observable<std::vector<ContactsBackupContentModel>> backups;
        // The picked backup's contacts; a backup that cannot be read shows the error alert instead.
        rx::Observable<ContactList> showBackup;
        rx::Observable<rx::Unit> readingBackupsErrorOccurred;
        rx::Observable<bool> showBackupLoader;
        rx::Observable<rx::Unit> showBackupCompletionModal;
        rx::Observable<bool> backupProcessIsActive;
        rx::Observable<rx::Unit> showSystemBackupDeletionConfirmingModal;
    };

    static std::shared_ptr<ContactsBackupViewModel> make(std::shared_ptr<ContactsManager> contactsManager);
    explicit ContactsBackupViewModel(std::shared_ptr<ContactsManager> contactsManager);

    Input input;
    Output output;

    // ContactsBackupAnalyticsPresentable
    rx::Observable<int64_t> backupCount() const override;
    rx::Observable<rx::Unit> back() const override { return input.back; }
    rx::Observable<rx::Unit> createBackup() const override { return input.createBackup; }
    rx::Observable<rx::Unit> selectedBackup() const override;
    rx::Observable<rx::Unit> backupCompletionModalWasShown() const override { return input.backupCompletionModalWasShown; }
    rx::Observable<rx::Unit> backDeletionActionWasRevealed() const override { return input.backDeletionActionWasRevealed; }
    rx::Observable<rx::Unit> backDeletionModalAppeared() const override { return backDeletionModalAppearedSubject; }
    rx::Observable<rx::Unit> backupDeletionConfirmationOnSystemModal() const override {
        return input.backupDeletionConfirmationOnSystemModal;
    }
    rx::Observable<rx::Unit> backupDeletionDenialOnSystemModal() const override {
        return input.backupDeletionDenialOnSystemModal;
    }

private:
    void bind();
    // The spinner shows while a backup is written or a picked one is read (main thread only).
    void holdLoader();
    void releaseLoader();

    const rx::PublishSubject<rx::Unit> readingBackupsErrorOccurredSubject;
    // The rows as last listed; nothing until the first listing has counted its files.
    const rx::ReplaySubject<std::vector<ContactsBackupContentModel>> backupsSubject{1};
    // A listing asked for: true for the screen's first.
    const rx::PublishSubject<bool> listingRequestsSubject;
    const rx::PublishSubject<bool> showBackupLoaderSubject;
    const rx::PublishSubject<rx::Unit> showBackupCompletionModalSubject;
    const rx::PublishSubject<bool> backupProcessIsActiveSubject;
    const rx::PublishSubject<rx::Unit> showSystemBackupDeletionConfirmingModalSubject;
    const rx::PublishSubject<rx::Unit> backDeletionModalAppearedSubject;
    const std::shared_ptr<ContactsManager> contactsManager;
    const std::shared_ptr<rx::SerialDispatchQueueScheduler> backupReads =
        rx::SerialDispatchQueueScheduler::make("com.contacts.backup_read");
    int loaderHolds_ = 0;
};

}  // namespace vevizor
