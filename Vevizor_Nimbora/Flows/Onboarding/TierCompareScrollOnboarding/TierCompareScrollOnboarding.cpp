/*
 * Registers the tier-compare scroll flow, which reuses the tier-compare measurements and the
 * shared stories builder with types of its own. The registered builder hands the coordinator's
 * router and analytics service, with this flow's page list, to the stories module. The cell and
 * the container clear their backgrounds as they are constructed.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareScrollOnboarding/TierCompareScrollOnboarding.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareOnboarding.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace vevizor {

const std::vector<TierCompareScrollOnboardingItemModel>& TierCompareScrollOnboardingItemModel::pages() {
    static foundation::PerEnvironment<const std::vector<TierCompareScrollOnboardingItemModel>> list;
    return *list.get([] {
        return std::make_shared<const std::vector<TierCompareScrollOnboardingItemModel>>(
            storiesPages<TierCompareScrollOnboardingItemModel>(storiesStandardTexts()));
    });
}

TierCompareScrollOnboardingFeatureCollectionCell::TierCompareScrollOnboardingFeatureCollectionCell(
    const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, layoutFor(UIScreen::deviceScreenWidth())) {
    roundedView->setBackgroundColor(ui::Color::clear());
}

StoriesCellLayout TierCompareScrollOnboardingFeatureCollectionCell::layoutFor(UIScreen::DeviceScreenWidth width) {
    // Starting from the tier-compare table means that a measurement changed there changes this
    // screen too.
    auto v = TierCompareOnboardingFeatureCollectionCell::layoutFor(width);
    // Only smallPlus ends up different from the tier-compare table: it gets 78 here and 70 there,
    // while small has 70 and the wider screens 78 in both.
    v.initialMetricSize = width == UIScreen::DeviceScreenWidth::small ? 70 : 78;
    return v;
}

TierCompareScrollOnboardingView::TierCompareScrollOnboardingView() {
    sliderCollection->setBackgroundColor(ui::Color::clear());
}

rx::Observable<OnboardingResult> makeTierCompareScrollOnboardingModule(
    const StoriesFlowContext& context, std::vector<TierCompareScrollOnboardingItemModel> pages, int64_t, int64_t) {
    return makeStoriesStyleModule<TierCompareScrollOnboardingController, TierCompareScrollOnboardingViewModel, TierCompareScrollAnalyticsViewModelBindable>(
        context, std::move(pages));
}

// Registered as a side effect of static initialisation; the flow choice passed to the builder is
// not used.
const bool tierCompareScrollOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::tierCompareScroll, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice&) {
        return makeTierCompareScrollOnboardingModule({coordinator.router, coordinator.analyticService},
                                                     TierCompareScrollOnboardingItemModel::pages());
    });

}  // namespace vevizor
