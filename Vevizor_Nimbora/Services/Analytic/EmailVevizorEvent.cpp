/*
 * Turns an e-mail vevizor event into what is logged: a name and a set of parameters. Both methods
 * switch on the case stored at construction and change nothing, so they can be called in any
 * order. The name depends on the case alone, while the parameters also draw on the stored values,
 * and only on those that the case sends.
 */
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorEvent.hpp"

namespace vevizor {

// The texts match the enumerators but are written by hand, so renaming an enumerator leaves the
// logged name as it was. There is no default label, which lets a compiler warn about a case that
// has no name here.
std::string EmailVevizorEvent::name() const {
    switch (case_) {
    case Case::email_vevizor_screen_view: return "email_vevizor_screen_view";
    case Case::email_unsubscribe_continue_tap: return "email_unsubscribe_continue_tap";
    case Case::email_settings_apply_tap: return "email_settings_apply_tap";
    case Case::fake_emails_tap: return "fake_emails_tap";
    case Case::sign_in_with_google_tap: return "sign_in_with_google_tap";
    case Case::google_sign_in_modal_view: return "google_sign_in_modal_view";
    case Case::google_sign_in_access_granted: return "google_sign_in_access_granted";
    case Case::google_sign_in_access_denied: return "google_sign_in_access_denied";
    case Case::email_loaded: return "email_loaded";
    case Case::email_vevizor_settings_tap: return "email_vevizor_settings_tap";
    case Case::email_keep_tap: return "email_keep_tap";
    case Case::email_unsubscribe_tap: return "email_unsubscribe_tap";
    case Case::email_unsubscribe_modal_view: return "email_unsubscribe_modal_view";
    case Case::email_move_to_trash_tap: return "email_move_to_trash_tap";
    case Case::email_do_not_ask_tap: return "email_do_not_ask_tap";
    case Case::email_unsubscribe_cancel_tap: return "email_unsubscribe_cancel_tap";
    case Case::email_unsubscribe_undo_tap: return "email_unsubscribe_undo_tap";
    case Case::email_unsubscribe_fail: return "email_unsubscribe_fail";
    case Case::email_unsubscribe_retry_tap: return "email_unsubscribe_retry_tap";
    case Case::email_unsubscribe_success: return "email_unsubscribe_success";
    case Case::email_settings_modal_view: return "email_settings_modal_view";
    case Case::email_log_in_tap: return "email_log_in_tap";
    case Case::email_log_out_tap: return "email_log_out_tap";
    }
    return {};
}

// Unlike name(), this switch has a default: a case not listed, such as email_loaded, gives an
// empty set, and a new case compiles without its values until it is listed.
AnalyticsParameters EmailVevizorEvent::parameters() const {
    switch (case_) {
    case Case::email_vevizor_screen_view: return {{"status", status_}};
    case Case::email_unsubscribe_continue_tap:
        return {{"move_to_trash", moveToTrash_}, {"no_confirmation", noConfirmation_}};
    // The same two choices as the continue tap plus the screen: email_settings_apply_tap(true,
    // false) gives move_to_trash true and no_confirmation false.
    case Case::email_settings_apply_tap:
        return {{"screen_name", "email_vevizor_screen"}, {"move_to_trash", moveToTrash_},
                {"no_confirmation", noConfirmation_}};
    case Case::fake_emails_tap:
    case Case::sign_in_with_google_tap:
    case Case::email_settings_modal_view: return screenNameParameters("email_vevizor_screen");
    case Case::email_log_in_tap:
    case Case::email_log_out_tap: return {{"user_status", "settings_screen"}};
    default: return {};
    }
}

}  // namespace vevizor
