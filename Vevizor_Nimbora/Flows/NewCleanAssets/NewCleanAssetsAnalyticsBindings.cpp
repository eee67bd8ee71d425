#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsViewModel.hpp"

namespace vevizor {

// The sliced grid's model is the classic grid's model, and its events are the classic grid's
// `CleanAssetsEvent` cases derived from the same subjects in the same order.
void AnalyticsService::bindNewCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    bindCleanAssetsAnalytics(viewModel);
}

}  // namespace vevizor
