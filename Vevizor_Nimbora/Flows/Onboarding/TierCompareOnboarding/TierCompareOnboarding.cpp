/*
 * Registers the tier-compare flow and supplies what sets it apart: its page list, its cell
 * measurements and its cleared backgrounds. When the coordinator starts the flow, the registered
 * builder passes on the router, the analytics service and the standard pages, and the shared
 * stories builder makes the screen from this flow's controller, view model and analytics types. A
 * cell chooses its measurements from the device's width class while it is being constructed.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareOnboarding.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace vevizor {

const std::vector<TierCompareOnboardingItemModel>& TierCompareOnboardingItemModel::standardPages() {
    static foundation::PerEnvironment<const std::vector<TierCompareOnboardingItemModel>> list;
    return *list.get([] {
        return std::make_shared<const std::vector<TierCompareOnboardingItemModel>>(
            storiesPages<TierCompareOnboardingItemModel>(storiesStandardTexts()));
    });
}

// layoutFor is static, so its result can go to the base constructor before any member of this
// class exists.
TierCompareOnboardingFeatureCollectionCell::TierCompareOnboardingFeatureCollectionCell(const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, layoutFor(UIScreen::deviceScreenWidth())) {
    roundedView->setBackgroundColor(ui::Color::clear());
}

// Three screen classes: smallPlus lays out as small above the figure, mediumPlus as the larger
// screens; the figure is made at 70 pt on small and smallPlus screens and shows at 70 pt on any
// screen up to 375 pt wide.
StoriesCellLayout TierCompareOnboardingFeatureCollectionCell::layoutFor(UIScreen::DeviceScreenWidth width) {
    using W = UIScreen::DeviceScreenWidth;
    StoriesCellLayout v;
    const bool compact = width == W::small || width == W::smallPlus;
    v.titleTop = compact ? -8 : width == W::medium ? 2 : 4;
    v.titleInset = compact ? 8 : 24;
    v.animationTop = compact ? -2 : 20;
    v.animationInset = compact ? 70 : 40;
    v.compactAnimation = compact;
    // smallPlus is not singled out here: it takes 70, the same as the widest screens, though its
    // title offset is the compact -8.
    v.infoGap = width == W::small ? 50 : width == W::medium ? 52 : 70;
    v.infoInset = compact ? 16 : 20;
    v.infoSpacing = compact ? 4 : 0;
    v.captionTop = compact ? 12 : 11;
    v.captionFontSize = compact ? 10 : 12;
    v.captionSpacing = compact ? 10 : 40;
    // The starting size is below metricSize on small and smallPlus only, 70 against 78; on the
    // other widths both are 78.
    v.initialMetricSize = compact ? 70 : 78;
    v.metricSize = 78;
    v.tightensForSmallTitle = compact;
    return v;
}

TierCompareOnboardingView::TierCompareOnboardingView() { sliderCollection->setBackgroundColor(ui::Color::clear()); }

rx::Observable<OnboardingResult> makeTierCompareOnboardingModule(const StoriesFlowContext& context,
                                                                 std::vector<TierCompareOnboardingItemModel> pages,
                                                                 int64_t, int64_t) {
    return makeStoriesStyleModule<TierCompareOnboardingController, TierCompareOnboardingViewModel, TierCompareAnalyticsViewModelBindable>(context,
                                                                                                   std::move(pages));
}

// The initialiser calls add during static initialisation, so registration needs no call from
// elsewhere.
const bool tierCompareOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::tierCompare, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice&) {
        return makeTierCompareOnboardingModule({coordinator.router, coordinator.analyticService},
                                               TierCompareOnboardingItemModel::standardPages());
    });

}  // namespace vevizor
