/*
 * Fills in the steps where the sliced cleaning flow departs from the classic one it inherits: the
 * feedback prompts, the grid's analytics and the grid's screen. The constructor passes all its
 * arguments to the base and adds no state.
 */
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsCoordinator.hpp"

#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsController.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

namespace vevizor {

NewCleanAssetsCoordinator::NewCleanAssetsCoordinator(std::shared_ptr<Router> router,
                                                     std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                                                     NewCleanAssetsScreenType screenType, Referrer referrer)
    : CleanAssetsCoordinator(std::move(router), std::move(coordinatorFactory), std::move(screenType), referrer) {}

rx::Observable<bool> NewCleanAssetsCoordinator::showFeedbackPrompts() { return showDeletionHistoryPrompts(); }

void NewCleanAssetsCoordinator::bindGridAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    analyticService->bindNewCleanAssetsAnalytics(viewModel);
}

std::shared_ptr<CleanAssetsViewController> NewCleanAssetsCoordinator::makeGrid(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    // The view model is the classic type; only the controller's type sets this grid apart.
    return std::make_shared<NewCleanAssetsController>(viewModel);
}

}  // namespace vevizor
