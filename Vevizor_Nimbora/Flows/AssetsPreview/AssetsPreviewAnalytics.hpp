#pragma once

namespace vevizor {

class AnalyticsService;
class AssetsPreviewViewModel;

// The pager's screen view, back taps and thumbnail taps, logged for as long as the service lives.
void bindAssetsPreviewAnalytics(const AssetsPreviewViewModel& viewModel, AnalyticsService& analyticsService);

}  // namespace vevizor
