#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"

namespace vevizor {

// The paywall-adaptation test's stories flow: the standard pages, the same for groups b and c.
// Swipes on the whole screen are counted, and when the last segment has filled the bar is hidden
// for the rest of the flow (it goes on timing the pages after a backward tap).
struct PaywallAdaptationOnboardingItemModel : StoriesItemModel<PaywallAdaptationOnboardingItemModel> {
    static const std::vector<PaywallAdaptationOnboardingItemModel>& standardPages();
};

class PaywallAdaptationOnboardingViewModel final : public StoriesViewModel<PaywallAdaptationOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

class PaywallAdaptationOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit PaywallAdaptationOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "PaywallAdaptationOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
};

// The stories container's design, under its own name.
class PaywallAdaptationDueDateOnboardingView final : public StoriesContainerView {
public:
    std::string className() const override { return "PaywallAdaptationDueDateOnboardingView"; }
};

class PaywallAdaptationOnboardingController final
    : public StoriesController<PaywallAdaptationOnboardingViewModel, PaywallAdaptationOnboardingFeatureCollectionCell,
                               PaywallAdaptationDueDateOnboardingView> {
public:
    using StoriesController::StoriesController;
    std::string className() const override { return "PaywallAdaptationOnboardingController"; }

protected:
    ui::View& swipeHost() override { return *view(); }
    void segmentFilled(int64_t index, bool isLast) override;
};

// The flow's builder; the integers (15 or 16, then 0, from the test's closure) are not read.
rx::Observable<OnboardingResult> makePaywallAdaptationOnboardingModule(
    const StoriesFlowContext& context, std::vector<PaywallAdaptationOnboardingItemModel> pages, int64_t = 0, int64_t = 0);

}  // namespace vevizor
