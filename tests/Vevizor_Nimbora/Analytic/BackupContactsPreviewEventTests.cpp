/*
 * Verifies the events of the contacts backup preview and of its restore modal, comparing names and
 * parameters through expectEventTable and then checking that the modal's events work as keys of a
 * hash set.
 */
#include "Vevizor_Nimbora/Services/Analytic/BackupContactsPreviewEvent.hpp"

#include <unordered_set>

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(BackupContactsPreviewEventTests, EveryCaseNameAndParameters) {
    using E = BackupContactsPreviewEvent;
    const auto screen = screenNameParameters("backup_contacts_screen");
    // Only the failure event has a second parameter, error_details. The empty message has its own
    // row because the key must stay present even without text.
    expectEventTable<E>({
        {E::backupRestorationFailed("Access denied"), "backup_contacts_restore_fail",
         {{"screen_name", "backup_contacts_screen"}, {"error_details", "Access denied"}}},
        {E::backupRestorationFailed(""), "backup_contacts_restore_fail",
         {{"screen_name", "backup_contacts_screen"}, {"error_details", ""}}},
        {E::view(), "backup_contacts_screen_view", screen},
        {E::back(), "back_tap", screen},
        {E::backupRestore(), "backup_contacts_restore_tap", screen},
        {E::backupSuccessfulRestorationModal(), "backup_contacts_restored_modal_view", screen},
    }, 5);
}

TEST(BackupContactsPreviewEventTests, RestoreModalEveryCaseNameAndParameters) {
    using E = BackupRestoreModalEvent;
    const auto modal = screenNameParameters("backup_restore_modal");
    expectEventTable<E>({
        {E::backupRestoreModal(), "backup_restore_modal_view", modal},
        {E::backupRestoreAllowed(), "backup_restore_allowed", modal},
        {E::backupRestoreDenied(), "backup_restore_denied", modal},
    }, 3);
    // Two equal events must collapse into one entry, so three inserted values leave two. That
    // holds only while the event's hash agrees with its equality.
    const std::unordered_set<E> seen = {E::backupRestoreAllowed(), E::backupRestoreAllowed(), E::backupRestoreDenied()};
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace vevizor
