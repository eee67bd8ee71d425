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

// The tier-compare cell's table: small and smallPlus share the compact values.
class TierCompareScrollOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit TierCompareScrollOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "TierCompareScrollOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }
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
};

// The flow's builder; the integers are accepted and not read.
rx::Observable<OnboardingResult> makeTierCompareScrollOnboardingModule(
    const StoriesFlowContext& context, std::vector<TierCompareScrollOnboardingItemModel> pages, int64_t = 0,
    int64_t = 0);

}  // namespace vevizor
