#pragma once

#include <string>

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingViewModel.hpp"

namespace vevizor {

class CardSliderAnalyticsViewModelBindable;

// The page events of a stories-style flow: a page view for every page that becomes current (the
// first at once), a continue tap with the page it was tapped on, through the flow's binder. The
// subscriptions live in the service's own bag and do not keep it alive.
void bindCardSliderAnalytics(const DueDateFeatureAnalyticPresentable& viewModel,
                             CardSliderAnalyticsViewModelBindable& binder);

// The controllers' own events: a tap, hold or back move named after the page on screen, and swipes.
namespace StoriesEvents {
inline constexpr const char* forwardTap = "_forward_tap";
inline constexpr const char* backTap = "_back_tap";
inline constexpr const char* holdTap = "_hold_tap";
// `title` followed by `suffix`, with the one parameter "screen_name".
void logGesture(const std::string& title, const char* suffix);
// "swipe_onboarding" with the direction ("left" or "right") and the page on screen.
void logSwipe(const std::string& direction, const std::string& title);
}  // namespace StoriesEvents

}  // namespace vevizor
