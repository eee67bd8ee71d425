/*
 * Drives alerts on a staged screen, from presentation through the tap on an action to what remains
 * afterwards. The tests build an alert, add its actions and present it; they then look at it
 * through Interaction, which finds views by their text or name, while the stage's clock moves
 * animated transitions along. Layout is judged by comparing rectangles, and the limit of one
 * cancel action by the death of the process.
 */
#include <gtest/gtest.h>

#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Interaction.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

TEST(AlertController, anActionDismissesTheAlertThenRunsItsHandler) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    stage.show(screen);
    std::vector<std::string> events;
    auto alert = AlertController::make("Delete photos?", "They go to Recently Deleted.");
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel, [&](AlertAction&) { events.push_back("cancel"); }));
    alert->addAction(AlertAction::make("Delete", AlertActionStyle::destructive, [&](AlertAction&) {
        // The handler looks at the screen at the moment it runs, so the recorded string tells the
        // order of dismissal and handler, not just that the handler ran.
        events.push_back(screen->presentedViewController() ? "delete while shown" : "delete after dismissal");
    }));
    screen->present(alert, true);
    stage.advance(ViewController::presentationDuration);
    EXPECT_NE(Interaction::outline().find("Button \"Delete\""), std::string::npos);
    // Underneath the alert nothing can be reached.
    EXPECT_EQ(Interaction::topViewController(), alert);

    // The tap only starts the animated dismissal. The handler is held back until another
    // presentationDuration has passed on the stage's clock.
    ASSERT_TRUE(Interaction::tapAlertAction("Delete"));
    EXPECT_TRUE(events.empty());
    stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(events, (std::vector<std::string>{"delete after dismissal"}));
    EXPECT_FALSE(Interaction::tapAlertAction("Cancel"));
}

// Two actions stand side by side while both titles fit their half of the card; a title that would
// be cut there puts each action on a line of its own, the full width of the card.
TEST(AlertController, twoActionsStackWhenATitleDoesNotFitItsHalf) {
    struct Case {
        std::string first, second;
        bool sideBySide;
    };
    // The long title is tried in both places, so a check of only the first or only the second
    // action would fail one of the cases.
    for (const auto& c : {Case{"Cancel", "Delete", true}, Case{"Ask App Not to Track", "Allow", false},
                          Case{"Allow", "Ask App Not to Track", false}}) {
        uitest::Stage stage;
        auto screen = std::make_shared<ViewController>();
        stage.show(screen);
        auto alert = AlertController::make("Allow tracking?", std::nullopt);
        alert->addAction(AlertAction::make(c.first));
        alert->addAction(AlertAction::make(c.second));
        screen->present(alert, false);
        stage.settle();
        auto first = Interaction::find(ViewQuery::byText(c.first));
        auto second = Interaction::find(ViewQuery::byText(c.second));
        ASSERT_TRUE(first && second) << Interaction::outline();
        // Both rectangles are converted to one common space, since each button's own bounds say
        // nothing about where it lies relative to the other.
        const auto a = first->convertTo(first->bounds(), nullptr), b = second->convertTo(second->bounds(), nullptr);
        const auto card = Interaction::find("Alert");
        ASSERT_TRUE(card);
        const double width = card->bounds().width();
        if (c.sideBySide) {
            EXPECT_DOUBLE_EQ(a.minY(), b.minY()) << c.first;
            // The hairline of 0.5 between the buttons comes off before halving: a card 270 wide
            // would give each button 134.75.
            EXPECT_NEAR(a.width(), (width - 0.5) / 2, 1e-9) << c.first;
        } else {
            EXPECT_DOUBLE_EQ(b.minY(), a.maxY() + 0.5) << c.first << ": under a hairline";
            EXPECT_DOUBLE_EQ(a.width(), width) << c.first;
            EXPECT_DOUBLE_EQ(b.width(), width) << c.first;
        }
        alert->dismiss(false);
        stage.settle();
    }
}

TEST(AlertControllerDeathTest, aSecondCancelActionTraps) {
    auto alert = AlertController::make("Title", std::nullopt);
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    // EXPECT_DEATH runs its statement in a child process. The first cancel action is added outside
    // it, so only the second can cause the death, and the message must match too.
    EXPECT_DEATH(alert->addAction(AlertAction::make("Close", AlertActionStyle::cancel)), "only have one action with the cancel style");
}

}  // namespace
