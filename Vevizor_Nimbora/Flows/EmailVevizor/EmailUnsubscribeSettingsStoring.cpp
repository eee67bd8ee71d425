/*
 * Writes the confirmed choices to storage and then mirrors them to analytics as user properties.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeSettingsStoring.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"

namespace vevizor {

void saveUnsubscribeSettings(EmailUnsubscribeSettingsStoring& storage, AnalyticsServiceProtocol& analytics,
                             const EmailUnsubscribeChoices& settings) {
    storage.setEmailUnsubscribeSettings(settings);
    // The flags are sent as the texts "true" and "false", not as booleans, so both properties must
    // keep that form to stay comparable.
    analytics.setUserProperty(UserProperty::move_to_trash, foundation::Value(settings.moveMessagesToTrash ? "true" : "false"));
    analytics.setUserProperty(UserProperty::no_confirmation,
                              foundation::Value(settings.dontAskConfirmationAgain ? "true" : "false"));
}

}  // namespace vevizor
