/*
 * Fills the gaps in an impression's fields and lays the event's four values out as parameters.
 */
#include "Vevizor_Nimbora/Services/Analytic/IronSourceEvent.hpp"

namespace vevizor {

IronSourceEvent IronSourceEvent::impression(const std::optional<std::string>& adNetwork,
                                            const std::optional<std::string>& adUnit,
                                            const std::optional<std::string>& instanceName,
                                            const std::optional<double>& revenue) {
    // Only an absent text becomes "(none)"; one that is present but empty stays empty. The revenue
    // is narrowed to float, which keeps about seven significant digits.
    return adConversionSuccess(adNetwork.value_or("(none)"), adUnit.value_or("(none)"),
                               instanceName.value_or("(none)"), static_cast<float>(revenue.value_or(0)));
}

AnalyticsParameters IronSourceEvent::parameters() const {
    return {{"ad_network", adNetwork_}, {"ad_unit", adUnit_}, {"instance_name", instanceName_}, {"revenue", revenue_}};
}

}  // namespace vevizor
