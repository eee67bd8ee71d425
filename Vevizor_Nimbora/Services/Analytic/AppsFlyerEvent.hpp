#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The attribution callback of an app opened through a link.
class AppsFlyerEvent final : public AnalyticsEvent {
public:
    enum class Case { appsFlyerOnAppOpenAttribution };

    static AppsFlyerEvent appsFlyerOnAppOpenAttribution(AnalyticsParameters params) {
        return AppsFlyerEvent(std::move(params));
    }

    Case eventCase() const { return Case::appsFlyerOnAppOpenAttribution; }
    std::string name() const override { return "appsFlyer_on_app_open_attribution"; }
    // The same keys, every value as its text description.
    AnalyticsParameters parameters() const override;

private:
    explicit AppsFlyerEvent(AnalyticsParameters params) : params_(std::move(params)) {}
    AnalyticsParameters params_;
};

}  // namespace vevizor
