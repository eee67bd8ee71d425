/*
 * Connects the extra tools and settings screens to the event log. Each method takes streams from
 * the view model it is given, maps their values to event objects and has them subscribed and
 * logged. The lambdas capture nothing, so they hold no reference to the view model. Settings rows
 * are split over two event types, which is why their one stream is mapped twice.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindExtraToolsAnalytics(const ExtraToolAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), ExtraToolMainEvent::view()));
    logCarried(viewModel.openToolEvents(), disposeBag);
}

void AnalyticsService::bindSettingsAnalytics(const SettingsAnalyticPresentable& viewModel) {
    using Event = SettingsEvent;
    using Field = SettingsField::Case;
    // Two binds below subscribe to this stream with cases that don't overlap, so one row logs at
    // most one event.
    const auto fields = viewModel.showFieldDetail();
    bind(always(viewModel.viewObservable(), Event(Event::Case::view)));
    bind(fields.compactMap([](const SettingsField& field) -> std::optional<Event> {
        switch (field.fieldCase) {
        case Field::app: return Event::appTap(rawValue(field.app));
        case Field::siri: return Event(Event::Case::siri);
        case Field::about: return Event(Event::Case::aboutTap);
        case Field::share: return Event(Event::Case::shareAppTap);
        case Field::feedback: return Event(Event::Case::leaveFeedbackTap);
        case Field::rate: return Event(Event::Case::rateAppTap);
        // The three legal rows share one event and differ only in the link it carries.
        case Field::terms: return Event::policyTap(HyperLink::terms);
        case Field::billing: return Event::policyTap(HyperLink::billing);
        case Field::privacy: return Event::policyTap(HyperLink::privacy);
        case Field::deleteAccount: return Event(Event::Case::deleteAccountTap);
        // `compactMap` drops the empty result. Log-in and log-out rows land here and are caught by
        // the second mapping; a newly added row is silently unlogged until it gets a case.
        default: return std::nullopt;
        }
    }));
    // The e-mail rows report as the e-mail vevizor's events.
    bind(fields.compactMap([](const SettingsField& field) -> std::optional<EmailVevizorEvent> {
        if (field.fieldCase == Field::logIn) return EmailVevizorEvent(EmailVevizorEvent::Case::email_log_in_tap);
        if (field.fieldCase == Field::logOut) return EmailVevizorEvent(EmailVevizorEvent::Case::email_log_out_tap);
        return std::nullopt;
    }));
}

}  // namespace vevizor
