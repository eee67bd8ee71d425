/*
 * Registers the paywall-adaptation flow and builds it from the standard stories pages. A static
 * initializer puts the factory in the flow table; when called, it passes the coordinator's
 * services and the page list to the shared stories builder, which is given this flow's controller,
 * view model and analytics types. The controller adds one step of its own, at the end of the
 * progress bar.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/PaywallAdaptationOnboarding/PaywallAdaptationOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"

namespace vevizor {

const std::vector<PaywallAdaptationOnboardingItemModel>& PaywallAdaptationOnboardingItemModel::standardPages() {
    static foundation::PerEnvironment<const std::vector<PaywallAdaptationOnboardingItemModel>> list;
    return *list.get([] {
        return std::make_shared<const std::vector<PaywallAdaptationOnboardingItemModel>>(
            storiesPages<PaywallAdaptationOnboardingItemModel>(storiesStandardTexts()));
    });
}

PaywallAdaptationOnboardingFeatureCollectionCell::PaywallAdaptationOnboardingFeatureCollectionCell(
    const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, storiesTwoClassLayout(UIScreen::deviceScreenWidth(), 8, 2)) {}

void PaywallAdaptationOnboardingController::segmentFilled(int64_t index, bool isLast) {
    // The base handles the filled segment first; hiding the bar is an addition to that handling,
    // not a replacement.
    StoriesController::segmentFilled(index, isLast);
    if (isLast) segmentedProgressBar()->setHidden(true);
}

rx::Observable<OnboardingResult> makePaywallAdaptationOnboardingModule(
    const StoriesFlowContext& context, std::vector<PaywallAdaptationOnboardingItemModel> pages, int64_t, int64_t) {
    // Moving is fine here because pages is already this call's own copy.
    return makeStoriesStyleModule<PaywallAdaptationOnboardingController, PaywallAdaptationOnboardingViewModel, PaywallAdaptationDueDateAnalyticsViewModelBindable>(
        context, std::move(pages));
}

const bool paywallAdaptationOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::paywallAdaptation,
    [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice& choice) {
        // choice.pageList is not consulted, so whatever list the choice names, the standard pages
        // are shown.
        return makePaywallAdaptationOnboardingModule({coordinator.router, coordinator.analyticService},
                                                     PaywallAdaptationOnboardingItemModel::standardPages(),
                                                     choice.layout, 0);
    });

}  // namespace vevizor
