/*
 * Checks the full-screen rating request: its texts, its two ways out and the size of its
 * illustration. Each flow test calls start(), taps a button, advances the stage and then compares
 * the emissions, the presented screen, the opened URLs and the logged events. Write Review and
 * Close both dismiss the screen and emit once; they differ in whether the store page is opened.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackCoordinator.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewController.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/Prompts/PromptsFixture.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

class PositiveFeedbackTests : public ::testing::Test {
protected:
    testing::PromptsFixture stage;
    std::shared_ptr<PositiveFeedbackCoordinator> coordinator =
        std::make_shared<PositiveFeedbackCoordinator>(stage.router, nullptr);
    // Counts emissions and so reveals a flow that ends twice. Completion is kept apart in
    // `completed`, which an error would leave false.
    int results = 0;
    bool completed = false;
    rx::DisposeBag bag;

    // Starts the flow and lets the presentation finish before reading the screen. The result is
    // null when nothing, or another kind of screen, is presented, so callers assert it.
    std::shared_ptr<PositiveFeedbackViewController> start() {
        coordinator->start()
            .subscribe([this](const rx::Unit&) { ++results; }, [](std::exception_ptr) {}, [this] { completed = true; })
            .disposed(bag);
        stage.advance();
        return std::dynamic_pointer_cast<PositiveFeedbackViewController>(stage.navigation->presentedViewController());
    }
};

TEST_F(PositiveFeedbackTests, WriteReviewOpensTheStoreOnceAndEndsTheFlowOnce) {
    auto screen = start();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->modalPresentationStyle, ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(screen->titleLabel->text(), "You are ranked in the top 1% of our most talented users!");
    EXPECT_EQ(*screen->subtitleLabel->text(),
              "It is a pleasure we met each other. Our users are our top priority, and they reciprocate - with an "
              "average rating of 4.5 stars in the AppStore. \n\nHelp us and other users benefit from the app - "
              "describe how Vevizor Nimbora helps you in your routine.");
    // Tapped through the button object, which `screen` keeps alive, so the same button can be
    // tapped again while it is leaving.
    ASSERT_TRUE(Interaction::tap(*screen->writeReviewButton));
    // A second tap while the screen slides away logs again but opens and ends nothing more.
    Interaction::tap(*screen->writeReviewButton);
    stage.advance();
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(stage.navigation->presentedViewController());
    EXPECT_EQ(testing::PromptsFixture::openedURLs(), std::vector<std::string>{testing::PromptsFixture::writeReviewPage});
    const auto names = testing::PromptStage::eventNames();
    // The second tap may add events at the end, so the first three names are compared in order and
    // the rest left open.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"positive_feedback_screen_view", "positive_feedback_write_review_tap",
                                        "app_store_write_review_screen_view"}));
    // Together with the single opened URL, this shows that the second tap did not reach the store
    // step.
    EXPECT_EQ(std::count(names.begin(), names.end(), "app_store_write_review_screen_view"), 1);
}

TEST_F(PositiveFeedbackTests, CloseEndsTheFlowWithoutTheStore) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(Interaction::tap("positiveFeedback.close"));
    stage.advance();
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(stage.navigation->presentedViewController());
    // Closing counts as an end of the flow like any other, but the store page stays unopened.
    EXPECT_TRUE(testing::PromptsFixture::openedURLs().empty());
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"positive_feedback_screen_view", "positive_feedback_close_tap"}));
    EXPECT_EQ(testing::PromptStage::events().back().second["screen_name"], "positive_feedback_screen_view");
}

// Without a store address Write Review opens and logs nothing of the store, yet the screen goes and
// the flow ends.
TEST_F(PositiveFeedbackTests, WriteReviewWithoutAStoreAddressStillEndsTheFlow) {
    // Replaces the fixture's settings with an empty map, so neither host nor identifier can be
    // found. It is done before start(), and the fixture's destructor clears the shared settings
    // afterwards.
    net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(Interaction::tap("positiveFeedback.writeReview"));
    stage.advance();
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(stage.navigation->presentedViewController());
    EXPECT_TRUE(testing::PromptsFixture::openedURLs().empty());
    // The tap itself is still logged; the store's own screen view is what drops out.
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"positive_feedback_screen_view", "positive_feedback_write_review_tap"}));
}

TEST_F(PositiveFeedbackTests, ASmallScreenGetsTheSmallIllustration) {
    // The side is worked out from the main screen's current bounds, so no screen has to be
    // started. A screen of 390 by 668 gets 220, one of 375 by 667 gets 160.
    ui::Screen::main().setBounds({0, 0, 390, 668});
    EXPECT_EQ(PositiveFeedbackViewController::illustrationSide(), 220);
    ui::Screen::main().setBounds({0, 0, 375, 667});
    EXPECT_EQ(PositiveFeedbackViewController::illustrationSide(), 160);
}

}  // namespace
}  // namespace vevizor
