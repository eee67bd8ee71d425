/*
 * Supplies the logged names and parameters for the backup list and for its deletion modal. The two
 * event types report different screens, which separates the delete tap on the list from the modal
 * that it opens.
 */
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupEvent.hpp"

namespace vevizor {

std::string ContactsBackupEvent::name() const {
    switch (case_) {
    case Case::view: return "backup_list_screen_view";
    case Case::back: return "back_tap";
    case Case::backCreation: return "backup_list_add_tap";
    case Case::backupSelected: return "backup_list_tap";
    case Case::backupCompletionModal: return "backup_list_completed_modal_view";
    case Case::backupDeletionWasRevealed: return "backup_list_swipe";
    case Case::backupDeletion: return "backup_list_delete_tap";
    }
    return {};
}

AnalyticsParameters ContactsBackupEvent::parameters() const {
    auto parameters = screenNameParameters("backup_list_screen");
    // Added for view only, because the other cases hold just the default 0. An empty list is still
    // reported, as quantity 0.
    if (case_ == Case::view) parameters["quantity"] = quantity_;
    return parameters;
}

std::string BackupDeleteModalEvent::name() const {
    switch (case_) {
    case Case::backupDeletionModal: return "backup_delete_modal_view";
    case Case::backupDeletionAllowed: return "backup_delete_allowed";
    case Case::backupDeletionDenied: return "backup_delete_denied";
    }
    return {};
}

// No case of the modal carries extra data, so all three report the screen alone.
AnalyticsParameters BackupDeleteModalEvent::parameters() const { return screenNameParameters("backup_delete_modal"); }

}  // namespace vevizor
