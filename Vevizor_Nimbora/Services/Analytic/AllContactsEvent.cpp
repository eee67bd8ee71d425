/*
 * Maps the events of both contact lists to their analytics names and parameters through one pair
 * of helpers. The incomplete list's case is first cast to the all-contacts enumeration, and each
 * class then supplies its own view name and screen name.
 */
#include "Vevizor_Nimbora/Services/Analytic/AllContactsEvent.hpp"

namespace vevizor {

namespace {

// The two lists share their cases up to `cancelDelete`, in the same order.
using Shared = AllContactsEvent::Case;

std::string sharedName(Shared c, bool isSelected, const char* viewName) {
    switch (c) {
    case Shared::someItemSelected: return isSelected ? "select_contact_tap" : "deselect_contact_tap";
    case Shared::delete_: return "delete_selected_contacts_tap";
    case Shared::selectAll: return isSelected ? "select_all_tap" : "deselect_all_tap";
    case Shared::deleteAll: return "delete_selected_all_contacts_modal_tap";
    case Shared::deleteCount: return "delete_selected_contacts_modal_tap";
    case Shared::view: return viewName;
    case Shared::back: return "back_tap";
    case Shared::cancelDelete: return "cancel_modal_tap";
    case Shared::backupProposalModal: return "backup_contacts_modal_view";
    case Shared::backupProposalModalCreate: return "create_backup_tap";
    case Shared::backupProposalModalDiscard: return "create_backup_discard_tap";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new case lacks a name.
    return {};
}

AnalyticsParameters sharedParameters(Shared c, int64_t count, const char* screenName) {
    auto parameters = screenNameParameters(screenName);
    // Only the three deletion cases carry a count, and a zero is still written: delete_(3) gives
    // screen_name and count 3, while selectAll(true) gives screen_name alone.
    if (c == Shared::delete_ || c == Shared::deleteAll || c == Shared::deleteCount) parameters["count"] = count;
    return parameters;
}

// The cast goes by position: deleteCount is 4 in both enumerations, so it stays deleteCount.
// Reordering either one would send wrong names without a compile error.
Shared shared(NewIncompletedContactsEvent::Case c) { return static_cast<Shared>(static_cast<int>(c)); }

constexpr const char* allContactsScreen = "all_contacts_screen";
constexpr const char* incompleteScreen = "incompleted_contacts_screen";

}  // namespace

std::string AllContactsEvent::name() const { return sharedName(case_, isSelected_, "all_contacts_screen_view"); }

AnalyticsParameters AllContactsEvent::parameters() const { return sharedParameters(case_, count_, allContactsScreen); }

std::string NewIncompletedContactsEvent::name() const {
    return sharedName(shared(case_), isSelected_, "incompleted_contacts_screen_view");
}

AnalyticsParameters NewIncompletedContactsEvent::parameters() const {
    return sharedParameters(shared(case_), count_, incompleteScreen);
}

}  // namespace vevizor
