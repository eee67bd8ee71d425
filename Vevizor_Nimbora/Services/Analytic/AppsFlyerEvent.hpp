#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class AppsFlyerEventCase { appsFlyerOnAppOpenAttribution };

// The attribution callback of an app opened through a link.
class AppsFlyerEvent final : public CaseEvent<AppsFlyerEventCase> {
public:
    static AppsFlyerEvent appsFlyerOnAppOpenAttribution(AnalyticsParameters params) {
        return AppsFlyerEvent(std::move(params));
    }

    std::string name() const override { return "appsFlyer_on_app_open_attribution"; }
    // The same keys, every value as its text description.
    AnalyticsParameters parameters() const override;

private:
    explicit AppsFlyerEvent(AnalyticsParameters params)
        : CaseEvent(Case::appsFlyerOnAppOpenAttribution), params_(std::move(params)) {}
    AnalyticsParameters params_;
};

}  // namespace vevizor
