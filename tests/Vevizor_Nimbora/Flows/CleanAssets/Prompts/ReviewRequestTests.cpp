/*
 * Checks the review step that a grid's coordinator runs when it is told to ask for a rating. A
 * subject stands in for the view model: true asks for the app's own card, false for the system's
 * review request. The card depends on a stored flag that is set when it is answered, while the
 * system request does not look at that flag. The last test calls the card's method directly, to
 * see its stream without the step around it.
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

// The review step of a grid's coordinator, driven by the values its view model would send.
class ReviewRequestTests : public ::testing::Test {
protected:
    testing::PromptsFixture stage;
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
    std::shared_ptr<CleanAssetsCoordinator> coordinator = std::make_shared<CleanAssetsCoordinator>(
        stage.router, nullptr,
        CleanAssetsScreenType::screenshots(rx::Observable<CleanAssetsTiles>::never(),
                                           CleanAssetsScreenType::PhotoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::photos);
    rx::PublishSubject<bool> showReviewModel;

    // Bound before any test sends a value, because a PublishSubject does not replay earlier values
    // to a later subscriber.
    ReviewRequestTests() { coordinator->bindReviewRequest(showReviewModel); }
    void request(bool showModal) {
        showReviewModel.onNext(showModal);
        stage.advance();
    }
    // Counts the recorded review requests since the log was last cleared.
    static size_t systemPrompts() { return sdk::ServiceLog::shared().callNames("storeReview").size(); }
};

TEST_F(ReviewRequestTests, RuleTable) {
    struct Row {
        bool showModal;
        bool answeredBefore;
        bool card;
        size_t systemPrompts;
    };
    // An earlier answer matters for the card alone: true gives a card just when none was answered
    // before, while false gives one system request in both cases.
    const Row rows[] = {
        {true, false, true, 0},
        {true, true, false, 0},
        {false, false, false, 1},
        {false, true, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.showModal << " " << row.answeredBefore);
        // The rows share one fixture, so a card or log entry left by one row would otherwise be
        // counted in the next.
        ui::MessagePresenter::shared().reset();
        sdk::ServiceLog::shared().clear();
        storage->setIsFakeRateUsModalShown(row.answeredBefore);
        request(row.showModal);
        EXPECT_EQ(stage.messageType(), row.card ? "FakeRateUsModalView" : "");
        EXPECT_EQ(systemPrompts(), row.systemPrompts);
        EXPECT_EQ(stage.declineRatingSheets(), row.systemPrompts) << "each request shows the rating sheet";
        // In the first row the card is on screen and the flag is still false, so a card nobody
        // answered can be offered again.
        EXPECT_EQ(storage->isFakeRateUsModalShown(), row.answeredBefore) << "the card is recorded only once answered";
        EXPECT_EQ(testing::PromptStage::eventNames(),
                  row.card ? std::vector<std::string>{"rate_us_modal_view"} : std::vector<std::string>{});
    }
}

// The first answer records the card and takes it away; it is not offered again.
TEST_F(ReviewRequestTests, TheFirstAnswerEndsTheCardForGood) {
    request(true);
    // A star comes first because submit opens once one is chosen.
    ASSERT_TRUE(Interaction::tap("rateUs.star.5")) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap("rateUs.submit"));
    stage.advance();
    EXPECT_TRUE(storage->isFakeRateUsModalShown());
    EXPECT_EQ(stage.messageType(), "");
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty()) << "a rating opens nothing";
    // The same request as before, now with the flag set. The event list below holds a single
    // "rate_us_modal_view", so no second card was shown.
    request(true);
    EXPECT_EQ(stage.messageType(), "");
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"rate_us_modal_view", "rate_us_star_tap", "rate_us_submit_tap"}));
}

// The card's own stream passes on every answer tap, not only the first.
TEST_F(ReviewRequestTests, TheCardsStreamEmitsOnEachAnswerTap) {
    int answers = 0;
    rx::DisposeBag bag;
    // Skips the bound review step, which takes the card away on the first answer. Here nothing
    // removes it, so it can be tapped again.
    coordinator->showFakeRateUsModal().subscribe([&](const rx::Unit&) { ++answers; }).disposed(bag);
    stage.advance();
    // Submit is open once a star is chosen.
    ASSERT_TRUE(Interaction::tap("rateUs.star.4")) << Interaction::outline();
    // Cancel is tapped again after submit to show that neither button ends the stream: three taps
    // have to give three emissions.
    for (const char* button : {"rateUs.cancel", "rateUs.submit", "rateUs.cancel"}) {
        auto tapped = Interaction::tap(button);
        ASSERT_TRUE(tapped) << button << ": " << tapped.reason << Interaction::outline();
    }
    EXPECT_EQ(answers, 3);
}

}  // namespace
}  // namespace vevizor
