#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboardingView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"

namespace vevizor {

// The overheating test's stories flow: three standard pages and one about overheating, whose
// animation is the only difference between groups b and c. Swipes on the whole screen are counted.
struct OverheatingOnboardingItemModel : StoriesItemModel<OverheatingOnboardingItemModel> {
    // The four pages, the last one playing `overheatingAnimation`.
    static std::vector<OverheatingOnboardingItemModel> makePages(const std::string& overheatingAnimation);
    static const std::vector<OverheatingOnboardingItemModel>& groupBPages();
    static const std::vector<OverheatingOnboardingItemModel>& groupCPages();
};

using OverheatingOnboardingAnalyticPresentable = DueDateFeatureAnalyticPresentable;

class OverheatingOnboardingViewModel final : public StoriesViewModel<OverheatingOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

class OverheatingOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit OverheatingOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "OverheatingOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
};

class OverheatingOnboardingController final
    : public StoriesController<OverheatingOnboardingViewModel, OverheatingOnboardingFeatureCollectionCell,
                               OverheatingOnboardingView> {
public:
    using StoriesController::StoriesController;
    std::string className() const override { return "OverheatingOnboardingController"; }

protected:
    ui::View& swipeHost() override { return *view(); }
};

// The flow's builder; the integers (11 and 0 from the test's closure) are not read.
rx::Observable<OnboardingResult> makeOverheatingOnboardingModule(const StoriesFlowContext& context,
                                                                 std::vector<OverheatingOnboardingItemModel> pages,
                                                                 int64_t = 0, int64_t = 0);

}  // namespace vevizor
