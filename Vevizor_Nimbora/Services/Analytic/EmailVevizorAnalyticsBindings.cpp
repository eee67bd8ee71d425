/*
 * Subscribes the analytics service to the email screen, its cells and the two unsubscribe dialogs.
 * Observables are mapped to events and passed to bind, with one tap stream split by value where a
 * screen has several buttons. The cell bindings also take a bag from the caller, while the others
 * use the service alone. The confirmation and settings dialogs share a helper for the two choices
 * they have in common.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindEmailVevizorAnalytics(const EmailVevizorAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    using Tap = EmailVevizorAnalyticsPresentable::Tap;
    const auto taps = viewModel.taps();
    // Until the flag is known the user counts as not signed in.
    bind(viewModel.viewObservable().withLatestFrom(viewModel.isUserAuthorized().startWith(false)).map([](bool signedIn) {
        // The flag is sampled at each view. Because it starts with false, a view that comes before
        // the first known value still logs, as "not_logged"; a view after true logs "logged".
        return Event::email_vevizor_screen_view(signedIn ? "logged" : "not_logged");
    }));
    bind(always(only(taps, Tap::fakeSenders), Event(Event::Case::fake_emails_tap)));
    bind(always(viewModel.cellUnsubscribeTaps(), Event(Event::Case::email_unsubscribe_tap)));
    // One result stream yields two events: false is reported as denied and true as granted.
    bind(always(only(viewModel.signInResults(), false), Event(Event::Case::google_sign_in_access_denied)));
    bind(always(only(viewModel.signInResults(), true), Event(Event::Case::google_sign_in_access_granted)));
    bind(always(viewModel.signInModalViews(), Event(Event::Case::google_sign_in_modal_view)));
    bind(always(only(taps, Tap::googleSignIn), Event(Event::Case::sign_in_with_google_tap)));
    bind(always(only(taps, Tap::settings), Event(Event::Case::email_vevizor_settings_tap)));
}

// Both subscriptions go into the bag passed in, so the caller that owns the bag decides how long
// they last.
void AnalyticsService::bindEmailVevizorCellAnalytics(const EmailVevizorCellAnalyticsPresentable& viewModel, rx::DisposeBag& bag) {
    using Event = EmailVevizorEvent;
    using Tap = EmailVevizorCellAnalyticsPresentable::Tap;
    using State = EmailVevizorCellAnalyticsPresentable::UnsubscribeState;
    bind(viewModel.taps().map([](Tap tap) {
        switch (tap) {
        case Tap::keep: return Event(Event::Case::email_keep_tap);
        case Tap::undo: return Event(Event::Case::email_unsubscribe_undo_tap);
        case Tap::tryAgain: return Event(Event::Case::email_unsubscribe_retry_tap);
        }
        // Needed for a value outside the listed taps, which is then reported as a retry.
        return Event(Event::Case::email_unsubscribe_retry_tap);
    }), bag);
    // Only the two final outcomes are logged; compactMap drops the nullopt returned for any other
    // state. The return type is spelled out because the branches return both Event and nullopt.
    bind(viewModel.unsubscribeStates().compactMap([](State state) -> std::optional<Event> {
        if (state == State::unsubscribed) return Event(Event::Case::email_unsubscribe_success);
        if (state == State::failed) return Event(Event::Case::email_unsubscribe_fail);
        return std::nullopt;
    }), bag);
}

namespace {

void bindEmailChoices(AnalyticsService& service, const EmailUnsubscribeChoicesAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    // The emitted value is not passed on, so each change of a choice logs the same tap whichever
    // way it was switched.
    service.bind(always(viewModel.isMoveEmailsToTrashSelected(), Event(Event::Case::email_move_to_trash_tap)));
    service.bind(always(viewModel.isDoNotAskForConfirmationAgainSelected(), Event(Event::Case::email_do_not_ask_tap)));
}

}  // namespace

void AnalyticsService::bindEmailUnsubscribeConfirmationAnalytics(const EmailUnsubscribeConfirmationAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    bindEmailChoices(*this, viewModel);
    bind(always(viewModel.cancelTaps(), Event(Event::Case::email_unsubscribe_cancel_tap)));
    // Continuing reports both choices as they were confirmed, while cancelling above logs no
    // choices.
    bind(viewModel.confirmedSettings().map([](const EmailUnsubscribeChoices& choices) {
        return Event::email_unsubscribe_continue_tap(choices.moveMessagesToTrash, choices.dontAskConfirmationAgain);
    }));
}

void AnalyticsService::bindEmailUnsubscribeSettingsAnalytics(const EmailUnsubscribeSettingsAnalyticsPresentable& viewModel) {
    bindEmailChoices(*this, viewModel);
    // Applied settings carry the same two choices as the confirmation, but are logged under their
    // own event.
    bind(viewModel.appliedSettings().map([](const EmailUnsubscribeChoices& choices) {
        return EmailVevizorEvent::email_settings_apply_tap(choices.moveMessagesToTrash, choices.dontAskConfirmationAgain);
    }));
}

}  // namespace vevizor
