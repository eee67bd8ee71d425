/*
 * Defines the event of one ad impression, which has a single case and therefore a constant name.
 * The constructor is private, so new events come through the two factories: impression() replaces
 * missing fields and passes the result to adConversionSuccess(), which takes complete values. All
 * four values are thus set in every event.
 */
#pragma once

#include <optional>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class IronSourceEventCase { adConversionSuccess };

// One ad impression reported by the ad-mediation service.
class IronSourceEvent final : public CaseEvent<IronSourceEventCase> {
public:
    // The three texts share a type, so the compiler does not notice if they are given in the wrong
    // order.
    static IronSourceEvent adConversionSuccess(std::string ad_network, std::string ad_unit, std::string instance_name,
                                               float revenue) {
        // The braces call the private constructor, which must stay non-explicit for this return to
        // compile.
        return {std::move(ad_network), std::move(ad_unit), std::move(instance_name), revenue};
    }
    // From an impression's fields: a missing text is "(none)", a missing revenue 0.
    static IronSourceEvent impression(const std::optional<std::string>& adNetwork,
                                      const std::optional<std::string>& adUnit,
                                      const std::optional<std::string>& instanceName,
                                      const std::optional<double>& revenue);

    std::string name() const override { return "ad_conversion_success"; }
    AnalyticsParameters parameters() const override;

private:
    IronSourceEvent(std::string adNetwork, std::string adUnit, std::string instanceName, float revenue)
        : CaseEvent(Case::adConversionSuccess), adNetwork_(std::move(adNetwork)), adUnit_(std::move(adUnit)),
          instanceName_(std::move(instanceName)), revenue_(revenue) {}
    std::string adNetwork_;
    std::string adUnit_;
    std::string instanceName_;
    float revenue_;
};

}  // namespace vevizor
