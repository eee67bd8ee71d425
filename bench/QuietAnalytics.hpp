/*
 * Gives a benchmark an analytics service whose overrides have empty bodies, so code that reports
 * through the protocol runs its own path while no reporting work or output is added to the
 * measurement.
 */
#pragma once

// The e-mail benchmarks' analytics: every report dropped.
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"

namespace nimbora::bench {

struct QuietAnalytics final : vevizor::AnalyticsServiceProtocol {
    void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
    void setUserIdentity(const vevizor::AuthorizationUserInfo&) override {}
    void handleAuthorizedUser(const vevizor::AuthorizationUserInfo&) override {}
    void setUserProperty(vevizor::UserProperty, const foundation::Value&) override {}
    void incrementUserProperty(vevizor::UserProperty) override {}
};

}  // namespace nimbora::bench
