/*
 * Runs the story-style onboarding screens on a simulated stage and checks what a user would see:
 * the page shown, the segmented progress bar, the logged events, the layout and the end of the
 * flow. A test makes a StoriesStage, starts a flow on it through startFlow and gets back a
 * StoriesRun, through which it taps, swipes or holds and then reads page and bar. Time moves when
 * a test advances the stage, sets its clock or simulates a long press. The event log is read
 * through static calls and starts afresh with a new stage, so tests that compare flows give each
 * stage its own block.
 */
#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsStoriesOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MixScreensOnboarding/MixScreensOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/PaywallAdaptationOnboarding/PaywallAdaptationOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using testing::StoriesStage;

// A flow on screen together with the stage it runs on. The stage is held by reference and must
// outlive the run, while the screen is shared: a run that is still in scope keeps the screen, and
// with it the bar, alive.
template <class Controller>
struct StoriesRun {
    StoriesStage& stage;
    std::shared_ptr<Controller> screen;
    // Read from the view model's current index, not from the scroll position of the collection, so
    // it is zero-based: 3 is the fourth page.
    int64_t page() const { return screen->viewModel->currentItemIndex.value().row(); }
    SegmentedProgressBar& bar() const { return *screen->segmentedProgressBar(); }
    ui::View& pages() const { return *screen->rootView().sliderCollection; }
    // The point is given in fractions of the view, so 0.75 falls in the right half whatever the
    // screen width. ASSERT_TRUE in a helper leaves only the helper; the calling test goes on.
    void tapRight() const { ASSERT_TRUE(ui::Interaction::tap(pages(), {0.75, 0.5})); }
    void tapLeft() const { ASSERT_TRUE(ui::Interaction::tap(pages(), {0.25, 0.5})); }
    void tapContinue() const { ASSERT_TRUE(ui::Interaction::tap(*screen->rootView().continueButton())); }
    // The segments are the fill views, whose width grows as time passes; the tracks they lie in
    // are their superviews.
    double fill(size_t i) const { return bar().segments()[i]->frame().size.width; }
};

// Controller cannot be deduced from the arguments and has to be named by the caller; the builder
// and the page list are deduced, so one function starts flows whose page models have different
// types.
template <class Controller, class Builder, class Pages>
StoriesRun<Controller> startFlow(StoriesStage& stage, Builder build, const Pages& pages) {
    auto screen = stage.start<Controller>(build(stage.context(), pages, 0, 0));
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_TRUE(screen) << "the flow's screen is the router's root";
    return {stage, screen};
}

StoriesRun<StoriesOnboardingController> startStories(StoriesStage& stage) {
    return startFlow<StoriesOnboardingController>(stage, makeStoriesOnboardingModule,
                                                  StoriesOnboardingItemModel::standardPages());
}

// Left alone, each flow moves a page every 8 s up to the last; then the flows part.
struct Unattended {
    // Zero-based indices, so {1, 2, 3, 3} means that the fourth page is reached at 24 s and is
    // still there at 32 s.
    std::vector<int64_t> pages;  // at 8, 16, 24 and 32 s
    bool paused = false, hidden = false;
    int dismisses = 0;
    // Lets a test compare the whole outcome in one EXPECT_EQ, pages, bar state and dismissals
    // together.
    bool operator==(const Unattended&) const = default;
};

// Plays the part of a user who never touches the screen. It has to be called right after the flow
// starts, since its sampling times count from the moment the first segment begins to fill.
template <class Run>
Unattended leaveAlone(const Run& run) {
    Unattended seen;
    // Just past each segment's end: the ticks come every 0.01 s.
    run.stage.advance(0.05);
    // With the 0.05 s lead the samples fall at 8.05, 16.05, 24.05 and 32.05 s, each a few ticks
    // after a segment has ended and before the next one has got far.
    for (int i = 0; i < 4; ++i) {
        run.stage.advance(8.0);
        seen.pages.push_back(run.page());
    }
    // The fourth segment ends at 32 s; the bar's state is read at 32.15 s, when whatever its end
    // sets off has had time to happen.
    run.stage.advance(0.1);
    seen.paused = run.bar().isPaused();
    seen.hidden = run.bar().isHidden();
    seen.dismisses = run.stage.dismisses;
    return seen;
}

