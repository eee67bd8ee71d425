/*
 * Names and parameters for the backup contents screen and for the prompt that confirms a restore.
 * The two classes report different screen names, so a restore's prompt answers can be told from
 * the taps on the screen itself.
 */
#include "Vevizor_Nimbora/Services/Analytic/BackupContactsPreviewEvent.hpp"

namespace vevizor {

std::string BackupContactsPreviewEvent::name() const {
    switch (case_) {
    case Case::backupRestorationFailed: return "backup_contacts_restore_fail";
    case Case::view: return "backup_contacts_screen_view";
    case Case::back: return "back_tap";
    case Case::backupRestore: return "backup_contacts_restore_tap";
    case Case::backupSuccessfulRestorationModal: return "backup_contacts_restored_modal_view";
    }
    return {};
}

AnalyticsParameters BackupContactsPreviewEvent::parameters() const {
    auto parameters = screenNameParameters("backup_contacts_screen");
    // The failure text is attached to this one case; the other events would only have an empty
    // details_ to send.
    if (case_ == Case::backupRestorationFailed) parameters["error_details"] = details_;
    return parameters;
}

std::string BackupRestoreModalEvent::name() const {
    switch (case_) {
    case Case::backupRestoreModal: return "backup_restore_modal_view";
    case Case::backupRestoreAllowed: return "backup_restore_allowed";
    case Case::backupRestoreDenied: return "backup_restore_denied";
    }
    return {};
}

AnalyticsParameters BackupRestoreModalEvent::parameters() const { return screenNameParameters("backup_restore_modal"); }

}  // namespace vevizor
