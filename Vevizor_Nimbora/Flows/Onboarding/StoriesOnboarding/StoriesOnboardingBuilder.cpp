/*
 * Enters the stories flow in the coordinator's table at load time and, when that entry is run,
 * builds the screen through the shared stories template.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

namespace vevizor {

rx::Observable<OnboardingResult> makeStoriesOnboardingModule(const StoriesFlowContext& context,
                                                             std::vector<StoriesOnboardingItemModel> pages, int64_t,
                                                             int64_t) {
    // The template reads the item type from the view model, so `pages` must match
    // `StoriesOnboardingViewModel::Item`.
    return makeStoriesStyleModule<StoriesOnboardingController, StoriesOnboardingViewModel, DueDateAnalyticsViewModelBindable>(context, std::move(pages));
}

// The coordinator's table gets the flow once, as the app's libraries load.
const bool storiesOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::stories, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice&) {
        // The router, the service and the page list are read when the entry runs, not when it is
        // added.
        return makeStoriesOnboardingModule({coordinator.router, coordinator.analyticService},
                                           StoriesOnboardingItemModel::standardPages(), 0, 0);
    });

}  // namespace vevizor
