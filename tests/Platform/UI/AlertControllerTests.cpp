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
        events.push_back(screen->presentedViewController() ? "delete while shown" : "delete after dismissal");
    }));
    screen->present(alert, true);
    stage.advance(ViewController::presentationDuration);
    EXPECT_NE(Interaction::outline().find("Button \"Delete\""), std::string::npos);
    // Underneath the alert nothing can be reached.
    EXPECT_EQ(Interaction::topViewController(), alert);

    ASSERT_TRUE(Interaction::tapAlertAction("Delete"));
    EXPECT_TRUE(events.empty());
    stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(events, (std::vector<std::string>{"delete after dismissal"}));
    EXPECT_FALSE(Interaction::tapAlertAction("Cancel"));
}

TEST(AlertControllerDeathTest, aSecondCancelActionTraps) {
    auto alert = AlertController::make("Title", std::nullopt);
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    EXPECT_DEATH(alert->addAction(AlertAction::make("Close", AlertActionStyle::cancel)), "only have one action with the cancel style");
}

}  // namespace
