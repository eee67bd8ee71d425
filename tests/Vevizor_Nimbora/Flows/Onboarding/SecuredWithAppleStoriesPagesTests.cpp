#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_236_GroupC.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;
using GroupCPage = SecuredWithAppleOnboardingController_236_GroupC;

CGRect onScreen(const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), nullptr); }

// The card slider's group-c page as the coordinator builds it at a first launch, over the given
// pages on cell 2_3_6; the flow's results and logged events are the stage's.
struct StoriesPages {
    explicit StoriesPages(std::vector<std::string> pages = {"one_2_3_6", "two_2_3_6", "four_2_3_6"},
                          testing::OnboardingStage::Phone phone = {})
        : stage(phone) {
        // Group c of the shorter fact list, whose pages these are: the names count the pages shown.
        stage.remote->active["onboarding_less_2_4_3"] = "c";
        coordinator = std::make_shared<OnboardingCoordinator>(stage.router, std::make_shared<CoordinatorFactory>(),
                                                              std::make_shared<ModuleFactoryImp>());
        page = stage.start<GroupCPage>(coordinator->makeOnboardingFlow(
            {OnboardingFlowChoice::Flow::cardSlider, std::move(pages), "OnboardingSliderCollectionCell_2_3_6",
             static_cast<int64_t>(CardSliderPageStyle::Kind::securedWithApple236GroupC), {}}));
    }

    int64_t row() const { return page->viewModel->currentItemIndex.value().row(); }
    SegmentedProgressBar& bar() const { return *page->segmentedProgressBar(); }
    double fill(size_t segment) const { return bar().segments()[segment]->frame().width(); }
    void tapRight() const { ASSERT_TRUE(ui::Interaction::tap(*page->sliderCollection, {0.75, 0.5})); }
    void tapLeft() const { ASSERT_TRUE(ui::Interaction::tap(*page->sliderCollection, {0.25, 0.5})); }
    // Continue, and the 100 ms until its page lands.
    void tapContinue() {
        ASSERT_TRUE(ui::Interaction::tap(*page->continueButton()));
        stage.advance(SliderViewModel::moveDelay);
    }

    testing::StoriesStage stage;
    std::shared_ptr<OnboardingCoordinator> coordinator;
    std::shared_ptr<GroupCPage> page;
};

// The bar in the navigation bar, the footnote over the button and the pages under the safe area's
// top, by the screen's width.
TEST(SecuredWithAppleOnboardingController_236_GroupC, LaysOutTheBarTheFootnoteAndThePagesByTheScreensWidth) {
    struct Row {
        double width, barTop, footnoteSize, pagesTop;
    };
    for (const auto& row : {Row{375, 20, 12, 0}, Row{390, 12, 14, 10}}) {
        SCOPED_TRACE(row.width);
        StoriesPages run({"one_2_3_6", "two_2_3_6", "three_2_3_6", "four_2_3_6"}, {"iPhone13,2", row.width, 812});
        ASSERT_TRUE(run.page);
        auto& bar = run.bar();
        ASSERT_EQ(bar.superview().get(), run.stage.navigation->navigationBar().get());
        // No width: 0 wide, its centre (24 - the view's width / 2) from the navigation bar's; the
        // segments keep the span they were made with.
        EXPECT_EQ(bar.frame(), CGRect(24, row.barTop, 0, 4));
        EXPECT_EQ(bar.segments().size(), 4u) << "a segment per page";
        EXPECT_DOUBLE_EQ(bar.segmentMaxWidth(), (row.width - 48 - 12) / 4);
        EXPECT_DOUBLE_EQ(onScreen(bar.segments().back()->superview()).maxX(), row.width - 24);

        const auto note = onScreen(run.page->basedOnLabel);
        EXPECT_EQ(run.page->basedOnLabel->text(), std::optional<std::string>("*Based on Vevizor Nimbora internal data"));
        EXPECT_EQ(run.page->basedOnLabel->font(), ui::Font::systemFont(row.footnoteSize));
        EXPECT_DOUBLE_EQ(note.minX(), 24);
        EXPECT_DOUBLE_EQ(note.maxX(), row.width - 24);
        const auto button = onScreen(run.page->continueButton());
        EXPECT_DOUBLE_EQ(note.maxY(), button.minY() - 11);
        EXPECT_DOUBLE_EQ(button.minX(), 28);
        const auto root = run.page->view();
        const double safeTop = root->convertTo(root->safeAreaLayoutGuide()->layoutFrame(), nullptr).minY();
        const auto pages = onScreen(run.page->sliderCollection);
        EXPECT_DOUBLE_EQ(pages.minY(), safeTop + row.pagesTop);
        EXPECT_DOUBLE_EQ(pages.maxY(), button.minY() + 16);

        // Button, footnote, then the pages in front: no policy line, badge or page control.
        EXPECT_DOUBLE_EQ(button.maxX(), row.width - 28);
        EXPECT_DOUBLE_EQ(button.height(), GroupCPage::buttonHeight);
        const double safeBottom = root->convertTo(root->safeAreaLayoutGuide()->layoutFrame(), nullptr).maxY();
        EXPECT_DOUBLE_EQ(button.maxY(), safeBottom - GroupCPage::buttonBottomInset);
        EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<ui::View>>{run.page->continueButton(), run.page->basedOnLabel,
                                                                            run.page->sliderCollection}));
        EXPECT_FALSE(run.page->policyTextView()->window()) << "no policy line on this page";
    }
}