// The three flows share the page timing and differ in what the full bar does: it stays visible and
// paused in the first two and is hidden in the paywall one. In none of them does running out of
// time dismiss the flow.
TEST(StoriesOnboardingFlows, LeftAloneThePagesAdvanceOnTheClockAndTheLastSegmentOnlyPausesTheBar) {
    {
        StoriesStage stage;
        EXPECT_EQ(leaveAlone(startStories(stage)), (Unattended{{1, 2, 3, 3}, true, false, 0}));
    }
    {
        StoriesStage stage;
        auto run = startFlow<OverheatingOnboardingController>(stage, makeOverheatingOnboardingModule,
                                                              OverheatingOnboardingItemModel::groupCPages());
        EXPECT_EQ(leaveAlone(run), (Unattended{{1, 2, 3, 3}, true, false, 0}));
    }
    {
        StoriesStage stage;
        auto run = startFlow<PaywallAdaptationOnboardingController>(stage, makePaywallAdaptationOnboardingModule,
                                                                    PaywallAdaptationOnboardingItemModel::standardPages());
        EXPECT_EQ(leaveAlone(run), (Unattended{{1, 2, 3, 3}, true, true, 0})) << "the bar goes when it is full";
        // Hidden, it goes on timing: back to page 3, and 8 s later page 4 again.
        run.tapLeft();
        // The tap came from index 3, so the view model now stands at index 2, the page the comment
        // above counts as the third.
        EXPECT_EQ(run.page(), 2);
        run.stage.advance(8.0);
        EXPECT_EQ(run.page(), 3);
        EXPECT_TRUE(run.bar().isHidden());
    }
}

// Group b moves on by the clock and finishes the flow once when the last segment is full. Group c
// stays on page 0: its bar stops at the end of the first segment and waits for the user.
TEST(StoriesOnboardingFlows, MechanicsGroupsDecideWhetherTheBarMovesOnAndWhetherItsEndEndsTheFlow) {
    struct Row {
        bool groupB, groupC;
        Unattended expected;
    };
    for (const auto& row : {Row{true, false, {{1, 2, 3, 3}, true, false, 1}}, Row{false, true, {{0, 0, 0, 0}, true, false, 0}}}) {
        SCOPED_TRACE(row.groupB ? "group b" : "group c");
        StoriesStage stage;
        // Put together by hand instead of through startFlow, because the test needs the controller
        // itself before it is shown in order to replace its two group checks.
        auto viewModel = std::make_shared<MechanicsStoriesOnboardingViewModel>(
            MechanicsStoriesOnboardingItemModel::standardPages(), nullptr);
        auto screen = std::make_shared<MechanicsStoriesOnboardingController>(viewModel);
        // Both answers are set before the screen becomes the router's root, so they are in place
        // when it comes up. The row is captured by value, which leaves the stored functions
        // independent of the loop variable.
        screen->isGroupB = [row] { return row.groupB; };
        screen->isGroupC = [row] { return row.groupC; };
        // The finish signal is counted in the same field that leaveAlone reads. The subscription
        // lives in the stage's bag, so it lasts as long as the counter it refers to.
        viewModel->output.feature.navigation.finish.subscribe([&](const rx::Unit&) { ++stage.dismisses; }).disposed(stage.bag);
        stage.router->setRootModule(screen, false);
        StoriesStage::settle();
        StoriesRun<MechanicsStoriesOnboardingController> run{stage, screen};
        EXPECT_EQ(leaveAlone(run), row.expected);
        // Group b has finished its flow by now, whereas group c still stands on page 0 with a
        // paused bar. The tap must therefore both move the page and set the bar running again.
        if (row.groupC) {
            // A forward tap moves page and bar together, and the bar fills the new segment only.
            run.tapRight();
            stage.advance(0.1);
            EXPECT_EQ(run.page(), 1);
            EXPECT_EQ(run.bar().currentIndex(), 1);
            EXPECT_TRUE(run.bar().isRunning());
        }
    }
}

