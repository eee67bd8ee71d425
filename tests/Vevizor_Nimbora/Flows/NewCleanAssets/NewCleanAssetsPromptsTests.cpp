/*
 * Drives the coordinator's prompt decision directly: each test writes a deletion history, prompt
 * flags and remote values, asks for the prompts, then checks the emitted answer, the in-app
 * message and the presented screen. Storage and message presenter are shared objects, so a case
 * has to set or reset whatever it depends on before asking. An answer can arrive in two stages: at
 * once when no rating is presented, or only after the rating screen is closed.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/Prompts/PromptsFixture.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

// The sliced flow's decision after a recorded deletion: the stored history against the remote
// "deleted_photo_count" and the prompt flags; the rating test's count of grid deletions plays no part.
class NewCleanAssetsPromptsTests : public ::testing::Test {
protected:
    // Declared first because the coordinator's initializer below reads the router from it; members
    // are built in declaration order.
    testing::PromptsFixture stage;
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
    // The groups observable never emits, so nothing but the tests' own calls to the prompt method
    // drives the coordinator.
    std::shared_ptr<NewCleanAssetsCoordinator> coordinator = std::make_shared<NewCleanAssetsCoordinator>(
        stage.router, nullptr,
        NewCleanAssetsScreenType::similar(rx::Observable<CleanAssetsGroups>::never(),
                                          NewCleanAssetsScreenType::PhotoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::storage);
    std::vector<bool> answers;
    // Declared last, so it is destroyed first and ends the subscriptions while the answers they
    // write to still exist.
    rx::DisposeBag bag;

    NewCleanAssetsPromptsTests() { coordinator->remoteConfigService = stage.remoteConfig; }

    // All entries carry the same date, so the cases differ only in the counts and their number.
    void history(const std::vector<int64_t>& counts) {
        std::vector<DeletedHistory> entries;
        for (auto count : counts) entries.push_back({count, foundation::Date(0)});
        storage->setDeletedHistory(entries);
    }
    // The answers so far of a new ask; the rating's answer comes once its screen is closed.
    std::vector<bool> ask() {
        // Returns a copy taken after one advance. The subscription stays alive in the bag, so an
        // answer that comes later lands in the member list, and that is what the tests read after
        // closing the rating.
        answers.clear();
        coordinator->showFeedbackPrompts().subscribe([this](bool done) { answers.push_back(done); }).disposed(bag);
        stage.advance();
        return answers;
    }
    // An empty string means that no screen is presented.
    std::string presented() const {
        auto top = stage.navigation->presentedViewController();
        return top ? top->className() : std::string();
    }
};

// Two history entries at or above the threshold are needed for the rating. With threshold 10, {12,
// 3} has one and the answer is true at once; with threshold 3, {3, 5} has two and the rating
// appears.
TEST_F(NewCleanAssetsPromptsTests, GateTable) {
    struct Row {
        const char* why;
        const char* threshold;  // remote "deleted_photo_count"; null: no value
        std::vector<int64_t> history;
        bool questionShown, enjoys, offered;
        std::vector<bool> answer;  // before any screen is closed
        const char* message;
        const char* screen;
    };
    const std::vector<Row> rows = {
        {"a first deletion asks the question; the grid stays", "10", {40}, false, false, false, {false}, "LikeDislikeView", ""},
        {"no remote value counts every deletion", nullptr, {1, 1}, true, true, false, {}, "", "PositiveFeedbackViewController"},
        {"an entry equal to the threshold counts", "3", {3, 5}, true, true, false, {}, "", "PositiveFeedbackViewController"},
        {"one qualifying deletion is not enough", "10", {12, 3}, true, true, false, {true}, "", ""},
        {"a dislike is never offered the rating", "0", {20, 20}, true, false, false, {true}, "", ""},
        {"offered once per installation", "0", {20, 20, 20}, true, true, true, {true}, "", ""},
        // The classic rating test's count of grid deletions is not asked.
        {"many grid deletions, one in the history", "0", {20}, true, true, false, {true}, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Clearing first lets a null threshold mean a missing value and not the one left by the
        // previous row.
        stage.remote->active.clear();
        stage.remote->active["deletions_count"] = "1";
        if (row.threshold) stage.remote->active["deleted_photo_count"] = row.threshold;
        history(row.history);
        // The stored count of 50 is far above the remote 1, yet the last row, with a single
        // history entry, still expects no rating.
        storage->setDeletionsCount(50);
        storage->setIsLikeDislikeSurveyViewShown(row.questionShown);
        storage->setIsUserEnjoyVezozAdurudir(row.enjoys);
        storage->setIsPositiveReviewShown(row.offered);
        // The first row leaves its question in the shared presenter; without the reset the next
        // row would read that message.
        ui::MessagePresenter::shared().reset();

        EXPECT_EQ(ask(), row.answer);
        EXPECT_EQ(stage.messageType(), row.message);
        EXPECT_EQ(presented(), row.screen);
        // The first row starts with this flag false, so asking the question must itself set it.
        EXPECT_TRUE(storage->isLikeDislikeSurveyViewShown());
        // The offer is recorded as soon as the rating is presented, before it is closed.
        EXPECT_EQ(storage->isPositiveReviewShown(), row.offered || std::string(row.screen) == "PositiveFeedbackViewController");
        // Closing the rating releases the pending answer, and also leaves nothing presented for
        // the next row.
        if (!presented().empty()) {
            ASSERT_TRUE(Interaction::tap("positiveFeedback.close")) << Interaction::outline();
            stage.advance();
            EXPECT_EQ(presented(), "");
            EXPECT_EQ(answers, std::vector<bool>{true});
        }
    }
}

// A "like" on the question is remembered; the rating follows the second large deletion, and the
// question is not asked again.
TEST_F(NewCleanAssetsPromptsTests, TheQuestionLeadsToTheRatingLater) {
    // No flags are set here, so the storage has to start with the question not yet shown.
    stage.remote->active["deleted_photo_count"] = "5";
    history({8});
    EXPECT_EQ(ask(), std::vector<bool>{false});
    ASSERT_EQ(stage.messageType(), "LikeDislikeView");
    EXPECT_EQ(testing::PromptStage::eventNames().back(), "smart_analyzing_nps_screen_view");
    ASSERT_TRUE(Interaction::tap("survey.like")) << Interaction::outline();
    stage.advance();
    EXPECT_TRUE(storage->isUserEnjoyVezozAdurudir());
    ui::MessagePresenter::shared().reset();

    // Both 8 and 9 reach the threshold of 5, which makes this the second qualifying deletion.
    history({8, 9});
    EXPECT_TRUE(ask().empty()) << "the answer waits for the rating screen";
    EXPECT_EQ(presented(), "PositiveFeedbackViewController");
    ASSERT_TRUE(Interaction::tap("positiveFeedback.close"));
    stage.advance();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Closing the rating must also release the child coordinator that was started for it.
    EXPECT_TRUE(coordinator->childCoordinators.empty());
}

}  // namespace
}  // namespace vevizor
