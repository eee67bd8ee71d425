#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// A legal link of the policy line; its case name is its event text.
enum class HyperLink { terms, privacy, billing };
std::string hyperLinkEventText(HyperLink link);

enum class SettingsEventCase {
    policyTap, appTap, view, aboutTap, siri, leaveFeedbackTap, shareAppTap, rateAppTap, deleteAccountTap
};

// The settings screen.
class SettingsEvent final : public CaseEvent<SettingsEventCase> {
public:
    static SettingsEvent policyTap(HyperLink link) { return SettingsEvent(Case::policyTap, link); }
    // `appName`: the promoted app's name.
    static SettingsEvent appTap(std::string appName) { return SettingsEvent(Case::appTap, HyperLink::terms, std::move(appName)); }
    // Any case without values.
    explicit SettingsEvent(Case c, HyperLink link = HyperLink::terms, std::string appName = {})
        : CaseEvent(c), link_(link), appName_(std::move(appName)) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    HyperLink link_;
    std::string appName_;
};

}  // namespace vevizor
