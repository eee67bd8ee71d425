/*
 * Declares the events of the backup list and of the modal that confirms a deletion. Both are small
 * values holding a case, which name() and parameters() later translate; the list event also holds
 * a number used by its view case.
 */
#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// Each case needs a text in name(), which returns an empty string for one it does not list.
enum class ContactsBackupEventCase {
    view, back, backCreation, backupSelected, backupCompletionModal, backupDeletionWasRevealed, backupDeletion
};

// The list of address-book backups.
class ContactsBackupEvent final : public CaseEvent<ContactsBackupEventCase> {
public:
    // `quantity`: the number of backups listed when the screen is shown.
    static ContactsBackupEvent view(int64_t quantity) { return {Case::view, quantity}; }
    static ContactsBackupEvent back() { return {Case::back}; }
    static ContactsBackupEvent backCreation() { return {Case::backCreation}; }
    static ContactsBackupEvent backupSelected() { return {Case::backupSelected}; }
    static ContactsBackupEvent backupCompletionModal() { return {Case::backupCompletionModal}; }
    static ContactsBackupEvent backupDeletionWasRevealed() { return {Case::backupDeletionWasRevealed}; }
    static ContactsBackupEvent backupDeletion() { return {Case::backupDeletion}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Left implicit because the factories return braced lists; the default quantity serves the
    // cases that report none.
    ContactsBackupEvent(Case c, int64_t quantity = 0) : CaseEvent(c), quantity_(quantity) {}
    int64_t quantity_;
};

enum class BackupDeleteModalEventCase { backupDeletionModal, backupDeletionAllowed, backupDeletionDenied };

// The modal that confirms deleting a backup.
class BackupDeleteModalEvent final : public CaseEvent<BackupDeleteModalEventCase> {
public:
    // Explicit, so the factories below must name the type instead of returning a bare braced case.
    // It is also public, unlike the constructor of ContactsBackupEvent.
    explicit BackupDeleteModalEvent(Case c) : CaseEvent(c) {}
    static BackupDeleteModalEvent backupDeletionModal() { return BackupDeleteModalEvent(Case::backupDeletionModal); }
    static BackupDeleteModalEvent backupDeletionAllowed() { return BackupDeleteModalEvent(Case::backupDeletionAllowed); }
    static BackupDeleteModalEvent backupDeletionDenied() { return BackupDeleteModalEvent(Case::backupDeletionDenied); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;
};

}  // namespace vevizor
