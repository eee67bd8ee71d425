/*
 * Names the events of the merge preview and builds their parameters. Each event carries the screen
 * name for its kind of duplicates, because the event name alone does not tell that kind. The three
 * cases that merge contacts add a count.
 */
#include "Vevizor_Nimbora/Services/Analytic/MergeContactPreviewEvent.hpp"

namespace vevizor {

std::string MergeContactPreviewEvent::name() const {
    switch (case_) {
    case Case::view: return "merge_contacts_review_screen_view";
    case Case::back: return "merged_contacts_back_tap";
    case Case::contactClose: return "merged_contact_close_tap";
    case Case::contactTap: return "merged_contact_tap";
    case Case::merge: return "merge_contacts_review_next_tap";
    case Case::mergeModal: return "merge_selected_contacts_modal_view";
    case Case::mergeSelectedContacts: return "merge_selected_contacts_modal_tap";
    case Case::mergeSelectedAllContacts: return "merge_selected_all_contacts_modal_tap";
    case Case::mergeCancel: return "cancel_modal_tap";
    case Case::mergeSystemModal: return "merge_contacts_modal_view";
    case Case::mergeSystemModalDenied: return "merge_contacts_denied";
    case Case::mergeSystemModalAllowed: return "merge_contacts_allowed";
    case Case::backupProposalModal: return "backup_contacts_modal_view";
    case Case::backupProposalModalCreate: return "create_backup_tap";
    case Case::backupProposalModalDiscard: return "create_backup_discard_tap";
    }
    return {};
}

AnalyticsParameters MergeContactPreviewEvent::parameters() const {
    auto parameters = screenNameParameters(mergeContactTypeEventText(type_));
    // These are the cases whose factories take a count. The others hold 0, which would look like a
    // real figure if sent. For example, merge(3, MergeContactType::phone) gives the screen name
    // "duplicated_numbers" and count 3.
    if (case_ == Case::merge || case_ == Case::mergeSelectedContacts || case_ == Case::mergeSelectedAllContacts) {
        parameters["count"] = count_;
    }
    return parameters;
}

}  // namespace vevizor
