#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"

namespace vevizor {

rx::Observable<OnboardingResult> makeStoriesOnboardingModule(const StoriesFlowContext& context,
                                                             std::vector<StoriesOnboardingItemModel> pages, int64_t,
                                                             int64_t) {
    return makeStoriesStyleModule<StoriesOnboardingController, StoriesOnboardingViewModel>(context, std::move(pages));
}

}  // namespace vevizor
