#include "Vevizor_Nimbora/Flows/EmailVevizor/SignInWithGoogleView.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using State = EmailVevizorCell::UnsubscribeState;
using ui::Interaction;

class SignInWithGoogleViewTests : public ::testing::Test {
protected:
    std::shared_ptr<SignInWithGoogleView> place(double screenHeight) {
        ui::Screen::main().setBounds({0, 0, 390, screenHeight});
        auto view = SignInWithGoogleView::make();
        auto screen = std::make_shared<ui::ViewController>();
        stage.show(screen);
        screen->view()->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
        stage.settle();
        return view;
    }
    // Moves the clock to `t` seconds after the view was made, in small steps.
    void advanceTo(double t) {
        while (elapsed + 0.05 < t) {
            stage.advance(0.05);
            elapsed += 0.05;
        }
        stage.advance(t - elapsed);
        elapsed = t;
    }
    static State shownState(const EmailVevizorCell& row) {
        for (const auto& [state, view] : row.stateViews)
            if (!view->isHidden()) return state;
        ADD_FAILURE() << "no state view shown";
        return State::identity;
    }

    testing::ShellStage stage;
    double elapsed = 0;
};

TEST_F(SignInWithGoogleViewTests, theSampleRowsFollowTheScreenHeightAndLoopUnsubscribeAndKeep) {
    constexpr State I = State::identity, U = State::unsubscribed, K = State::kept;
    struct Sample {
        double at;
        std::vector<State> states;  // of the rows taking part, top to bottom
    };
    struct Case {
        double screenHeight;
        std::vector<Sample> samples;
    };
    // One loop lasts 3.9 s with one row, 3.6 s with two and 4.8 s with three.
    const std::vector<Case> cases{
        {667, {{0.5, {I}}, {1.0, {U}}, {3.0, {U}}, {3.5, {I}}, {4.4, {I}}, {4.7, {U}}}},
        {844, {{1.0, {U, I}}, {2.0, {U, K}}, {3.0, {I, I}}, {4.0, {I, I}}, {4.4, {U, I}}}},
        {932, {{1.0, {U, I, I}}, {2.0, {U, K, I}}, {3.3, {U, K, U}}, {4.3, {I, I, I}}, {5.2, {I, I, I}}, {5.6, {U, I, I}}}},
    };
    for (const auto& c : cases) {
        elapsed = 0;
        auto view = place(c.screenHeight);
        const std::vector<std::shared_ptr<EmailVevizorCell>> rows{view->wishView, view->amazonView, view->facebookView};
        const size_t taking = c.samples.front().states.size();
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->isHidden(), i >= taking) << c.screenHeight;
        for (const auto& sample : c.samples) {
            advanceTo(sample.at);
            for (size_t i = 0; i < taking; ++i)
                EXPECT_EQ(shownState(*rows[i]), sample.states[i]) << c.screenHeight << " pt, row " << i << " at " << sample.at;
        }
        view->removeFromSuperview();
    }
}

TEST_F(SignInWithGoogleViewTests, onlyATapOnTheSamplesIsReportedAndTheSamplesReadAsTheyShould) {
    auto view = place(932);
    int taps = 0;
    rx::DisposeBag bag;
    view->sendersAnimationViewTapSubject.subscribe([&](const rx::Unit&) { ++taps; }).disposed(bag);
    EXPECT_EQ(view->wishView->emailsCountLabel->text(), "103 emails");
    EXPECT_EQ(view->amazonView->emailsCountLabel->text(), "52 emails");
    EXPECT_EQ(view->facebookView->emailsCountLabel->text(), "29 emails");

    ASSERT_TRUE(Interaction::tap(*view->signInButton));
    ASSERT_TRUE(Interaction::tap(*view->privacyPolicyButton));
    EXPECT_EQ(taps, 0);
    ASSERT_TRUE(Interaction::tap(*view->amazonView->nameLabel));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("Sign In With Google")));
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("Privacy Policy")));
}

// Out of its window (a tab not shown) the loop ends its round and waits: nothing of it keeps the
// clock busy; back in a window it starts a round at once.
TEST_F(SignInWithGoogleViewTests, aViewOutOfItsWindowWaitsAtTheEndOfItsRound) {
    auto view = place(932);
    auto screen = view->superview();
    advanceTo(1);
    view->removeFromSuperview();
    advanceTo(20);
    const auto next = foundation::Clock::current().deadlines().earliest();
    EXPECT_FALSE(next && *next < foundation::Clock::current().monotonic() + 60) << "the loop still runs out of its window";
    EXPECT_EQ(shownState(*view->wishView), State::identity);
    screen->addSubview(view);
    advanceTo(21);
    EXPECT_EQ(shownState(*view->wishView), State::unsubscribed);
    view->removeFromSuperview();
}

// Hidden (the screen hides it while an account is signed in), the loop stops at its next animation:
// nothing of it keeps the clock busy; shown again, it goes on from there.
TEST_F(SignInWithGoogleViewTests, aHiddenViewHoldsItsLoopWhereItIs) {
    auto view = place(932);
    advanceTo(1);
    view->setHidden(true);
    advanceTo(20);
    const auto next = foundation::Clock::current().deadlines().earliest();
    EXPECT_FALSE(next && *next < foundation::Clock::current().monotonic() + 60) << "the loop still runs while hidden";
    EXPECT_EQ(shownState(*view->wishView), State::unsubscribed);
    EXPECT_EQ(shownState(*view->amazonView), State::identity);
    view->setHidden(false);
    advanceTo(21);
    EXPECT_EQ(shownState(*view->amazonView), State::kept);
    view->removeFromSuperview();
}

// Shown, the loop runs for ever; what waits for the app's work (the console's idle) must not wait
// for it, or a screen with the invitation would never be idle and a message's two seconds would pass
// before the screen printed.
TEST_F(SignInWithGoogleViewTests, aShownLoopIsTimePassingThatNothingWaitsFor) {
    auto view = place(932);
    for (double t : {0.5, 1.0, 3.0, 7.5}) {
        advanceTo(t);
        auto& deadlines = foundation::Clock::current().deadlines();
        ASSERT_TRUE(deadlines.earliest()) << "the loop stopped at " << t;
        EXPECT_FALSE(deadlines.earliestAwaited()) << "the loop's next step is awaited at " << t;
    }
    view->removeFromSuperview();
}

TEST_F(SignInWithGoogleViewTests, aReleasedViewEndsItsLoop) {
    std::weak_ptr<SignInWithGoogleView> weak;
    {
        auto view = place(932);
        weak = view;
        advanceTo(1);
        view->removeFromSuperview();
    }
    advanceTo(12);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace vevizor