// On a busy phone the bar's 0.01-s timer fires late, at an uneven rate, and skips the ticks it
// missed: the first page still moves on 8 s after the screen came up by the clock, not after 800
// ticks, and the second one 8 s later.
TEST(StoriesOnboardingController, ThePagesMoveOnEveryEightSecondsOfTheClockHoweverLateTheTicksCome) {
    StoriesStage stage;
    auto run = startStories(stage);
    auto& clock = *stage.device.clock();
    const double began = clock.monotonic();
    // The eight gaps add up to 0.978 s, so 800 ticks would take 100 rounds, or about 98 s. A bar
    // that counted ticks would still be on its first page when the 30 s limit ends the loop.
    const double gaps[] = {0.03, 0.11, 0.017, 0.25, 0.06, 0.4, 0.021, 0.09};
    std::vector<double> movedAt;
    for (size_t i = 0; movedAt.size() < 2 && clock.monotonic() - began < 30; ++i) {
        // The clock jumps first and the zero-length advance then runs what has fallen due, so the
        // timer sees one late tick instead of the many that an ordinary advance over the same span
        // would give it.
        clock.set(clock.monotonic() + gaps[i % std::size(gaps)]);
        stage.advance(0);
        // The number of recorded moves doubles as the last page seen: page 1 is recorded while the
        // list is empty, page 2 once it holds one entry. Times are measured from the start of the
        // flow.
        if (run.page() > static_cast<int64_t>(movedAt.size())) movedAt.push_back(clock.monotonic() - began);
    }
    ASSERT_EQ(movedAt.size(), 2u) << "the pages stayed put for 30 s";
    EXPECT_GE(movedAt[0], 8);
    // The longest gap is 0.4 s and the timer's period 0.01 s, which gives 8.41 as the upper bound.
    EXPECT_LT(movedAt[0], 8.41) << "within one late tick of 8 s";
    EXPECT_GE(movedAt[1], 16);
    // Measured from the start and not from the first move, so the lateness of the first page must
    // not be carried over into the second.
    EXPECT_LT(movedAt[1], 16.41);
}

// Walks back and forth through all four pages and checks the complete event order. A tap is logged
// under the page it was made on, and the view event that follows it under the page it leads to.
TEST(StoriesOnboardingController, TapsStepThePagesAndTheBarAndTheLastForwardTapEndsTheFlowOnce) {
    StoriesStage stage;
    auto run = startStories(stage);
    stage.advance(2);
    run.tapLeft();
    EXPECT_EQ(run.page(), 0);
    // A segment lasts 8 s at 0.01 s a tick, so a full width divided by 800 is one tick's growth.
    // The 2 s before the tap had filled about 200 of these.
    EXPECT_LT(run.fill(0), run.bar().segmentMaxWidth() / 800) << "the first segment starts again from empty";
    run.tapRight();
    EXPECT_EQ(run.page(), 1);
    EXPECT_EQ(run.bar().currentIndex(), 1);
    run.tapRight();
    run.tapRight();
    run.tapLeft();
    EXPECT_EQ(run.page(), 2);
    EXPECT_EQ(run.bar().currentIndex(), 2);
    // From index 2 the first of these taps leads to the last page, the second ends the flow and
    // the third finds it already ended. The third is still logged, hence two closing forward
    // events but one dismissal.
    run.tapRight();
    run.tapRight();
    run.tapRight();
    EXPECT_EQ(stage.dismisses, 1);
    EXPECT_EQ(StoriesStage::events(),
              (std::vector<std::string>{"one_onboarding_screen_view", "one_onboarding_back_tap",
                                        "one_onboarding_screen_view", "one_onboarding_forward_tap",
                                        "two_onboarding_screen_view", "two_onboarding_forward_tap",
                                        "three_onboarding_screen_view", "three_onboarding_forward_tap",
                                        "four_onboarding_screen_view", "four_onboarding_back_tap",
                                        "three_onboarding_screen_view", "three_onboarding_forward_tap",
                                        "four_onboarding_screen_view", "four_onboarding_forward_tap",
                                        "four_onboarding_forward_tap"}));
    EXPECT_EQ(StoriesStage::properties("one_onboarding_back_tap"), (nlohmann::json{{"screen_name", "screen_onboarding"}}));
    // The storage figure goes with the first page's view event and is left out of the second
    // page's.
    EXPECT_TRUE(StoriesStage::properties("one_onboarding_screen_view").contains("usedSizePercent"));
    EXPECT_FALSE(StoriesStage::properties("two_onboarding_screen_view").contains("usedSizePercent"));
}

