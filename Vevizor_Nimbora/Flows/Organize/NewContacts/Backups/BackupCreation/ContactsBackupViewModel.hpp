#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

// The list of backup files: create one, open one, delete one after a confirmation.
class ContactsBackupViewModel final : public BaseViewModel, public ContactsBackupAnalyticsPresentable {
public:
    struct Input {
        rx::AnyObserver<rx::Unit> back;
        rx::AnyObserver<std::string> selectedBackup;
        rx::AnyObserver<rx::Unit> createBackup;
        rx::AnyObserver<rx::Unit> backupCompletionModalWasShown;
        rx::AnyObserver<ContactsBackupContentModel> backupDeletionAction;
        rx::AnyObserver<rx::Unit> backupDeletionConfirmationOnSystemModal;
        rx::AnyObserver<rx::Unit> backupDeletionDenialOnSystemModal;
        rx::AnyObserver<rx::Unit> backDeletionActionWasRevealed;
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
    rx::Observable<rx::Unit> back() const override { return backSubject; }
    rx::Observable<rx::Unit> createBackup() const override { return createBackupSubject; }
    rx::Observable<rx::Unit> selectedBackup() const override;
    rx::Observable<rx::Unit> backupCompletionModalWasShown() const override { return backupCompletionModalWasShownSubject; }
    rx::Observable<rx::Unit> backDeletionActionWasRevealed() const override { return backDeletionActionWasRevealedSubject; }
    rx::Observable<rx::Unit> backDeletionModalAppeared() const override { return backDeletionModalAppearedSubject; }
    rx::Observable<rx::Unit> backupDeletionConfirmationOnSystemModal() const override {
        return backupDeletionConfirmationOnSystemModalSubject;
    }
    rx::Observable<rx::Unit> backupDeletionDenialOnSystemModal() const override {
        return backupDeletionDenialOnSystemModalSubject;
    }

private:
    void bind();

    const rx::PublishSubject<rx::Unit> backSubject;
    const rx::PublishSubject<std::string> selectedBackupSubject;
    const rx::PublishSubject<rx::Unit> createBackupSubject;
    const rx::PublishSubject<rx::Unit> readingBackupsErrorOccurredSubject;
    const rx::BehaviorSubject<std::vector<ContactsBackupContentModel>> backupsSubject{{}};
    const rx::PublishSubject<bool> showBackupLoaderSubject;
    const rx::PublishSubject<rx::Unit> showBackupCompletionModalSubject;
    const rx::PublishSubject<rx::Unit> backupCompletionModalWasShownSubject;
    const rx::PublishSubject<bool> backupProcessIsActiveSubject;
    const rx::PublishSubject<ContactsBackupContentModel> backupDeletionActionSubject;
    const rx::PublishSubject<rx::Unit> showSystemBackupDeletionConfirmingModalSubject;
    const rx::PublishSubject<rx::Unit> backupDeletionConfirmationOnSystemModalSubject;
    const rx::PublishSubject<rx::Unit> backupDeletionDenialOnSystemModalSubject;
    const rx::PublishSubject<rx::Unit> backDeletionActionWasRevealedSubject;
    const rx::PublishSubject<rx::Unit> backDeletionModalAppearedSubject;
    const std::shared_ptr<ContactsManager> contactsManager;
};

}  // namespace vevizor
