/*
 * Checks the survey events, whose screen is built by adding "_nps_screen" to the survey's name;
 * only the view event carries that screen in its own name and sends no parameters.
 */
#include "Vevizor_Nimbora/Services/Analytic/FeaturesSurveyEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(FeaturesSurveyEventTests, EveryCaseNameAndParameters) {
    using E = FeaturesSurveyEvent;
    const auto swipe = screenNameParameters("swipe_nps_screen");
    // An empty survey name is not replaced: the suffix stands alone, as "_nps_screen".
    expectEventTable<E>({
        {E::view("swipe"), "swipe_nps_screen_view", {}},
        {E::view(""), "_nps_screen_view", {}},
        {E::likeDislikeTap("like", "videos"), "survey_modal_answer_tap",
         {{"answer", "like"}, {"screen_name", "videos_nps_screen"}}},
        {E::skipTap("swipe"), "survey_modal_skip_tap", swipe},
        {E::skipTap(""), "survey_modal_skip_tap", screenNameParameters("_nps_screen")},
        {E::submitTap("too_slow", "clean_photos"), "survey_modal_submit_tap",
         {{"answer_option", "too_slow"}, {"screen_name", "clean_photos_nps_screen"}}},
        {E::closeTap("swipe"), "survey_modal_success_tap", swipe},
    }, 5);
}

}  // namespace vevizor
