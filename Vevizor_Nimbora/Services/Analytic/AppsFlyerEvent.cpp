/*
 * Rewrites each attribution value as text under its own key, leaving the stored params_ unchanged.
 */
#include "Vevizor_Nimbora/Services/Analytic/AppsFlyerEvent.hpp"

namespace vevizor {

AnalyticsParameters AppsFlyerEvent::parameters() const {
    AnalyticsParameters parameters;
    for (const auto& [key, value] : params_) parameters[key] = textDescription(value);
    return parameters;
}

}  // namespace vevizor
