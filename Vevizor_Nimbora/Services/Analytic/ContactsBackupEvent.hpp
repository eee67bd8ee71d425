#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The list of address-book backups.
class ContactsBackupEvent final : public AnalyticsEvent {
public:
    enum class Case {
        view, back, backCreation, backupSelected, backupCompletionModal, backupDeletionWasRevealed, backupDeletion
    };

    // `quantity`: the number of backups listed when the screen is shown.
    static ContactsBackupEvent view(int64_t quantity) { return {Case::view, quantity}; }
    static ContactsBackupEvent back() { return {Case::back}; }
    static ContactsBackupEvent backCreation() { return {Case::backCreation}; }
    static ContactsBackupEvent backupSelected() { return {Case::backupSelected}; }
    static ContactsBackupEvent backupCompletionModal() { return {Case::backupCompletionModal}; }
    static ContactsBackupEvent backupDeletionWasRevealed() { return {Case::backupDeletionWasRevealed}; }
    static ContactsBackupEvent backupDeletion() { return {Case::backupDeletion}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    ContactsBackupEvent(Case c, int64_t quantity = 0) : case_(c), quantity_(quantity) {}
    Case case_;
    int64_t quantity_;
};

// The modal that confirms deleting a backup.
class BackupDeleteModalEvent final : public AnalyticsEvent {
public:
    enum class Case { backupDeletionModal, backupDeletionAllowed, backupDeletionDenied };

    explicit BackupDeleteModalEvent(Case c) : case_(c) {}
    static BackupDeleteModalEvent backupDeletionModal() { return BackupDeleteModalEvent(Case::backupDeletionModal); }
    static BackupDeleteModalEvent backupDeletionAllowed() { return BackupDeleteModalEvent(Case::backupDeletionAllowed); }
    static BackupDeleteModalEvent backupDeletionDenied() { return BackupDeleteModalEvent(Case::backupDeletionDenied); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    Case case_;
};

}  // namespace vevizor