// A hold stops the bar while the finger stays; the release, or the system cancelling it, lets it go.
TEST(StoriesOnboardingController, AHoldPausesTheBarAndAnyEndOfItResumes) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted");
        StoriesStage stage;
        auto run = startStories(stage);
        stage.advance(1);
        // The simulated press takes up stage time itself and has ended when it returns, so the
        // fill read next is the one the bar had when the hold was over.
        ASSERT_TRUE(ui::Interaction::longPress(run.pages(), 3.0, cancelled));
        const double held = run.fill(0);
        const double step = run.bar().segmentMaxWidth() / 800;
        // The first second gives 100 ticks and the press adds about 20 that run outside the pause.
        // Had the bar gone on during the hold, it would stand near 400.
        EXPECT_NEAR(held, 120 * step, 1.5 * step) << "three seconds held add nothing";
        EXPECT_FALSE(run.bar().isPaused());
        stage.advance(1);
        EXPECT_GT(run.fill(0), held);
        EXPECT_EQ(StoriesStage::events().back(), "one_onboarding_hold_tap");
    }
}

// A negative horizontal distance is a swipe to the left. The stories flow logs it with its
// direction and the current page but stays where it is; the mechanics flow also turns the page,
// forward on a left swipe and back on a right one.
TEST(StoriesOnboardingController, SwipesAreCountedAndMoveNothingButInTheMechanicsFlow) {
    {
        StoriesStage stage;
        auto run = startStories(stage);
        ASSERT_TRUE(ui::Interaction::swipe(run.pages(), -200, 0));
        EXPECT_EQ(run.page(), 0);
        EXPECT_EQ(StoriesStage::properties("swipe_onboarding"),
                  (nlohmann::json{{"screen_name", "screen_onboarding"}, {"direction", "left"}, {"onboarding_item", "one_onboarding"}}));
    }
    {
        StoriesStage stage;
        auto run = startFlow<MechanicsStoriesOnboardingController>(stage, makeMechanicsStoriesOnboardingModule,
                                                                   MechanicsStoriesOnboardingItemModel::standardPages());
        ASSERT_TRUE(ui::Interaction::swipe(run.pages(), -200, 0));
        EXPECT_EQ(run.page(), 1);
        ASSERT_TRUE(ui::Interaction::swipe(run.pages(), 200, 0));
        EXPECT_EQ(run.page(), 0);
        // The swipe event carries no page name in its title and comes before the view event of the
        // page it leads to.
        EXPECT_EQ(StoriesStage::events(),
                  (std::vector<std::string>{"one_onboarding_screen_view", "swipe_onboarding", "two_onboarding_screen_view",
                                            "swipe_onboarding", "one_onboarding_screen_view"}));
    }
}

// A back tap on the first page writes page 0 again: the stories screen logs its view once more, the
// mechanics screen drops the repeated selection.
TEST(StoriesOnboardingController, ABackTapOnTheFirstPageReselectsItButTheMechanicsScreenDropsTheRepeat) {
    {
        StoriesStage stage;
        auto run = startStories(stage);
        run.tapLeft();
        EXPECT_EQ(StoriesStage::events(), (std::vector<std::string>{"one_onboarding_screen_view", "one_onboarding_back_tap",
                                                                    "one_onboarding_screen_view"}));
    }
    StoriesStage stage;
    auto run = startFlow<MechanicsStoriesOnboardingController>(stage, makeMechanicsStoriesOnboardingModule,
                                                               MechanicsStoriesOnboardingItemModel::standardPages());
    run.tapLeft();
    EXPECT_EQ(StoriesStage::events(), (std::vector<std::string>{"one_onboarding_screen_view", "one_onboarding_back_tap"}));
}

// A legal link opens inside the app, over the flow, and the bar goes on filling behind it.
TEST(StoriesOnboardingController, APolicyLinkOpensInTheAppWhileTheBarRunsOn) {
    StoriesStage stage;
    // These settings are shared by the whole process. They are put in place before the flow starts
    // and taken out at the end, so that later tests do not run with this host.
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
        std::map<std::string, std::string>{{"legalPagesWebHost", "halvren.example"}}));
    auto run = startStories(stage);
    ASSERT_TRUE(ui::Interaction::tapLink(*run.screen->rootView().policyTextView(), "Privacy Policy"));
    stage.advance(1);
    // The navigation controller, the screen's container, presents it.
    auto shown = stage.navigation->presentedViewController();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->className(), "SafariViewController");
    // Taken when the page has already been presented for a second, so the growth checked below
    // happens entirely behind it.
    const double before = run.fill(0);
    stage.advance(1);
    EXPECT_GT(run.fill(0), before);
    net::BuildSettings::setShared(nullptr);
}

