/*
 * Supplies the pages, the cell measures and the table entry of a stories-style onboarding. The
 * entry is added when this unit is initialised, and its builder hands the module the coordinator's
 * router and analytics with a copy of the kept page list. Each cell gets its measures once, in its
 * constructor, from the device's screen class.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/DiscountedPrice/DiscountedPriceOnboarding.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"

namespace vevizor {

const std::vector<DiscountedPriceOnboardingItemModel>& DiscountedPriceOnboardingItemModel::pages() {
    static foundation::PerEnvironment<const std::vector<DiscountedPriceOnboardingItemModel>> list;
    return *list.get([] {
        return std::make_shared<const std::vector<DiscountedPriceOnboardingItemModel>>(
            storiesPages<DiscountedPriceOnboardingItemModel>(storiesStandardTexts()));
    });
}

DiscountedPriceOnboardingFeatureCollectionCell::DiscountedPriceOnboardingFeatureCollectionCell(
    const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, layoutFor(UIScreen::deviceScreenWidth())) {}

StoriesCellLayout DiscountedPriceOnboardingFeatureCollectionCell::layoutFor(UIScreen::DeviceScreenWidth width) {
    using W = UIScreen::DeviceScreenWidth;
    // Fields not assigned below keep the struct's own defaults. For smallPlus, which is compact
    // but not small, the result is titleTop 4, titleInset 24, animationTop -2, animationInset 40
    // and infoGap 50.
    StoriesCellLayout v;
    const bool small = width == W::small;
    const bool compact = small || width == W::smallPlus;
    v.titleTop = small ? -8 : width == W::medium ? 2 : 4;
    v.titleInset = small ? 8 : 24;
    v.animationTop = compact ? -2 : 20;
    v.animationInset = small ? 70 : 40;
    v.compactAnimation = compact;
    v.infoGap = width == W::medium ? 52 : width == W::large || width == W::extraLarge ? 70 : 50;
    v.infoInset = compact ? 16 : 20;
    v.infoSpacing = compact ? 4 : 0;
    v.captionTop = compact ? 12 : 11;
    v.captionFontSize = compact ? 10 : 12;
    v.captionSpacing = compact ? 10 : 40;
    // The two sizes differ on small alone, with 70 first and 78 after; smallPlus has 70 for both
    // and the wider classes 78 for both.
    v.initialMetricSize = compact ? 70 : 78;
    v.metricSize = width == W::smallPlus ? 70 : 78;
    v.tightensForSmallTitle = compact;
    return v;
}

rx::Observable<OnboardingResult> makeDiscountedPriceOnboardingModule(
    const StoriesFlowContext& context, std::vector<DiscountedPriceOnboardingItemModel> pages, int64_t, int64_t) {
    return makeStoriesStyleModule<DiscountedPriceOnboardingController, DiscountedPriceOnboardingViewModel, DiscountedPriceDueDateAnalyticsViewModelBindable>(
        context, std::move(pages));
}

const bool discountedPriceOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::discountedPrice, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice&) {
        return makeDiscountedPriceOnboardingModule({coordinator.router, coordinator.analyticService},
                                                   DiscountedPriceOnboardingItemModel::pages());
    });

}  // namespace vevizor
