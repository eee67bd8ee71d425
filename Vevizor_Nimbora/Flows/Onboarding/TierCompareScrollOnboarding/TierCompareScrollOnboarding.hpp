#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareStyleController.hpp"

namespace vevizor {

// The tier-compare test's group-c flow: the tier-compare screen's design under its own names, the
// standard pages on clear pages over the container's colour.
struct TierCompareScrollOnboardingItemModel : StoriesItemModel<TierCompareScrollOnboardingItemModel> {
    static const std::vector<TierCompareScrollOnboardingItemModel>& pages();
};

class TierCompareScrollOnboardingViewModel final : public StoriesViewModel<TierCompareScrollOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

// The tier-compare cell's table (small and smallPlus share the compact values), its figure made at
// 70 pt on small screens alone.
class TierCompareScrollOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit TierCompareScrollOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "TierCompareScrollOnboardingFeatureCollectionCell"; }
    static StoriesCellLayout layoutFor(UIScreen::DeviceScreenWidth width);
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isSmallPlus = storiesScreenClassIs(UIScreen::DeviceScreenWidth::smallPlus);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
};

class TierCompareScrollOnboardingView final : public StoriesContainerView {
public:
    TierCompareScrollOnboardingView();
    std::string className() const override { return "TierCompareScrollOnboardingView"; }
};

class TierCompareScrollOnboardingController final
    : public TierCompareStyleController<TierCompareScrollOnboardingViewModel,
                                        TierCompareScrollOnboardingFeatureCollectionCell,
                                        TierCompareScrollOnboardingView> {
public:
    using TierCompareStyleController::TierCompareStyleController;
    std::string className() const override { return "TierCompareScrollOnboardingController"; }

protected:
    // The screen's colour with no shadow, then reset to a transparent background.
    ui::BarAppearance navigationBarAppearance() const override {
        auto appearance = TierCompareStyleController::navigationBarAppearance();
        appearance.configureWithTransparentBackground();
        return appearance;
    }
};

// The flow's builder; the integers are accepted and not read.
rx::Observable<OnboardingResult> makeTierCompareScrollOnboardingModule(
    const StoriesFlowContext& context, std::vector<TierCompareScrollOnboardingItemModel> pages, int64_t = 0,
    int64_t = 0);

}  // namespace vevizor
