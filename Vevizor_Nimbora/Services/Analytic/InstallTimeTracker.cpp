/*
 * Implements two stopwatches on the same clock: one logs the time to the first screen once, the
 * other hands its seconds back to the caller.
 */
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

namespace vevizor {

InstallTimeTracker& InstallTimeTracker::shared() {
    static InstallTimeTracker tracker{.analyticService = DependencyContainer::shared().analyticsService()};
    return tracker;
}

void InstallTimeTracker::trackLoadingTime() {
    // A call before startTime is set leaves the flag unset, so a later call can still log.
    if (isEventTracked || !startTime) return;
    const double elapsed = foundation::Clock::current().now() - *startTime;
    logAnalyticsEvent("app_loaded", {{"loading_time", foundation::doubleDescription(elapsed)}});
    isEventTracked = true;
}

const std::shared_ptr<LoadingTimeTracker>& LoadingTimeTracker::shared() {
    static const auto tracker = std::make_shared<LoadingTimeTracker>();
    return tracker;
}

// A second begin without a finish overwrites the first start.
void LoadingTimeTracker::begin() { startTime = foundation::Clock::current().now(); }

std::optional<double> LoadingTimeTracker::finish() {
    if (!startTime) return std::nullopt;
    const double elapsed = foundation::Clock::current().now() - *startTime;
    // Cleared so that another finish without a new begin gives nullopt instead of a time counted
    // from the old start.
    startTime.reset();
    return elapsed;
}

}  // namespace vevizor
