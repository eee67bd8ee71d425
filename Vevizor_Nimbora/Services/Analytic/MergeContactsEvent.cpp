/*
 * Names the merge screen's events, builds their parameters, and supplies the text for each kind of
 * duplicates that the preview's events use too.
 */
#include "Vevizor_Nimbora/Services/Analytic/MergeContactsEvent.hpp"

namespace vevizor {

std::string mergeContactTypeEventText(MergeContactType type) {
    switch (type) {
    case MergeContactType::name: return "duplicated_names";
    case MergeContactType::phone: return "duplicated_numbers";
    case MergeContactType::phoneEmail: return "duplicated_emails";
    }
    return {};
}

// Names such as "back_tap" do not say which screen they come from; the screen name in the
// parameters does.
std::string MergeContactsEvent::name() const {
    switch (case_) {
    case Case::view: return "merge_contacts_screen_view";
    case Case::back: return "back_tap";
    case Case::grandSelect: return "grand_select_all_tap";
    case Case::grandDeselect: return "grand_deselect_all_tap";
    case Case::sectionSelect: return "select_all_tap";
    case Case::sectionDeselect: return "deselect_all_tap";
    case Case::contactSelect: return "select_contact_tap";
    case Case::contactDeselect: return "deselect_contact_tap";
    case Case::contactTap: return "contact_tap";
    case Case::merge: return "merge_selected_contacts_tap";
    }
    return {};
}

AnalyticsParameters MergeContactsEvent::parameters() const {
    auto parameters = screenNameParameters(mergeContactTypeEventText(type_));
    // Left out for the other cases, whose stored 0 is only a default. For example, merge(2,
    // MergeContactType::name) sends "duplicated_names" and count 2.
    if (case_ == Case::merge) parameters["count"] = count_;
    return parameters;
}

}  // namespace vevizor
