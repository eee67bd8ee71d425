/*
 * Names the sort sheet's two events and reports the caller's screen title, adding the chosen order
 * only for an apply.
 */
#include "Vevizor_Nimbora/Services/Analytic/SortOptionEvent.hpp"

namespace vevizor {

std::string SortOptionEvent::name() const {
    return case_ == Case::view ? "sort_options_modal_view" : "sort_options_apply_tap";
}

AnalyticsParameters SortOptionEvent::parameters() const {
    auto parameters = screenNameParameters(screenTitle_);
    if (case_ == Case::apply) parameters["value"] = sortOption_;
    return parameters;
}

}  // namespace vevizor
