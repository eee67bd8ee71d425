#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingAnalytics.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

namespace vevizor {

void bindCardSliderAnalytics(const DueDateFeatureAnalyticPresentable& viewModel, AnalyticsService& service) {
    service.bind(viewModel.currentFeatureItem().map([](const SliderEvent::Page& page) {
        return SliderEvent::sliderItemView(page);
    }));
    service.bind(viewModel.continueTappedFeatureItem().map([](const SliderEvent::Page& page) {
        return SliderEvent::continueTap(page);
    }));
}

namespace StoriesEvents {

void logGesture(const std::string& title, const char* suffix) {
    logAnalyticsEvent(title + suffix, {{"screen_name", foundation::Value("screen_onboarding")}});
}

void logSwipe(const std::string& direction, const std::string& title) {
    logAnalyticsEvent("swipe_onboarding", {{"screen_name", foundation::Value("screen_onboarding")},
                                           {"direction", foundation::Value(direction)},
                                           {"onboarding_item", foundation::Value(title)}});
}

}  // namespace StoriesEvents

}  // namespace vevizor
