/*
 * Turns the events of two contacts menus into analytics names and parameters. Each name() settles
 * the view and back cases first and reads the stored option only for the option case, while
 * parameters() returns a fixed screen name whatever the case. Both menus send back_tap, so only
 * the screen name tells their back taps apart.
 */
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsEvent.hpp"

namespace vevizor {

std::string NewOrganizeContactsEvent::name() const {
    switch (case_) {
    case Case::view: return "manual_contacts_screen_view";
    case Case::back: return "back_tap";
    case Case::option: break;
    }
    switch (option_.kind) {
    case NewOrganizeContactsOption::Kind::duplicates: return "duplicates_tap";
    case NewOrganizeContactsOption::Kind::incompleteContacts: return "incomplete_contacts_tap";
    case NewOrganizeContactsOption::Kind::allContacts: return "all_contacts_tap";
    case NewOrganizeContactsOption::Kind::backups: return "backup_tap";
    }
    // Reached only when the kind holds a value outside its enumerators; the name is then empty.
    return {};
}

AnalyticsParameters NewOrganizeContactsEvent::parameters() const {
    return screenNameParameters("manual_contacts_screen");
}

std::string DuplicateContactsEvent::name() const {
    switch (case_) {
    case Case::view: return "duplicates_screen_view";
    case Case::back: return "back_tap";
    case Case::option: break;
    }
    switch (option_.kind) {
    case DuplicateContactsOption::Kind::duplicatedNames: return "duplicated_names_tap";
    case DuplicateContactsOption::Kind::duplicatedNumbers: return "duplicated_numbers_tap";
    case DuplicateContactsOption::Kind::duplicatedEmails: return "duplicated_emails_tap";
    }
    return {};
}

AnalyticsParameters DuplicateContactsEvent::parameters() const { return screenNameParameters("duplicates_screen"); }

}  // namespace vevizor