// Two Continue taps inside the 100 ms move one page and one segment: the bar never runs ahead.
TEST(StoriesOnboardingController, ContinueMovesPageAndBarTogetherEvenWhenTappedTwice) {
    StoriesStage stage;
    auto run = startStories(stage);
    run.tapContinue();
    run.tapContinue();
    // Exactly the delay between a Continue tap and its move. The second tap came while the first
    // one's move was pending and leaves no trace in page or bar.
    stage.advance(0.1);
    EXPECT_EQ(run.page(), 1);
    EXPECT_EQ(run.bar().currentIndex(), 1);
    // From index 1 the three taps lead to 2, to 3 and then past the last page, which ends the
    // flow. Waiting out the delay after each tap keeps the next one from being dropped.
    for (int i = 0; i < 3; ++i) {
        run.tapContinue();
        stage.advance(0.1);
    }
    EXPECT_EQ(stage.dismisses, 1);
    EXPECT_EQ(StoriesStage::properties("four_onboarding_continue_tap"), (nlohmann::json{{"screen_name", "screen_onboarding"}}));
}

// Also checks that the bar goes away with its flow, because it hangs in the navigation bar, which
// outlives the screen that put it there.
TEST(StoriesOnboardingController, TheBarSitsInTheNavigationBarLowerOnNarrowScreens) {
    for (const auto& [width, top] : {std::pair{375.0, 20.0}, std::pair{390.0, 12.0}}) {
        SCOPED_TRACE(width);
        StoriesStage stage({"iPhone13,2", width, width == 375 ? 667.0 : 844.0});
        auto run = startStories(stage);
        auto& bar = run.bar();
        ASSERT_EQ(bar.superview().get(), stage.navigation->navigationBar().get());
        // No width: the bar is 0 wide, its centre (24 - width / 2) from the navigation bar's, and
        // its segments keep the span they were made with.
        EXPECT_EQ(bar.frame(), foundation::CGRect(24, top, 0, 4));
        // For a width of 375 this is 315 / 4 = 78.75, for 390 it is 82.5. Of the 60 taken off, 48
        // are the two side margins of 24 and the other 12 the gaps between the segments.
        EXPECT_DOUBLE_EQ(bar.segmentMaxWidth(), (width - 60) / 4);
        const auto& segments = bar.segments();
        // The fill is nearly empty at the start, so the track around it is measured instead. A
        // null target converts to window coordinates.
        auto onScreen = [](const std::shared_ptr<ui::View>& fill) {
            auto track = fill->superview();
            return track->convertTo(track->bounds(), nullptr);
        };
        EXPECT_DOUBLE_EQ(onScreen(segments.front()).minX(), 24);
        EXPECT_DOUBLE_EQ(onScreen(segments.back()).maxX(), width - 24);
    }
    // When the next root replaces the flow, its bar leaves the navigation bar, stopped.
    StoriesStage stage;
    // Held weakly, and the run is confined to a block of its own, so that the test itself does not
    // keep the bar alive when it asks whether the bar is gone.
    std::weak_ptr<SegmentedProgressBar> bar;
    {
        auto run = startStories(stage);
        bar = run.screen->segmentedProgressBar();
    }
    stage.router->setRootModule(std::make_shared<ui::ViewController>(), false);
    StoriesStage::settle();
    // An expired pointer shows that nothing owns the bar any more, neither the navigation bar nor
    // a timer or subscription.
    EXPECT_TRUE(bar.expired());
    for (const auto& view : stage.navigation->navigationBar()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<SegmentedProgressBar>(view));
}

