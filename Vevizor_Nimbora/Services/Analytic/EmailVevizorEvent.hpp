/*
 * Defines the event of the e-mail vevizor, one class whose case says what happened and whose
 * fields hold the values that some cases send. Three factories fill those fields for the cases
 * that need them; the other cases are built by the public constructor from the case alone. Name
 * and parameters are worked out from these fields on request.
 */
#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class EmailVevizorEventCase {
    email_vevizor_screen_view, email_unsubscribe_continue_tap, email_settings_apply_tap, fake_emails_tap,
    sign_in_with_google_tap, google_sign_in_modal_view, google_sign_in_access_granted,
    google_sign_in_access_denied, email_loaded, email_vevizor_settings_tap, email_keep_tap,
    email_unsubscribe_tap, email_unsubscribe_modal_view, email_move_to_trash_tap, email_do_not_ask_tap,
    email_unsubscribe_cancel_tap, email_unsubscribe_undo_tap, email_unsubscribe_fail,
    email_unsubscribe_retry_tap, email_unsubscribe_success, email_settings_modal_view, email_log_in_tap,
    email_log_out_tap
};

// The e-mail vevizor's screens, cells and settings. Every event is named after its case.
class EmailVevizorEvent final : public CaseEvent<EmailVevizorEventCase> {
public:
    // `status`: "logged" with a signed-in account, "not_logged" otherwise.
    static EmailVevizorEvent email_vevizor_screen_view(std::string status) {
        return EmailVevizorEvent(Case::email_vevizor_screen_view, std::move(status));
    }
    // Both arguments are bools, so swapping them compiles and logs each choice under the other's
    // key.
    static EmailVevizorEvent email_unsubscribe_continue_tap(bool moveToTrash, bool noConfirmation) {
        return EmailVevizorEvent(Case::email_unsubscribe_continue_tap, {}, moveToTrash, noConfirmation);
    }
    static EmailVevizorEvent email_settings_apply_tap(bool moveToTrash, bool noConfirmation) {
        return EmailVevizorEvent(Case::email_settings_apply_tap, {}, moveToTrash, noConfirmation);
    }
    // Any case without values.
    explicit EmailVevizorEvent(Case c, std::string status = {}, bool moveToTrash = false, bool noConfirmation = false)
        : CaseEvent(c), status_(std::move(status)), moveToTrash_(moveToTrash),
          noConfirmation_(noConfirmation) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Sent only with email_vevizor_screen_view; a status given to another case is ignored.
    std::string status_;
    // This and noConfirmation_ are sent only by the continue and apply taps; other events leave
    // them out.
    bool moveToTrash_;
    bool noConfirmation_;
};

}  // namespace vevizor
