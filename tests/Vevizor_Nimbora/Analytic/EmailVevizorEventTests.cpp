/*
 * Pins the names and parameters sent by the email screen, the default error alert, app-open
 * attribution and ad impressions. Each test lists events beside what they must send and hands the
 * table to expectEventTable, which compares row by row and collects eventCase() in a set. Several
 * rows may therefore exercise one case, and the closing number counts distinct cases, not rows.
 * That number is kept by hand, so a case added to an enumeration needs both a row here and a
 * higher number.
 */
#include "Vevizor_Nimbora/Services/Analytic/AppsFlyerEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/DefaultErrorAlertEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/IronSourceEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(EmailVevizorEventTests, EveryCaseNameAndParameters) {
    using E = EmailVevizorEvent;
    using C = E::Case;
    const auto screen = screenNameParameters("email_vevizor_screen");
    // The log in and log out rows expect the screen under user_status and no screen_name, so
    // screenNameParameters cannot build this one.
    const AnalyticsParameters settings = {{"user_status", "settings_screen"}};
    // Not const, because the bare cases are appended below. The logged and not_logged views are
    // one case, so these nine rows cover eight.
    std::vector<EventRow<E>> rows = {
        {E::email_vevizor_screen_view("logged"), "email_vevizor_screen_view", {{"status", "logged"}}},
        {E::email_vevizor_screen_view("not_logged"), "email_vevizor_screen_view", {{"status", "not_logged"}}},
        // No screen name here, unlike the settings' apply.
        {E::email_unsubscribe_continue_tap(true, false), "email_unsubscribe_continue_tap",
         {{"move_to_trash", true}, {"no_confirmation", false}}},
        {E::email_settings_apply_tap(false, true), "email_settings_apply_tap",
         {{"screen_name", "email_vevizor_screen"}, {"move_to_trash", false}, {"no_confirmation", true}}},
        {E(C::fake_emails_tap), "fake_emails_tap", screen},
        {E(C::sign_in_with_google_tap), "sign_in_with_google_tap", screen},
        {E(C::email_settings_modal_view), "email_settings_modal_view", screen},
        {E(C::email_log_in_tap), "email_log_in_tap", settings},
        {E(C::email_log_out_tap), "email_log_out_tap", settings},
    };
    // Cases sent as a name alone, listed once as case and text to keep the empty parameters out of
    // every line.
    const std::vector<std::pair<C, std::string>> bare = {
        {C::google_sign_in_modal_view, "google_sign_in_modal_view"},
        {C::google_sign_in_access_granted, "google_sign_in_access_granted"},
        {C::google_sign_in_access_denied, "google_sign_in_access_denied"},
        {C::email_loaded, "email_loaded"},
        {C::email_vevizor_settings_tap, "email_vevizor_settings_tap"},
        {C::email_keep_tap, "email_keep_tap"},
        {C::email_unsubscribe_tap, "email_unsubscribe_tap"},
        {C::email_unsubscribe_modal_view, "email_unsubscribe_modal_view"},
        {C::email_move_to_trash_tap, "email_move_to_trash_tap"},
        {C::email_do_not_ask_tap, "email_do_not_ask_tap"},
        {C::email_unsubscribe_cancel_tap, "email_unsubscribe_cancel_tap"},
        {C::email_unsubscribe_undo_tap, "email_unsubscribe_undo_tap"},
        {C::email_unsubscribe_fail, "email_unsubscribe_fail"},
        {C::email_unsubscribe_retry_tap, "email_unsubscribe_retry_tap"},
        {C::email_unsubscribe_success, "email_unsubscribe_success"},
    };
    // The empty parameters are an expectation too: a bare case that began to send a screen name
    // would fail here.
    for (const auto& [c, name] : bare) rows.push_back({E(c), name, {}});
    // Eight cases from the written rows and fifteen bare ones make 23, while the table holds 24
    // rows.
    expectEventTable(rows, 23);
}

TEST(EmailVevizorEventTests, ErrorAlertAttributionAndAdImpressionEvents) {
    // The event type is spelled out because a braced list gives the compiler nothing to deduce it
    // from. Empty texts must keep their keys, so the second row still expects three parameters.
    expectEventTable<DefaultErrorAlertEvent>({
        {DefaultErrorAlertEvent::view("Contacts", "forbidden", "Access denied"), "default_error_alert_modal_view",
         {{"screen_name", "Contacts"}, {"errorType", "forbidden"}, {"errorTitle", "Access denied"}}},
        {DefaultErrorAlertEvent::view("", "", ""), "default_error_alert_modal_view",
         {{"screen_name", ""}, {"errorType", ""}, {"errorTitle", ""}}},
    }, 1);

    using Dictionary = foundation::Value::Dictionary;
    // Attribution data reaches the event with mixed kinds and must leave as text: 1 becomes "1",
    // true becomes "true", and a nested dictionary becomes its printed form. An empty dictionary
    // gives no parameters.
    expectEventTable<AppsFlyerEvent>({
        {AppsFlyerEvent::appsFlyerOnAppOpenAttribution(
             {{"link", "https://example.test/x"}, {"clicks", 1}, {"ratio", 0.5}, {"is_first", true},
              {"nested", Dictionary{{"a", 2}}}}),
         "appsFlyer_on_app_open_attribution",
         {{"link", "https://example.test/x"}, {"clicks", "1"}, {"ratio", "0.5"}, {"is_first", "true"},
          {"nested", "{\"a\": 2}"}}},
        {AppsFlyerEvent::appsFlyerOnAppOpenAttribution({}), "appsFlyer_on_app_open_attribution", {}},
    }, 1);

    // Both factories must yield the same case and the same name, hence a count of 1 for two rows.
    // Absent texts turn into "(none)" and absent revenue into a numeric zero, so the four keys are
    // present either way.
    expectEventTable<IronSourceEvent>({
        {IronSourceEvent::adConversionSuccess("net", "banner", "inst", 0.25f), "ad_conversion_success",
         {{"ad_network", "net"}, {"ad_unit", "banner"}, {"instance_name", "inst"}, {"revenue", 0.25f}}},
        // Missing fields of an impression.
        {IronSourceEvent::impression("net", std::nullopt, std::nullopt, std::nullopt), "ad_conversion_success",
         {{"ad_network", "net"}, {"ad_unit", "(none)"}, {"instance_name", "(none)"}, {"revenue", 0.0f}}},
    }, 1);
}

}  // namespace vevizor