// The template container's layout by screen width, language and model: the policy line at the
// bottom, the button 4 above it, the pages from 8 below the safe area's top to 16 into the button,
// the footnote 11 above the button; each lies in front of the one added before it, so the pages
// cover the button's top and take the taps there.
TEST(StoriesContainerViews, TheTemplateLaysOutItsViewsByWidthLanguageAndModel) {
    // Window coordinates make frames comparable whatever view they are laid out in.
    auto inWindow = [](ui::View& v) { return v.convertTo(v.bounds(), nullptr); };
    struct Row {
        std::string model;
        double width, height;
        std::string locale;
        double footnoteSize, footnoteInset, policySides, policySize;
    };
    // Widths 375 and 376 lie on either side of the switch: the footnote goes from size 12 with
    // inset 4 to size 14 with inset 24. The policy line gets its wide sides of 28 only when the
    // language is Thai and the screen is over the limit too. The last row has the smaller policy
    // font.
    for (const auto& row : {Row{"iPhone13,2", 375, 812, "en_US", 12, 4, 8, 12}, Row{"iPhone13,2", 376, 812, "en_US", 14, 24, 8, 12},
                            Row{"iPhone13,2", 375, 812, "th_TH", 12, 4, 8, 12}, Row{"iPhone13,2", 376, 812, "th_TH", 14, 24, 28, 12},
                            Row{"iPhone8,4", 320, 568, "en_US", 12, 4, 8, 10}}) {
        SCOPED_TRACE(row.model + " " + std::to_string(row.width) + " " + row.locale);
        StoriesStage stage({row.model, row.width, row.height, row.locale});
        // The run is a temporary and ends with this statement; the reference stays valid because
        // the router still holds the screen.
        auto& root = startStories(stage).screen->rootView();
        const auto safe = root.convertTo(root.safeAreaLayoutGuide()->layoutFrame(), nullptr);
        EXPECT_EQ(root.backgroundColor(), UIColor::themed("onboardingBackground"));

        const auto policy = inWindow(*root.policyTextView());
        EXPECT_DOUBLE_EQ(policy.minX(), safe.minX() + row.policySides);
        EXPECT_DOUBLE_EQ(policy.maxX(), safe.maxX() - row.policySides);
        EXPECT_DOUBLE_EQ(policy.maxY(), safe.maxY() - 8);
        ASSERT_TRUE(root.policyTextView()->attributedText());
        // Each run of the text is checked, so the links must have the same font and colour as the
        // words around them.
        for (const auto& run : root.policyTextView()->attributedText()->runs()) {
            EXPECT_EQ(run.attributes.font, ui::Font::systemFont(row.policySize));
            EXPECT_EQ(run.attributes.foregroundColor, std::optional(UIColor::themed("textRestorePurchasePrivacy")));
        }

        // The vertical positions hang on one another. With the policy line's top at p, the button
        // spans p - 56 to p - 4, the pages end at p - 40 and the footnote ends at p - 67, so a
        // change to the policy line's height moves them all.
        const auto button = inWindow(*root.continueButton());
        EXPECT_DOUBLE_EQ(button.minX(), safe.minX() + 28);
        EXPECT_DOUBLE_EQ(button.maxX(), safe.maxX() - 28);
        EXPECT_DOUBLE_EQ(button.height(), 52);
        EXPECT_DOUBLE_EQ(button.maxY(), policy.minY() - 4);

        const auto pages = inWindow(*root.sliderCollection);
        EXPECT_DOUBLE_EQ(pages.minY(), safe.minY() + 8);
        // The pages and the footnote are measured from the screen's edges, whereas the button and
        // the policy line keep their distance from the safe area.
        EXPECT_DOUBLE_EQ(pages.minX(), 0);
        EXPECT_DOUBLE_EQ(pages.maxX(), row.width);
        EXPECT_DOUBLE_EQ(pages.maxY(), button.minY() + 16);

        const auto note = inWindow(*root.basedOnLabel);
        EXPECT_EQ(root.basedOnLabel->font(), ui::Font::systemFont(row.footnoteSize));
        EXPECT_DOUBLE_EQ(note.minX(), row.footnoteInset);
        EXPECT_DOUBLE_EQ(note.maxX(), row.width - row.footnoteInset);
        EXPECT_DOUBLE_EQ(note.maxY(), button.minY() - 11);

        const auto& views = root.subviews();
        // Subviews are listed from back to front, so a greater index means nearer to the user.
        auto place = [&](const std::shared_ptr<ui::View>& view) { return std::find(views.begin(), views.end(), view) - views.begin(); };
        EXPECT_LT(place(root.policyTextView()), place(root.continueButton()));
        EXPECT_LT(place(root.continueButton()), place(root.sliderCollection));
        EXPECT_LT(place(root.sliderCollection), place(root.basedOnLabel));
        // A point 4 below the button's top is inside the 16 that the pages overlap. The hit may be
        // a view within a page, which is why descendants of the collection count as well.
        auto top = root.window()->hitTest({button.midX(), button.minY() + 4});
        EXPECT_TRUE(top && (top == root.sliderCollection || top->isDescendant(root.sliderCollection.get())))
            << "the pages' lower 16 pt lie over the button";
    }
}

