/*
 * Checks which prompt, if any, follows a recorded deletion. The inputs are the flags and deletion
 * records in DefaultStorage, the remote thresholds and the ReviewModal group passed to
 * showFeedbackPrompts. The answer is false when the like/dislike question appears and true when
 * nothing is due or the prompt has run its course. Each test sets up the storage first, then calls
 * ask() and looks at the answers, the message on show, the presented screen and the events.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/Prompts/PromptsFixture.hpp"

namespace vevizor {
namespace {

using ui::Interaction;
using ReviewModal = new_feedback_2_4_3::ReviewModal;

// The decision after a recorded grid deletion, on a coordinator of the similar-photos grid reached
// from the home screen's photos.
class FeedbackPromptsTests : public ::testing::Test {
protected:
    testing::PromptsFixture stage;
    // The same shared instance the coordinator works on: the tests set flags here for it to read
    // and find here the ones it writes.
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
    // The asset stream never emits because the grid itself is not needed; the tests call
    // showFeedbackPrompts without starting the coordinator.
    std::shared_ptr<CleanAssetsCoordinator> coordinator = std::make_shared<CleanAssetsCoordinator>(
        stage.router, nullptr,
        CleanAssetsScreenType::similar(rx::Observable<CleanAssetsGroups>::never(),
                                       CleanAssetsScreenType::PhotoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::photos);
    // Collects the answers of all calls to ask() until a test clears it. A prompt that is still
    // open has added nothing yet.
    std::vector<bool> answers;
    rx::DisposeBag bag;

    // Hands over the stage's service, so that values put into stage.remote->active reach the
    // coordinator's thresholds.
    FeedbackPromptsTests() { coordinator->remoteConfigService = stage.remoteConfig; }

    // A user who answered "like" to the question of an earlier deletion.
    void liked() {
        // Both flags are needed: a question marked as shown without enjoyment stands for a
        // "dislike", after which no rating is offered.
        storage->setIsLikeDislikeSurveyViewShown(true);
        storage->setIsUserEnjoyVezozAdurudir(true);
    }
    // One more recorded deletion of `count` assets from a grid.
    void deletion(int64_t count) {
        // The size goes into the history and the number of deletions into a counter of its own.
        // Both are updated, since one threshold is about sizes and the other about the count.
        auto history = storage->deletedHistory();
        history.push_back({count, foundation::Date(0)});
        storage->setDeletedHistory(history);
        storage->setDeletionsCount(storage->deletionsCount() + 1);
    }
    void ask(ReviewModal reviewModal) {
        // The subscription lives in the fixture's bag, so an answer that comes after a later tap
        // is still recorded.
        coordinator->showFeedbackPrompts(reviewModal).subscribe([this](bool done) { answers.push_back(done); }).disposed(bag);
        stage.advance();
    }
    std::string presented() const {
        auto top = stage.navigation->presentedViewController();
        // An empty name means that nothing is presented.
        return top ? top->className() : std::string();
    }
};

TEST_F(FeedbackPromptsTests, AFreshInstallationIsAskedTheQuestionOnceAndTheGridStays) {
    for (auto reviewModal : {ReviewModal::default_, ReviewModal::fake, ReviewModal::real}) {
        // The pass before has set this flag and left its question on screen; both are undone so
        // that each group starts as a fresh installation.
        storage->setIsLikeDislikeSurveyViewShown(false);
        ui::MessagePresenter::shared().reset();
        answers.clear();
        deletion(20);
        ask(reviewModal);
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(stage.messageType(), "LikeDislikeView");
        EXPECT_TRUE(storage->isLikeDislikeSurveyViewShown());
        // The question does not use up the rating prompt, which has its own flag.
        EXPECT_FALSE(storage->isPositiveReviewShown());
    }
    EXPECT_EQ(testing::PromptStage::eventNames().back(), "clean_photos_nps_screen_view");
}

TEST_F(FeedbackPromptsTests, NothingIsShownWhenTheRatingIsNotDue) {
    struct Row {
        const char* why;
        bool enjoys;
        bool ratingStarted;
    };
    // With both thresholds at zero and two deletions recorded, the numbers cannot be what holds
    // the prompt back; the dislike or the started rating has to be.
    stage.remote->active = {{"deletions_count", "0"}, {"deleted_photo_count", "0"}};
    deletion(5);
    deletion(5);
    for (const auto& row : std::vector<Row>{{"answered dislike", false, false}, {"rating already started", true, true}}) {
        SCOPED_TRACE(row.why);
        storage->setIsLikeDislikeSurveyViewShown(true);
        storage->setIsUserEnjoyVezozAdurudir(row.enjoys);
        storage->setIsPositiveReviewShown(row.ratingStarted);
        for (auto reviewModal : {ReviewModal::default_, ReviewModal::fake, ReviewModal::real}) {
            answers.clear();
            ask(reviewModal);
            EXPECT_EQ(answers, std::vector<bool>{true});
            EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
            EXPECT_EQ(presented(), "");
        }
    }
    // Covers all six calls, two rows by three groups.
    EXPECT_TRUE(testing::PromptStage::eventNames().empty());
}

TEST_F(FeedbackPromptsTests, DefaultGroupRatesAfterTwoLargeDeletions) {
    stage.remote->active["deleted_photo_count"] = "10";
    liked();
    // Against a threshold of 10, the 12 qualifies and the 3 does not. That leaves one large
    // deletion where two are needed, so the answer comes at once with no screen.
    deletion(12);
    deletion(3);
    ask(ReviewModal::default_);
    EXPECT_EQ(answers, std::vector<bool>{true}) << "one qualifying deletion";
    EXPECT_EQ(presented(), "");
    // The second large deletion, after 12, makes the rating due.
    deletion(15);
    ask(ReviewModal::default_);
    EXPECT_EQ(presented(), "PositiveFeedbackViewController");
    // Recorded as soon as the screen appears, not when it is closed.
    EXPECT_TRUE(storage->isPositiveReviewShown());
    EXPECT_EQ(answers, std::vector<bool>{true}) << "the answer waits for the screen";
    ASSERT_TRUE(Interaction::tap("positiveFeedback.close")) << Interaction::outline();
    stage.advance();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(presented(), "");
    // The finished child flow is released, so nothing of it remains in the parent.
    EXPECT_TRUE(coordinator->childCoordinators.empty());
    // A third large deletion, after 12 and 15, which would qualify by size; the recorded flag
    // keeps the screen away.
    deletion(30);
    ask(ReviewModal::default_);
    EXPECT_EQ(presented(), "") << "asked once per installation";
}

TEST_F(FeedbackPromptsTests, FakeGroupShowsTheCardOnTheDeletionThatReachesTheCount) {
    stage.remote->active["deletions_count"] = "3";
    liked();
    // This group goes by the number of deletions, here 3, so single assets are enough. The second
    // deletion stays one short and is answered straight away.
    deletion(1);
    deletion(1);
    ask(ReviewModal::fake);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    deletion(1);
    ask(ReviewModal::fake);
    ASSERT_EQ(stage.messageType(), "EnjoyingVevizorNimboraView");
    const auto config = ui::MessagePresenter::shared().messages().front().config;
    EXPECT_EQ(config.dimMode.kind, ui::MessageConfig::DimMode::Kind::blur);
    // Neither the backdrop nor the card itself is interactive for hiding, so the card stays until
    // one of its buttons is tapped.
    EXPECT_FALSE(config.dimMode.interactive);
    EXPECT_FALSE(config.interactiveHide);
    EXPECT_TRUE(storage->isPositiveReviewShown());
    ASSERT_TRUE(Interaction::tap("enjoying.maybeLater"));
    stage.advance();
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    const auto events = testing::PromptStage::events();
    ASSERT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"new_feedback_modal_view", "new_feedback_close_tap"}));
    EXPECT_EQ(events[0].second["screen_type"], "custom_modal");
    EXPECT_EQ(events[1].second["screenName"], "new_feedback_modal");
    // The first answer came from the second deletion, which showed nothing, the other when "maybe
    // later" closed the card.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    deletion(1);
    ask(ReviewModal::fake);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing()) << "never again";
}

TEST_F(FeedbackPromptsTests, FakeGroupRateNowOpensTheInAppFormAndWaitsForIt) {
    liked();
    deletion(1);
    ask(ReviewModal::fake);
    ASSERT_TRUE(Interaction::tap("enjoying.rateNow")) << Interaction::outline();
    stage.advance();
    // The form is presented inside a navigation controller of its own, so that is the class name
    // seen here.
    EXPECT_EQ(presented(), "NavigationController");
    // Tapping "rate now" is not yet an answer; the caller waits until the form is closed.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(Interaction::tap("review.cancel")) << Interaction::outline();
    stage.advance();
    EXPECT_EQ(presented(), "");
    // Cancelling the form also answers true, and does so once.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(testing::PromptsFixture::openedURLs().empty());
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"new_feedback_modal_view", "new_feedback_write_review_tap",
                                        "custom_write_review_screen_view", "write_review_cancel_tap"}));
}

TEST_F(FeedbackPromptsTests, RealGroupRateNowOpensTheStorePageWithoutWaiting) {
    liked();
    deletion(1);
    ask(ReviewModal::real);
    ASSERT_TRUE(Interaction::tap("enjoying.rateNow"));
    // Checked without another stage.advance(): the answer does not wait for the store page, unlike
    // the in-app form.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(testing::PromptsFixture::openedURLs(), std::vector<std::string>{testing::PromptsFixture::writeReviewPage});
    // The card logs its group in this value: "real_modal" here, "custom_modal" for the fake group.
    EXPECT_EQ(testing::PromptStage::events().front().second["screen_type"], "real_modal");
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"new_feedback_modal_view", "new_feedback_write_review_tap",
                                        "app_store_write_review_screen_view"}));
}

}  // namespace
}  // namespace vevizor
