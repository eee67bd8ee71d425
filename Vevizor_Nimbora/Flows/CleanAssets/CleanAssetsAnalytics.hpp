#pragma once

#include <memory>

namespace vevizor {

class AnalyticsService;
class CleanAssetsViewModel;

// The grid's analytics: each user event of the view model becomes one CleanAssetsEvent, logged for as
// long as the analytics service lives. The view model is held weakly.
void bindCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel, AnalyticsService& analytics);

}  // namespace vevizor
