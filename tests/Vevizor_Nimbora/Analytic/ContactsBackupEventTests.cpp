/*
 * Checks the events of the backup list and of its delete modal against expected names and
 * parameters, one expectEventTable call for each type.
 */
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(ContactsBackupEventTests, EveryCaseNameAndParameters) {
    using E = ContactsBackupEvent;
    const auto list = screenNameParameters("backup_list_screen");
    // view is the only event here with a quantity, sent as a number. The row for 0 shows that an
    // empty list still reports it, and the expected count stays 7 because both view rows come from
    // one factory.
    expectEventTable<E>({
        {E::view(0), "backup_list_screen_view", {{"screen_name", "backup_list_screen"}, {"quantity", 0}}},
        {E::view(4), "backup_list_screen_view", {{"screen_name", "backup_list_screen"}, {"quantity", 4}}},
        {E::back(), "back_tap", list},
        {E::backCreation(), "backup_list_add_tap", list},
        {E::backupSelected(), "backup_list_tap", list},
        {E::backupCompletionModal(), "backup_list_completed_modal_view", list},
        {E::backupDeletionWasRevealed(), "backup_list_swipe", list},
        {E::backupDeletion(), "backup_list_delete_tap", list},
    }, 7);
}

TEST(ContactsBackupEventTests, DeleteModalEveryCaseNameAndParameters) {
    using E = BackupDeleteModalEvent;
    // The modal reports its own screen name, which keeps its answers separate from the list's
    // backup_list_delete_tap.
    const auto modal = screenNameParameters("backup_delete_modal");
    expectEventTable<E>({
        {E::backupDeletionModal(), "backup_delete_modal_view", modal},
        {E::backupDeletionAllowed(), "backup_delete_allowed", modal},
        {E::backupDeletionDenied(), "backup_delete_denied", modal},
    }, 3);
}

}  // namespace vevizor