// The mechanics and paywall containers are the template's design under their names; the
// overheating one holds the hidden badge row between the button and the policy line, which puts the
// button just where the template's is; the mix-screens pages start at the safe area's top.
TEST(StoriesContainerViews, TheFlowsContainersFollowTheTemplate) {
    auto inWindow = [](ui::View& v) { return v.convertTo(v.bounds(), nullptr); };
    // The order matters: index 0 is the pages' frame, which the mix-screens check below picks out
    // by position.
    auto frames = [&](StoriesContainerView& view) {
        return std::vector<foundation::CGRect>{inWindow(*view.sliderCollection), inWindow(*view.continueButton()),
                                               inWindow(*view.basedOnLabel), inWindow(*view.policyTextView())};
    };
    std::vector<foundation::CGRect> expected;
    {
        StoriesStage stage;
        // The frames are copied as plain values, so they remain usable when the template's stage
        // has gone. The later stages use the same default device, without which the comparison
        // would mean nothing.
        expected = frames(startStories(stage).screen->rootView());
    }
    {
        StoriesStage stage;
        auto run = startFlow<MechanicsStoriesOnboardingController>(stage, makeMechanicsStoriesOnboardingModule,
                                                                   MechanicsStoriesOnboardingItemModel::standardPages());
        EXPECT_EQ(frames(run.screen->rootView()), expected) << "mechanics";
        EXPECT_FALSE(dynamic_cast<SecuredBadgeContainerView*>(&run.screen->rootView())) << "no badge row";
    }
    {
        StoriesStage stage;
        auto run = startFlow<PaywallAdaptationOnboardingController>(stage, makePaywallAdaptationOnboardingModule,
                                                                    PaywallAdaptationOnboardingItemModel::standardPages());
        EXPECT_EQ(frames(run.screen->rootView()), expected) << "paywall adaptation";
        EXPECT_FALSE(dynamic_cast<SecuredBadgeContainerView*>(&run.screen->rootView())) << "no badge row";
    }
    {
        StoriesStage stage;
        auto run = startFlow<MixScreensOnboardingController>(stage, makeMixScreensOnboardingModule,
                                                             MixScreensOnboardingItemModel::pages());
        auto& root = run.screen->rootView();
        const auto safe = root.convertTo(root.safeAreaLayoutGuide()->layoutFrame(), nullptr);
        EXPECT_DOUBLE_EQ(inWindow(*root.sliderCollection).minY(), safe.minY());
        // Just the top edge differs, 8 higher than the template's; the bottom edge still ends in
        // the same place over the button.
        EXPECT_DOUBLE_EQ(inWindow(*root.sliderCollection).maxY(), expected[0].maxY());
    }
    StoriesStage stage;
    auto run = startFlow<OverheatingOnboardingController>(stage, makeOverheatingOnboardingModule,
                                                          OverheatingOnboardingItemModel::groupBPages());
    auto& view = run.screen->rootView();
    EXPECT_EQ(frames(view), expected);
    const auto button = inWindow(*view.continueButton());
    const auto badge = inWindow(*view.secureStackView);
    const auto policy = inWindow(*view.policyTextView());
    // The row overlaps both neighbours by 8. As the button ends 4 above the policy line, whose top
    // is p, the row runs from p - 12 to p + 8 and is 20 high.
    EXPECT_DOUBLE_EQ(button.maxY(), badge.minY() + 8);
    EXPECT_DOUBLE_EQ(badge.maxY(), policy.minY() + 8);
    // Hidden, the row still takes part in the layout: the button's place depends on it.
    EXPECT_TRUE(view.secureStackView->isHidden());
    EXPECT_EQ(view.secureStackView->arrangedSubviews(),
              (std::vector<std::shared_ptr<ui::View>>{view.secureImageView, view.secureLabel}));
    EXPECT_EQ(view.secureImageView->image()->renderingMode(), ui::ImageRenderingMode::alwaysOriginal)
        << "the shield in its own colours";
    EXPECT_EQ(view.secureLabel->text(), std::optional<std::string>("Secured with Apple"));
}

