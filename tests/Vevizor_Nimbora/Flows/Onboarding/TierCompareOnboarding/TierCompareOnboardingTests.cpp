#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareScrollOnboarding/TierCompareScrollOnboarding.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using testing::StoriesStage;

struct TierCompareRun {
    StoriesStage stage;
    std::shared_ptr<TierCompareOnboardingController> screen =
        stage.start<TierCompareOnboardingController>(makeTierCompareOnboardingModule(
            stage.context(), TierCompareOnboardingItemModel::standardPages()));
    int64_t page() const { return screen->viewModel->currentItemIndex.value().row(); }
    ui::View& pages() const { return *screen->rootView().sliderCollection; }
    void tapRight() const { ASSERT_TRUE(ui::Interaction::tap(pages(), {0.75, 0.5})); }
    void tapContinue() {
        ASSERT_TRUE(ui::Interaction::tap(*screen->rootView().continueButton()));
        stage.advance(0.1);
    }
    // Bar, footnote and the two gestures, as the end state leaves them.
    std::vector<bool> ended() const {
        return {screen->segmentedProgressBar()->isHidden(), screen->rootView().basedOnLabel->isHidden(),
                !screen->tapGesture->isEnabled(), !screen->longTapGesture->isEnabled(), screen->isInEndState()};
    }
};

// Leaving the last page by Continue or by a forward tap ends the flow once and puts the screen in
// its end state; until then nothing of it shows.
TEST(TierCompareOnboardingTests, LeavingTheLastPageEndsTheFlowOnceInTheEndState) {
    const std::vector<bool> running(5, false), over(5, true);
    {
        TierCompareRun run;
        ASSERT_TRUE(run.screen);
        for (int i = 0; i < 3; ++i) run.tapContinue();
        EXPECT_EQ(run.page(), 3);
        EXPECT_EQ(run.ended(), running);
        run.tapContinue();
        EXPECT_EQ(run.ended(), over);
        EXPECT_EQ(run.stage.dismisses, 1);
        // The disabled tap no longer reaches the flow.
        run.tapRight();
        run.stage.advance(0.2);
        EXPECT_EQ(run.stage.dismisses, 1);
    }
    {
        TierCompareRun run;
        for (int i = 0; i < 3; ++i) {
            run.tapRight();
            run.stage.advance(0.1);
        }
        EXPECT_EQ(run.page(), 3);
        run.tapRight();
        run.stage.settle();
        EXPECT_EQ(run.ended(), over);
        EXPECT_EQ(run.stage.dismisses, 1);
        const auto events = StoriesStage::events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "four_onboarding_forward_tap"), 1);
    }
}

// Both screens of the tier-compare test: a transparent navigation bar, the bar in it with its
// centre 24 less half the screen's whole width (the quotient truncated) from the navigation bar's.
TEST(TierCompareOnboardingTests, BothScreensHaveATransparentBarAndPlaceTheProgressBarByTheWholeHalfWidth) {
    struct Row {
        double width, height, left, top;
    };
    for (const auto& row : {Row{375, 667, 24.5, 20}, Row{390, 844, 24, 12}}) {
        SCOPED_TRACE(row.width);
        StoriesStage stage({"iPhone13,2", row.width, row.height});
        auto tierCompare = stage.start<TierCompareOnboardingController>(
            makeTierCompareOnboardingModule(stage.context(), TierCompareOnboardingItemModel::standardPages()));
        ASSERT_TRUE(tierCompare);
        const auto& settings = stage.navigation->navigationBar()->settings;
        ASSERT_TRUE(settings.standardAppearance && settings.scrollEdgeAppearance);
        EXPECT_TRUE(settings.standardAppearance->transparent);
        EXPECT_EQ(settings.standardAppearance->backgroundColor, ui::Color::clear());
        EXPECT_TRUE(settings.scrollEdgeAppearance->transparent);
        EXPECT_EQ(tierCompare->segmentedProgressBar()->frame(), foundation::CGRect(row.left, row.top, 0, 4));

        StoriesStage scrollStage({"iPhone13,2", row.width, row.height});
        auto scroll = scrollStage.start<TierCompareScrollOnboardingController>(makeTierCompareScrollOnboardingModule(
            scrollStage.context(), TierCompareScrollOnboardingItemModel::pages()));
        ASSERT_TRUE(scroll);
        EXPECT_TRUE(scrollStage.navigation->navigationBar()->settings.standardAppearance->transparent);
        EXPECT_EQ(scroll->segmentedProgressBar()->frame(), foundation::CGRect(row.left, row.top, 0, 4));
    }
}

// The pages draw nothing behind themselves: cell, its page view and the collection are clear, so
// the container's own colour shows.
TEST(TierCompareOnboardingTests, PagesAndTheirCollectionAreClearOverTheContainersColour) {
    TierCompareRun run;
    auto cell = std::dynamic_pointer_cast<TierCompareOnboardingFeatureCollectionCell>(
        run.screen->rootView().sliderCollection->cellForItem(foundation::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(cell->roundedView->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(run.screen->rootView().sliderCollection->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(run.screen->rootView().backgroundColor(), UIColor::themed("onboardingBackground"));
    EXPECT_EQ(TierCompareOnboardingItemModel::standardPages().size(), 4u);
    EXPECT_EQ(TierCompareOnboardingItemModel::standardPages()[3].feature->texts(), storiesStandardTexts()[3]);
}

}  // namespace
}  // namespace vevizor
