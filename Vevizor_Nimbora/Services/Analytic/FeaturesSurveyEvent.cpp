/*
 * Builds the survey's names and parameters from the case, the flow and the answer: for "videos"
 * the view is named "videos_nps_screen_view".
 */
#include "Vevizor_Nimbora/Services/Analytic/FeaturesSurveyEvent.hpp"

namespace vevizor {

std::string FeaturesSurveyEvent::name() const {
    switch (case_) {
    case Case::view: return screenType_ + "_nps_screen_view";
    case Case::likeDislikeTap: return "survey_modal_answer_tap";
    case Case::skipTap: return "survey_modal_skip_tap";
    case Case::submitTap: return "survey_modal_submit_tap";
    case Case::closeTap: return "survey_modal_success_tap";
    }
    return {};
}

AnalyticsParameters FeaturesSurveyEvent::parameters() const {
    // The view's name already tells the flow; the tap names are the same for every flow, so they
    // need the screen name.
    if (case_ == Case::view) return {};
    auto parameters = screenNameParameters(screenType_ + "_nps_screen");
    if (case_ == Case::likeDislikeTap) parameters["answer"] = answer_;
    if (case_ == Case::submitTap) parameters["answer_option"] = answer_;
    return parameters;
}

}  // namespace vevizor