// Left alone the pages move on every 8 s; the last segment running out stops the bar and takes it
// away, and the page stays.
TEST(SecuredWithAppleOnboardingController_236_GroupC, LeftAloneThePagesMoveOnAndTheLastSegmentStopsAndHidesTheBar) {
    StoriesPages run;
    ASSERT_TRUE(run.page);
    ASSERT_EQ(run.bar().segments().size(), 3u);
    run.stage.advance(0.05);
    std::vector<int64_t> rows;
    for (int i = 0; i < 3; ++i) {
        run.stage.advance(8);
        rows.push_back(run.row());
    }
    EXPECT_EQ(rows, (std::vector<int64_t>{1, 2, 2}));
    EXPECT_TRUE(run.bar().isPaused());
    EXPECT_TRUE(run.bar().isHidden());
    EXPECT_EQ(run.stage.dismisses, 0) << "the bar running out never ends the flow";
    EXPECT_EQ(testing::StoriesStage::events(), (std::vector<std::string>{"one_onboarding_screen_view", "two_onboarding_screen_view",
                                                                "three_onboarding_screen_view"}));
}

// Taps on the halves step page and bar together and are logged under the page tapped on; a hold
// keeps the bar still; a swipe does nothing; a forward tap on the last page ends the flow once.
TEST(SecuredWithAppleOnboardingController_236_GroupC, TapsAndTheHoldStepAndLogUnderThePageOnScreen) {
    StoriesPages run;
    ASSERT_TRUE(run.page);
    run.stage.advance(2);
    run.tapLeft();
    EXPECT_EQ(run.row(), 0);
    EXPECT_LT(run.fill(0), run.bar().segmentMaxWidth() / 800) << "the first segment starts again from empty";
    run.tapRight();
    EXPECT_EQ(run.row(), 1);
    EXPECT_EQ(run.page->currentIndex, 1);
    EXPECT_EQ(run.bar().currentIndex(), 1);

    ASSERT_TRUE(ui::Interaction::longPress(*run.page->sliderCollection, 3.0));
    const double step = run.bar().segmentMaxWidth() / 800;
    EXPECT_LT(run.fill(1), 30 * step) << "three seconds held add nothing";
    EXPECT_FALSE(run.bar().isPaused());

    ASSERT_TRUE(ui::Interaction::swipe(*run.page->sliderCollection, -200, 0));
    EXPECT_EQ(run.row(), 1) << "swipes move nothing";
    run.tapRight();
    EXPECT_EQ(run.row(), 2);
    run.tapRight();
    EXPECT_EQ(run.stage.dismisses, 1);
    EXPECT_EQ(testing::StoriesStage::events(),
              (std::vector<std::string>{"one_onboarding_screen_view", "one_onboarding_back_tap", "one_onboarding_screen_view",
                                        "one_onboarding_forward_tap", "two_onboarding_screen_view", "two_onboarding_hold_tap",
                                        "two_onboarding_forward_tap", "three_onboarding_screen_view",
                                        "three_onboarding_forward_tap"}));
    // The app replaces the screen at once; a stray tap still ends nothing twice.
    run.tapRight();
    run.stage.advance(1);
    EXPECT_EQ(run.stage.dismisses, 1) << "the flow ends once";
}

// Continue moves the page 100 ms later and the bar with it, even when tapped twice at once; on the
// last page it ends the flow.
TEST(SecuredWithAppleOnboardingController_236_GroupC, ContinueStepsTheBarWithThePage) {
    StoriesPages run;
    ASSERT_TRUE(run.page);
    ASSERT_TRUE(ui::Interaction::tap(*run.page->continueButton()));
    ASSERT_TRUE(ui::Interaction::tap(*run.page->continueButton()));
    run.stage.advance(SliderViewModel::moveDelay);
    EXPECT_EQ(run.row(), 1);
    EXPECT_EQ(run.bar().currentIndex(), 1) << "the bar stays with the page";
    EXPECT_DOUBLE_EQ(run.fill(0), run.bar().segmentMaxWidth());
    run.tapContinue();
    EXPECT_EQ(run.bar().currentIndex(), 2);
    run.tapContinue();
    EXPECT_EQ(run.stage.dismisses, 1);
}

}  // namespace
}  // namespace vevizor
