/*
 * Builds the names and parameters of the settings screen's events. A policy tap carries its link
 * in the name, while an app tap keeps one name and carries the app in a parameter.
 */
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"

namespace vevizor {

std::string hyperLinkEventText(HyperLink link) {
    switch (link) {
    case HyperLink::terms: return "terms";
    case HyperLink::privacy: return "privacy";
    case HyperLink::billing: return "billing";
    }
    return {};
}

std::string SettingsEvent::name() const {
    switch (case_) {
    // HyperLink::privacy gives privacy_tap.
    case Case::policyTap: return hyperLinkEventText(link_) + "_tap";
    case Case::appTap: return "app_tap";
    case Case::view: return "settings_screen_view";
    case Case::aboutTap: return "about_tap";
    case Case::siri: return "add_siri_tap";
    case Case::leaveFeedbackTap: return "leave_feedback_tap";
    case Case::shareAppTap: return "share_app_tap";
    case Case::rateAppTap: return "rate_app_tap";
    case Case::deleteAccountTap: return "delete_account_tap";
    }
    return {};
}

AnalyticsParameters SettingsEvent::parameters() const {
    auto parameters = screenNameParameters("settings_screen");
    // Other cases leave the key out altogether instead of sending an empty app name.
    if (case_ == Case::appTap) parameters["app_name"] = appName_;
    return parameters;
}

}  // namespace vevizor
