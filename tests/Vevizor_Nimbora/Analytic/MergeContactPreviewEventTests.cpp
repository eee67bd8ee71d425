/*
 * Checks the events of the merge preview, from opening it through the merge prompts to the backup
 * proposal. The contact type passed to a factory never alters the event name; it only selects the
 * screen name sent with it. The table holds one row for each case and spreads the three types over
 * them, so a single case is not tried with every type.
 */
#include "Vevizor_Nimbora/Services/Analytic/MergeContactPreviewEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(MergeContactPreviewEventTests, EveryCaseNameAndParameters) {
    using E = MergeContactPreviewEvent;
    using T = MergeContactType;
    const auto names = screenNameParameters("duplicated_names");
    const auto numbers = screenNameParameters("duplicated_numbers");
    // The combined phoneEmail type reports the emails screen, not the numbers one.
    const auto emails = screenNameParameters("duplicated_emails");
    // Taking int64_t makes the expected count an integer value, so a count sent as text would not
    // match.
    const auto counted = [](const char* screen, int64_t count) {
        return AnalyticsParameters{{"screen_name", screen}, {"count", count}};
    };
    // The three merge events with a count send it beside the screen, and a count of 0 is sent
    // rather than dropped.
    expectEventTable<E>({
        {E::view(T::name), "merge_contacts_review_screen_view", names},
        {E::back(T::phone), "merged_contacts_back_tap", numbers},
        {E::contactClose(T::phoneEmail), "merged_contact_close_tap", emails},
        {E::contactTap(T::name), "merged_contact_tap", names},
        {E::merge(3, T::phoneEmail), "merge_contacts_review_next_tap", counted("duplicated_emails", 3)},
        {E::mergeModal(T::phone), "merge_selected_contacts_modal_view", numbers},
        {E::mergeSelectedContacts(0, T::name), "merge_selected_contacts_modal_tap", counted("duplicated_names", 0)},
        {E::mergeSelectedAllContacts(12, T::phone), "merge_selected_all_contacts_modal_tap",
         counted("duplicated_numbers", 12)},
        {E::mergeCancel(T::phoneEmail), "cancel_modal_tap", emails},
        {E::mergeSystemModal(T::name), "merge_contacts_modal_view", names},
        {E::mergeSystemModalDenied(T::phone), "merge_contacts_denied", numbers},
        {E::mergeSystemModalAllowed(T::phoneEmail), "merge_contacts_allowed", emails},
        {E::backupProposalModal(T::name), "backup_contacts_modal_view", names},
        {E::backupProposalModalCreate(T::phone), "create_backup_tap", numbers},
        {E::backupProposalModalDiscard(T::phoneEmail), "create_backup_discard_tap", emails},
    }, 15);
}

}  // namespace vevizor
