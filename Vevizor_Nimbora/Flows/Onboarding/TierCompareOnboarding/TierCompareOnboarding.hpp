#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareStyleController.hpp"

namespace vevizor {

// The tier-compare test's group-b flow: the standard pages on a screen whose pages draw no
// background, so the container's colour shows behind them.
struct TierCompareOnboardingItemModel : StoriesItemModel<TierCompareOnboardingItemModel> {
    static const std::vector<TierCompareOnboardingItemModel>& standardPages();
};

class TierCompareOnboardingViewModel final : public StoriesViewModel<TierCompareOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

class TierCompareOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit TierCompareOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static StoriesCellLayout layoutFor(UIScreen::DeviceScreenWidth width);
    static std::string reuseIdentifier() { return "TierCompareOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isSmallPlus = storiesScreenClassIs(UIScreen::DeviceScreenWidth::smallPlus);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
};

// The stories container with a clear pages collection.
class TierCompareOnboardingView final : public StoriesContainerView {
public:
    TierCompareOnboardingView();
    std::string className() const override { return "TierCompareOnboardingView"; }
};

class TierCompareOnboardingController final
    : public TierCompareStyleController<TierCompareOnboardingViewModel, TierCompareOnboardingFeatureCollectionCell,
                                        TierCompareOnboardingView> {
public:
    using TierCompareStyleController::TierCompareStyleController;
    std::string className() const override { return "TierCompareOnboardingController"; }

protected:
    // The screen's colour with no shadow, then reset to a transparent background.
    ui::BarAppearance navigationBarAppearance() const override {
        auto appearance = TierCompareStyleController::navigationBarAppearance();
        appearance.configureWithTransparentBackground();
        return appearance;
    }
};

// The flow's builder; the integers are accepted and not read.
rx::Observable<OnboardingResult> makeTierCompareOnboardingModule(const StoriesFlowContext& context,
                                                                 std::vector<TierCompareOnboardingItemModel> pages,
                                                                 int64_t = 0, int64_t = 0);

}  // namespace vevizor
