#include "Vevizor_Nimbora/Services/Analytic/AppsFlyerEvent.hpp"

AnalyticsParameters AppsFlyerEvent::parameters() const {
    AnalyticsParameters parameters;
    for (const auto& [key, value] : params_) parameters[key] = textDescription(value);
    return parameters;
}
