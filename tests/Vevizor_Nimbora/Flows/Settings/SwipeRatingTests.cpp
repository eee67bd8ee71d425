/*
 * Checks the swipe rating prompt: a sheet with five numbers that may come up when a screen
 * appears, followed by a thank-you toast or a comment sheet, depending on the rating. The numbers
 * view is first driven alone; the other tests push a screen through the stage's router and tap
 * controls by identifier. After a push or a submit, the stage has to advance before the current
 * message is examined. Whether the prompt is due depends on the screen's opt-in, a replaceable
 * check for swiped photos and a flag in DefaultStorage that records an earlier offer.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingNumbersView.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingPrompt.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/TextMessage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

std::vector<bool> selection(const SwipeRatingNumbersView& view) {
    std::vector<bool> selected;
    for (const auto& button : view.rateButtonsArray) selected.push_back(button->isSelected());
    return selected;
}

TEST(SwipeRatingNumbersViewTests, NumbersUpToTheTappedOneAreSelectedAndSubmitWaitsForOne) {
    testing::PromptStage stage;
    auto view = SwipeRatingNumbersView::make();
    std::vector<int> rates;
    int submits = 0;
    rx::DisposeBag bag;
    view->rateSubject.subscribe([&](int rating) { rates.push_back(rating); }).disposed(bag);
    view->submitTapSubject.subscribe([&](const rx::Unit&) { ++submits; }).disposed(bag);
    ui::MessagePresenter::shared().show(view);
    stage.advance();
    EXPECT_FALSE(view->submitButton->isEnabled());
    // Tapping a disabled button reports false and must not reach submitTapSubject; the single
    // submit counted at the end confirms it.
    EXPECT_FALSE(Interaction::tap(*view->submitButton));
    ASSERT_TRUE(Interaction::tap("swipeRating.4")) << Interaction::outline();
    EXPECT_EQ(selection(*view), (std::vector<bool>{true, true, true, true, false}));
    ASSERT_TRUE(Interaction::tap("swipeRating.2"));
    // A lower number takes back the higher ones: after 4 and then 2, only the first two stay
    // selected.
    EXPECT_EQ(selection(*view), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(view->submitButton->isEnabled());
    ASSERT_TRUE(Interaction::tap(*view->submitButton));
    // Each tap on a number is sent on, not just the final choice, so both 4 and 2 arrive.
    EXPECT_EQ(rates, (std::vector<int>{4, 2}));
    EXPECT_EQ(submits, 1);
}

// A tab screen that opted in appears on a device where photos were swiped.
class SwipeRatingPromptTests : public ::testing::Test {
protected:
    testing::PromptStage stage;
    // Has three states: true or false once there is a month list to judge by, and empty while
    // there is none.
    std::optional<bool> swiped = true;
    // Member initialisers run before the constructor body, so this keeps the check that was in
    // place before the body replaces it.
    SwipeRatingPrompt::SwipedPhotosCheck previous = SwipeRatingPrompt::swipedPhotosCheck();
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();

    SwipeRatingPromptTests() {
        SwipeRatingPrompt::install();
        SwipeRatingPrompt::swipedPhotosCheck() = [this] { return swiped; };
    }
    // The installed lambda captures this fixture, so it must be replaced before the fixture is
    // gone.
    ~SwipeRatingPromptTests() override { SwipeRatingPrompt::swipedPhotosCheck() = previous; }

    // Pushes a new screen on each call, so one test can go through several appearances. The opt-in
    // is set before the push, because appearing is what may bring up the prompt.
    void appear(bool optedIn = true) {
        auto screen = std::make_shared<ViewController>();
        screen->shouldShowSwipeNPS = optedIn;
        stage.router->push(screen, false);
        stage.advance();
    }
    // The ASSERT macros need a void function and on failure leave only this helper, so the calling
    // test goes on and checks the message for itself.
    void rateAndSubmit(int rating) {
        appear();
        ASSERT_EQ(stage.messageType(), "SwipeRatingNumbersView") << Interaction::outline();
        ASSERT_TRUE(Interaction::tap("swipeRating." + std::to_string(rating)));
        ASSERT_TRUE(Interaction::tap("prompt.submit"));
        stage.advance();
    }
    // Uses the same index as eventNames(), and at() throws if fewer events were logged.
    static foundation::JSON parameters(size_t index) { return testing::PromptStage::events().at(index).second; }
};

TEST_F(SwipeRatingPromptTests, NothingIsShownOrLoggedUnlessDue) {
    struct Row {
        const char* why;
        bool optedIn;
        std::optional<bool> swiped;
        bool alreadyShown;
    };
    // Each row fails exactly one condition and meets the others, so a prompt that appears points
    // to the condition that was not honoured.
    for (const auto& row : std::vector<Row>{{"screen did not opt in", false, true, false},
                                            {"no month list yet", true, std::nullopt, false},
                                            {"no photo swiped", true, false, false},
                                            {"offered before", true, true, true}}) {
        SCOPED_TRACE(row.why);
        swiped = row.swiped;
        storage->setIsSwipeRatingModalShown(row.alreadyShown);
        appear(row.optedIn);
        EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
        EXPECT_TRUE(testing::PromptStage::eventNames().empty());
        // An appearance that shows nothing must not use up the offer, so the stored flag has to
        // stay as the row set it.
        EXPECT_EQ(storage->isSwipeRatingModalShown(), row.alreadyShown);
    }
}

TEST_F(SwipeRatingPromptTests, TheAppReadsTheLatestMonthListOfThePhotoLibrary) {
    // Puts back the check that was there before the fixture's own, so this test runs on the month
    // list rather than on swiped.
    SwipeRatingPrompt::swipedPhotosCheck() = previous;
    auto months = AssetsFacade::shared()->allKindOfImagesFetcher()->dataSourceSubject();
    auto untouched = MonthAssetsCalendarModel::make("2026-11", "November", {});
    months.onNext({untouched});
    // A list whose months hold no swiped photo gives false, which is different from the empty
    // result for no list.
    EXPECT_EQ(SwipeRatingPrompt::anyMonthSwiped(), std::optional<bool>(false));
    appear();
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    auto swipedOnce = MonthAssetsCalendarModel::make("2026-12", "December", {});
    swipedOnce->dislikedAssetsIds.insert("photo-1");
    // One disliked photo in one of the two months is enough, and the newer list replaces the
    // earlier one. The prompt can still come up because the first appearance left the offer open.
    months.onNext({swipedOnce, untouched});
    EXPECT_EQ(SwipeRatingPrompt::anyMonthSwiped(), std::optional<bool>(true));
    appear();
    EXPECT_EQ(stage.messageType(), "SwipeRatingNumbersView");
}

TEST_F(SwipeRatingPromptTests, AHighRatingThanksAtOnceAndThePromptNeverReturns) {
    rateAndSubmit(5);
    EXPECT_TRUE(storage->isSwipeRatingModalShown());
    auto toast = stage.message<TextMessage>();
    ASSERT_TRUE(toast) << stage.messageType();
    EXPECT_EQ(toast->textLabel->text(), L10n::Swipe::thankYouForFeedback());
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"swipe_nps_modal_view", "swipe_nps_rating_tap", "swipe_nps_submit_tap"}));
    EXPECT_EQ(parameters(2)["rating"], 5);
    EXPECT_EQ(parameters(2)["screen_name"], "swipe_nps_modal");
    // Moves time on far enough for the toast to go, so the next check can't mistake it for a new
    // prompt.
    stage.advance(5);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing()) << "the toast hides by itself";
    // The new screen opts in and swiped is still true, so only the stored flag keeps the prompt
    // away.
    appear();
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
}

TEST_F(SwipeRatingPromptTests, ALowRatingAsksHowToImproveAndThanksAfterTheComment) {
    rateAndSubmit(2);
    auto answer = stage.message<RatingAnswerView>();
    ASSERT_TRUE(answer) << stage.messageType();
    EXPECT_EQ(answer->titleLabel->text(), L10n::Swipe::howCanWeImproveYourExperience());
    EXPECT_FALSE(answer->submitButton->isEnabled());
    ASSERT_TRUE(Interaction::typeText(*answer->commentTextView, " ")) << Interaction::outline();
    EXPECT_TRUE(answer->submitButton->isEnabled()) << "a single space is a comment";
    // Typed as it is: the comment is not autocorrected ("dont" stays).
    ASSERT_TRUE(Interaction::typeText(*answer->commentTextView, "more undo, dont "));
    ASSERT_TRUE(Interaction::tap(*answer->submitButton));
    stage.advance();
    EXPECT_EQ(stage.messageType(), "TextMessage");
    const auto names = testing::PromptStage::eventNames();
    EXPECT_EQ(names, (std::vector<std::string>{"swipe_nps_modal_view", "swipe_nps_rating_tap", "swipe_nps_submit_tap",
                                               "swipe_nps_detail_answer_modal_view",
                                               "swipe_nps_detail_answer_submit_tap"}));
    EXPECT_EQ(parameters(4)["answer"], " more undo, dont ");
    EXPECT_EQ(parameters(4)["screen_name"], "swipe_nps_detail_answer_modal");
}

TEST_F(SwipeRatingPromptTests, ClosingTheCommentSheetAlsoThanks) {
    // Ratings 1, 2 and 3 all lead to the comment sheet in these tests, while 5 goes straight to
    // the toast.
    rateAndSubmit(3);
    ASSERT_EQ(stage.messageType(), "RatingAnswerView");
    ASSERT_TRUE(Interaction::tap("prompt.close"));
    stage.advance();
    EXPECT_EQ(stage.messageType(), "TextMessage");
    EXPECT_EQ(testing::PromptStage::eventNames().back(), "swipe_nps_detail_answer_close_tap");
}

TEST_F(SwipeRatingPromptTests, ClosingTheRatingSheetCountsAsZeroAndShowsNothingMore) {
    appear();
    // A number is chosen but not submitted. Closing drops it: there is no submit event and no
    // comment sheet, although a submitted 2 would bring one up.
    ASSERT_TRUE(Interaction::tap("swipeRating.2"));
    ASSERT_TRUE(Interaction::tap("prompt.close"));
    stage.advance();
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"swipe_nps_modal_view", "swipe_nps_rating_tap", "swipe_nps_close_tap"}));
    // Closing without an answer uses up the offer just as submitting does.
    EXPECT_TRUE(storage->isSwipeRatingModalShown());
}

TEST_F(SwipeRatingPromptTests, TheCommentCardRisesWithTheKeyboardAndComesDownAgain) {
    rateAndSubmit(1);
    auto answer = stage.message<RatingAnswerView>();
    ASSERT_TRUE(answer);
    // Read before the keyboard shows, so the last check compares with the card's own margin and
    // not a fixed number.
    const double resting = answer->mainStackView->layoutMargins().bottom;
    // Imitates the system's keyboard notifications, which carry the final frame and the animation
    // time in their user info.
    auto post = [](const std::string& name, double height) {
        foundation::Value::Dictionary info;
        info[foundation::UIKeyboardFrameEndUserInfoKey] = foundation::rectValue(foundation::CGRect(0, 500, 375, height));
        info[foundation::UIKeyboardAnimationDurationUserInfoKey] = 0.25;
        foundation::NotificationCenter::defaultCenter()->post(name, nullptr, info);
    };
    post(foundation::UIKeyboardWillShowNotification, 300);
    stage.advance();
    // The bottom margin becomes the keyboard height itself, 300, not 300 on top of the resting
    // margin.
    EXPECT_EQ(answer->mainStackView->layoutMargins().bottom, 300);
    EXPECT_EQ(answer->mainStackView->layoutMargins().top, 20) << "the other margins stay";
    // The hide notification carries the same height of 300, so the card has to come down because
    // of the notification's name, not because of the frame.
    post(foundation::UIKeyboardWillHideNotification, 300);
    stage.advance();
    EXPECT_EQ(answer->mainStackView->layoutMargins().bottom, resting);
}

}  // namespace
}  // namespace vevizor