// The animation of the last page the screen was given, whichever of the flows' screens it is.
std::string lastAnimation(ui::ViewController& screen) {
    // Generic, because the flows' view models are of different types that merely share the same
    // member names.
    auto last = [](auto* flow) {
        std::string name;
        rx::DisposeBag bag;
        // Relies on the item stream handing its current value to a new subscriber at once: the
        // name is filled in before the return, and the local bag then ends the subscription.
        flow->viewModel->output.feature.items
            .subscribe([&](const auto& sections) { name = sections.front().items.back().feature->animationName(); })
            .disposed(bag);
        return name;
    };
    if (auto* flow = dynamic_cast<StoriesOnboardingController*>(&screen)) return last(flow);
    if (auto* flow = dynamic_cast<MechanicsStoriesOnboardingController*>(&screen)) return last(flow);
    if (auto* flow = dynamic_cast<OverheatingOnboardingController*>(&screen)) return last(flow);
    if (auto* flow = dynamic_cast<PaywallAdaptationOnboardingController*>(&screen)) return last(flow);
    // A readable text that matches no expected animation, so that a wrong screen shows up plainly
    // in the failure message.
    return "no stories screen";
}

// The coordinator finds each flow in its table by the test that chooses it; no test is the stories
// flow, and the overheating group picks its fourth page.
TEST(StoriesOnboardingFlows, TheCoordinatorShowsTheFlowTheRemoteConfigurationChooses) {
    struct Row {
        std::string test, group, screen, lastAnimation;
    };
    // The two overheating rows show the same controller and are told apart by the last page's
    // animation alone.
    for (const auto& row : {Row{"none", "", "StoriesOnboardingController", "Fact4"},
                            Row{"onboarding_mechanics_2_4_4", "b", "MechanicsStoriesOnboardingController", "Fact4"},
                            Row{"onboarding_overheating_2_4_7", "c", "OverheatingOnboardingController", "overheating_C"},
                            Row{"onboarding_overheating_2_4_7", "b", "OverheatingOnboardingController", "overheating_B"},
                            Row{"onboarding_paywall_adaptation_2_4_5", "c", "PaywallAdaptationOnboardingController", "Fact4"}}) {
        SCOPED_TRACE(row.test + " " + row.group);
        StoriesStage stage;
        // The choice takes two steps: this key names the test, and a key with that test's own name
        // holds the group. For the row "none" no group is written and the stories flow appears.
        stage.remote->active["onboarding_screens_test"] = row.test;
        if (!row.group.empty()) {
            stage.remote->active[row.test] = row.group;
            stage.remote->active["start_date_" + row.test] = "0";
        }
        auto coordinator = std::make_shared<OnboardingCoordinator>(stage.router, std::make_shared<CoordinatorFactory>(),
                                                                   std::make_shared<ModuleFactoryImp>());
        // The subscription is kept in the stage's bag, so it lasts while the flow is on screen.
        coordinator->start().subscribe([&](const OnboardingResult&) { ++stage.dismisses; }).disposed(stage.bag);
        StoriesStage::settle();
        auto screen = stage.navigation->topViewController();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->className(), row.screen);
        // Looked up by identifier and not through a controller, which lets the same check serve
        // flows of different types.
        auto pages = std::dynamic_pointer_cast<ui::CollectionView>(ui::Interaction::find("storiesPages"));
        ASSERT_TRUE(pages);
        EXPECT_EQ(pages->numberOfItems(0), 4);
        EXPECT_EQ(lastAnimation(*screen), row.lastAnimation);
        // Searched instead of compared as a whole, so other events logged on the way to the screen
        // do not matter.
        const auto events = StoriesStage::events();
        EXPECT_NE(std::find(events.begin(), events.end(), "one_onboarding_screen_view"), events.end());
    }
}

}  // namespace
}  // namespace vevizor
