/*
 * Checks the events of two contact menus, the organizing one and its duplicates submenu. In both,
 * one option case covers several kinds and takes its event name from the kind. The case count of 3
 * therefore stays the same if a kind has no row, and a new kind needs its own row by hand.
 */
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(NewOrganizeContactsEventTests, EveryCaseNameAndParameters) {
    using E = NewOrganizeContactsEvent;
    using K = NewOrganizeContactsOption::Kind;
    const auto menu = screenNameParameters("manual_contacts_screen");
    // The counts of the options are never sent.
    expectEventTable<E>({
        {E::option({K::duplicates, 3}), "duplicates_tap", menu},
        {E::option({K::incompleteContacts, 1}), "incomplete_contacts_tap", menu},
        {E::option({K::allContacts, 120}), "all_contacts_tap", menu},
        {E::option({K::backups, 5}), "backup_tap", menu},
        {E::view(), "manual_contacts_screen_view", menu},
        {E::back(), "back_tap", menu},
    }, 3);
}

// Same shape as the menu above, with its own screen name. The option with a count of 0 still
// yields its normal tap, and the shared back_tap is told apart by the screen alone.
TEST(NewOrganizeContactsEventTests, DuplicatesMenuEveryCaseNameAndParameters) {
    using E = DuplicateContactsEvent;
    using K = DuplicateContactsOption::Kind;
    const auto menu = screenNameParameters("duplicates_screen");
    expectEventTable<E>({
        {E::option({K::duplicatedNames, 2}), "duplicated_names_tap", menu},
        {E::option({K::duplicatedNumbers, 0}), "duplicated_numbers_tap", menu},
        {E::option({K::duplicatedEmails, 9}), "duplicated_emails_tap", menu},
        {E::view(), "duplicates_screen_view", menu},
        {E::back(), "back_tap", menu},
    }, 3);
}

}  // namespace vevizor
