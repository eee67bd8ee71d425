/*
 * Checks the events of the contact merging list: selecting at three levels, opening a contact and
 * starting a merge. As in the preview, the contact type decides the screen name and leaves the
 * event name alone.
 */
#include "Vevizor_Nimbora/Services/Analytic/MergeContactsEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(MergeContactsEventTests, EveryCaseNameAndParameters) {
    using E = MergeContactsEvent;
    using T = MergeContactType;
    const auto names = screenNameParameters("duplicated_names");
    const auto numbers = screenNameParameters("duplicated_numbers");
    const auto emails = screenNameParameters("duplicated_emails");
    // Ten cases in eleven rows, since merge appears twice to try a zero and a positive count. The
    // grand, section and contact selections differ by name only, so swapping two names would be
    // caught here and not by the count.
    expectEventTable<E>({
        {E::view(T::name), "merge_contacts_screen_view", names},
        {E::back(T::phone), "back_tap", numbers},
        {E::grandSelect(T::phoneEmail), "grand_select_all_tap", emails},
        {E::grandDeselect(T::name), "grand_deselect_all_tap", names},
        {E::sectionSelect(T::phone), "select_all_tap", numbers},
        {E::sectionDeselect(T::phoneEmail), "deselect_all_tap", emails},
        {E::contactSelect(T::name), "select_contact_tap", names},
        {E::contactDeselect(T::phone), "deselect_contact_tap", numbers},
        {E::contactTap(T::phoneEmail), "contact_tap", emails},
        // The count is a number, not text, and 0 is still sent.
        {E::merge(0, T::phone), "merge_selected_contacts_tap",
         {{"screen_name", "duplicated_numbers"}, {"count", int64_t{0}}}},
        {E::merge(7, T::name), "merge_selected_contacts_tap", {{"screen_name", "duplicated_names"}, {"count", 7}}},
    }, 10);
}

}  // namespace vevizor
