#pragma once

#include <cstdint>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/BackupContactsPreviewEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupEvent.hpp"

namespace vevizor {

// The list of address-book backups and its deletion question.
class ContactsBackupAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    // The number of backups listed, each time the list changes (none listed at first).
    virtual rx::Observable<int64_t> backupCount() const = 0;
    virtual rx::Observable<rx::Unit> back() const = 0;
    virtual rx::Observable<rx::Unit> createBackup() const = 0;
    virtual rx::Observable<rx::Unit> selectedBackup() const = 0;
    virtual rx::Observable<rx::Unit> backupCompletionModalWasShown() const = 0;
    // A row's delete action was revealed by a swipe.
    virtual rx::Observable<rx::Unit> backDeletionActionWasRevealed() const = 0;
    // The deletion question appeared after a row's delete action.
    virtual rx::Observable<rx::Unit> backDeletionModalAppeared() const = 0;
    virtual rx::Observable<rx::Unit> backupDeletionConfirmationOnSystemModal() const = 0;
    virtual rx::Observable<rx::Unit> backupDeletionDenialOnSystemModal() const = 0;
};

// One backup's contents and its restore question.
class AllBackupedContactsAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    // Leaving the screen: true after a restore was performed.
    virtual rx::Observable<bool> backWithPerformedRestoration() const = 0;
    virtual rx::Observable<rx::Unit> backupRestoreTapped() const = 0;
    virtual rx::Observable<rx::Unit> showSystemRestoreBackupConfirmingModal() const = 0;
    virtual rx::Observable<rx::Unit> restoreBackupConfirmationOnSystemModal() const = 0;
    virtual rx::Observable<rx::Unit> restoreBackupDenialOnSystemModal() const = 0;
    virtual rx::Observable<rx::Unit> backupRestorationCompletionModalWasShown() const = 0;
    // The details of every failed restore.
    virtual rx::Observable<std::string> backupRestorationFailed() const = 0;
};

}  // namespace vevizor
