/*
 * Pins the analytics name and parameters of each event listed for two contact screens, the full
 * list and the incomplete contacts. Both tests hand a table of event, name and parameters to
 * expectEventTable. The two event types share most of their names, so the screen name in the
 * parameters is what tells such events apart.
 */
#include "Vevizor_Nimbora/Services/Analytic/AllContactsEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

namespace {
// Parameters for the delete events, which report a number beside the screen. A count of 0 is still
// sent, as the delete_(0) row shows.
AnalyticsParameters counted(const char* screen, int64_t count) {
    return {{"screen_name", screen}, {"count", count}};
}
}  // namespace

TEST(AllContactsEventTests, EveryCaseNameAndParameters) {
    using E = AllContactsEvent;
    const auto screen = screenNameParameters("all_contacts_screen");
    // The 13 rows cover 11 different cases, the number passed last: someItemSelected and selectAll
    // take two rows each, since their flag changes the event name. A new case needs its row and a
    // higher number.
    expectEventTable<E>({
        {E::someItemSelected(true), "select_contact_tap", screen},
        {E::someItemSelected(false), "deselect_contact_tap", screen},
        {E::delete_(0), "delete_selected_contacts_tap", counted("all_contacts_screen", 0)},
        {E::selectAll(true), "select_all_tap", screen},
        {E::selectAll(false), "deselect_all_tap", screen},
        {E::deleteAll(40), "delete_selected_all_contacts_modal_tap", counted("all_contacts_screen", 40)},
        {E::deleteCount(2), "delete_selected_contacts_modal_tap", counted("all_contacts_screen", 2)},
        {E::view(), "all_contacts_screen_view", screen},
        {E::back(), "back_tap", screen},
        {E::cancelDelete(), "cancel_modal_tap", screen},
        {E::backupProposalModal(), "backup_contacts_modal_view", screen},
        {E::backupProposalModalCreate(), "create_backup_tap", screen},
        {E::backupProposalModalDiscard(), "create_backup_discard_tap", screen},
    }, 11);
}

TEST(AllContactsEventTests, IncompleteContactsEveryCaseNameAndParameters) {
    using E = NewIncompletedContactsEvent;
    const auto screen = screenNameParameters("incompleted_contacts_screen");
    // Ten rows for eight cases, counted as above; this event type's table has no backup proposal
    // rows.
    expectEventTable<E>({
        {E::someItemSelected(true), "select_contact_tap", screen},
        {E::someItemSelected(false), "deselect_contact_tap", screen},
        {E::delete_(1), "delete_selected_contacts_tap", counted("incompleted_contacts_screen", 1)},
        {E::selectAll(true), "select_all_tap", screen},
        {E::selectAll(false), "deselect_all_tap", screen},
        {E::deleteAll(6), "delete_selected_all_contacts_modal_tap", counted("incompleted_contacts_screen", 6)},
        {E::deleteCount(0), "delete_selected_contacts_modal_tap", counted("incompleted_contacts_screen", 0)},
        {E::view(), "incompleted_contacts_screen_view", screen},
        {E::back(), "back_tap", screen},
        {E::cancelDelete(), "cancel_modal_tap", screen},
    }, 8);
}

}  // namespace vevizor
