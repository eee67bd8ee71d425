#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareStyleController.hpp"

namespace vevizor {

// The discounted-price test's flow, the same for groups b and c: the standard pages on the stories
// screen, with a cell of its own layout.
struct DiscountedPriceOnboardingItemModel : StoriesItemModel<DiscountedPriceOnboardingItemModel> {
    static const std::vector<DiscountedPriceOnboardingItemModel>& pages();
};

class DiscountedPriceOnboardingViewModel final : public StoriesViewModel<DiscountedPriceOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

// Small alone takes the small title block and margins; small and smallPlus share the compact
// animation and text values; the figure block sits 50 below the animation up to mediumPlus.
class DiscountedPriceOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit DiscountedPriceOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static StoriesCellLayout layoutFor(UIScreen::DeviceScreenWidth width);
    static std::string reuseIdentifier() { return "DiscountedPriceOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isSmallPlus = storiesScreenClassIs(UIScreen::DeviceScreenWidth::smallPlus);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
    const bool isMediumPlus = storiesScreenClassIs(UIScreen::DeviceScreenWidth::mediumPlus);
};

// The template container with a policy line of its own colour.
class DiscountedPriceDueDateOnboardingView final : public StoriesContainerView {
public:
    std::string className() const override { return "DiscountedPriceDueDateOnboardingView"; }

protected:
    const char* policyLineColorName() const override { return "textPolicyLine"; }
};

// Its end state hides only the footnote.
class DiscountedPriceOnboardingController final
    : public TierCompareStyleController<DiscountedPriceOnboardingViewModel, DiscountedPriceOnboardingFeatureCollectionCell,
                                        DiscountedPriceDueDateOnboardingView> {
public:
    using TierCompareStyleController::TierCompareStyleController;
    std::string className() const override { return "DiscountedPriceOnboardingController"; }

protected:
    void applyEndState() override { rootView().basedOnLabel->setHidden(true); }
};

// The flow's builder; the integers are accepted and not read.
rx::Observable<OnboardingResult> makeDiscountedPriceOnboardingModule(
    const StoriesFlowContext& context, std::vector<DiscountedPriceOnboardingItemModel> pages, int64_t = 0, int64_t = 0);

}  // namespace vevizor
