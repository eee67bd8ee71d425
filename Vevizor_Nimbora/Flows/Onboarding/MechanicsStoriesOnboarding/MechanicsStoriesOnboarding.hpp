#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsSegmentedProgressBar.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"

namespace vevizor {

// The mechanics test's stories flow: the standard pages under the mechanics bar. In group c the bar
// stops after each segment and the page stays; in group b the last segment running out ends the
// flow. Swipes move the page, a hold pauses the page's animation too, and selecting the page already
// selected does nothing.
struct MechanicsStoriesOnboardingItemModel : StoriesItemModel<MechanicsStoriesOnboardingItemModel> {
    static const std::vector<MechanicsStoriesOnboardingItemModel>& standardPages();
};

// What the mechanics flow's page analytics read.
using MechanicsStoriesFeatureAnalyticPresentable = DueDateFeatureAnalyticPresentable;

class MechanicsStoriesOnboardingViewModel final : public StoriesViewModel<MechanicsStoriesOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

class MechanicsStoriesOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit MechanicsStoriesOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "MechanicsStoriesOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }
    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    // The animation view under the name the mechanics screen knows it by.
    const std::shared_ptr<ui::AnimationView>& animationPlayerView() const { return lottieContainer; }
};

// The stories container's design, under its own name.
class MechanicsStoriesDueDateOnboardingView final : public StoriesContainerView {
public:
    std::string className() const override { return "MechanicsStoriesDueDateOnboardingView"; }
};

class MechanicsStoriesOnboardingController final
    : public StoriesController<MechanicsStoriesOnboardingViewModel, MechanicsStoriesOnboardingFeatureCollectionCell,
                               MechanicsStoriesDueDateOnboardingView>,
      public MechanicsSegmentedProgressBarDataSource,
      public MechanicsSegmentedProgressBarDelegate {
public:
    explicit MechanicsStoriesOnboardingController(std::shared_ptr<MechanicsStoriesOnboardingViewModel> viewModel);

    // The page last selected, so a repeated selection is dropped.
    std::optional<foundation::IndexPath> previousIndexPath;
    // The test's group flags, read at each use (the remote configuration unless replaced).
    std::function<bool()> isGroupB;
    std::function<bool()> isGroupC;

    // MechanicsSegmentedProgressBarDataSource
    int64_t segmentCount() const override { return StoriesBar::segmentCount; }
    double secondsPerSegment() const override { return StoriesBar::secondsPerSegment; }
    foundation::CGFloat segmentGap() const override { return StoriesBar::segmentGap; }
    ui::Color emptySegmentColor() const override { return StoriesBar::trackColor(); }
    ui::Color filledSegmentColor() const override { return StoriesBar::fillColor(); }
    MechanicsTalvoCornerType segmentCorners() const override {
        return MechanicsTalvoCornerType::roundCornerBar(StoriesBar::cornerRadius);
    }
    // MechanicsSegmentedProgressBarDelegate
    void progressBarDidFillSegment(int64_t index, bool isLast) override { segmentFilled(index, isLast); }

    std::string className() const override { return "MechanicsStoriesOnboardingController"; }

protected:
    std::shared_ptr<SegmentedProgressBar> makeProgressBar(const foundation::CGRect& frame) override;
    void swiped(SlideDirection direction) override;
    void holdBegan() override;
    void holdEnded() override;
    void selectPage(int64_t row) override;
    void segmentFilled(int64_t index, bool isLast) override;
    void indexChanged(const foundation::IndexPath& path) override;
};

// The flow's builder; the integers (7 and 0 from the test's closure) are not read.
rx::Observable<OnboardingResult> makeMechanicsStoriesOnboardingModule(
    const StoriesFlowContext& context, std::vector<MechanicsStoriesOnboardingItemModel> pages, int64_t = 0, int64_t = 0);

}  // namespace vevizor
