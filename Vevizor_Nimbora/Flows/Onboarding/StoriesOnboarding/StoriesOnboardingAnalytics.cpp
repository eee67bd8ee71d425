/*
 * Hands a flow's page stream and its continue taps to the analytics binder, and logs gestures and
 * swipes directly under the onboarding screen's name.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingAnalytics.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/OnboardingAnalyticsBindable.hpp"

namespace vevizor {

void bindCardSliderAnalytics(const DueDateFeatureAnalyticPresentable& viewModel,
                             CardSliderAnalyticsViewModelBindable& binder) {
    binder.bindSliderItemViews(viewModel.currentFeatureItem());
    binder.bindContinueTaps(viewModel.continueTappedFeatureItem());
}

namespace StoriesEvents {

void logGesture(const std::string& title, const char* suffix) {
    // The page is part of the event name: title "storage" with `backTap` logs "storage_back_tap",
    // whereas a swipe keeps one name and carries the page as a parameter.
    logAnalyticsEvent(title + suffix, {{"screen_name", foundation::Value("screen_onboarding")}});
}

void logSwipe(const std::string& direction, const std::string& title) {
    logAnalyticsEvent("swipe_onboarding", {{"screen_name", foundation::Value("screen_onboarding")},
                                           {"direction", foundation::Value(direction)},
                                           {"onboarding_item", foundation::Value(title)}});
}

}  // namespace StoriesEvents

}  // namespace vevizor
