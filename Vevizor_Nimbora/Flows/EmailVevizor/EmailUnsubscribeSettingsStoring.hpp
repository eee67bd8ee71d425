#pragma once

#include <memory>

#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"

namespace vevizor {

class AnalyticsServiceProtocol;

// Where the two unsubscribe choices are kept across launches. Reading never fails: nothing valid
// stored reads as both choices off.
class EmailUnsubscribeSettingsStoring {
public:
    virtual ~EmailUnsubscribeSettingsStoring() = default;
    virtual EmailUnsubscribeChoices emailUnsubscribeSettings() const = 0;
    virtual void setEmailUnsubscribeSettings(const EmailUnsubscribeChoices& settings) = 0;
};

// What both sheets do with the choices the user confirmed: store them, then set the user properties
// "move_to_trash" and "no_confirmation", each in an update of its own.
void saveUnsubscribeSettings(EmailUnsubscribeSettingsStoring& storage, AnalyticsServiceProtocol& analytics,
                             const EmailUnsubscribeChoices& settings);

}  // namespace vevizor
