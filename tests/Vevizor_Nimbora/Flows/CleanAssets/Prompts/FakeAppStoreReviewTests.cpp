/*
 * Checks the in-app review form at three depths: the view model's rule for sending, the star row
 * alone, and the whole form as a coordinator presents it. The form tests act through Interaction
 * and read the outcome from the send button, the logged events, the opened URLs and a counter of
 * what the coordinator's start() emits. What is presented or closed is checked after
 * stage.advance(), which lets the presentation finish.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewCoordinator.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewCells.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewViewController.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreViewModel.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarEstimationView.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarView.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/Prompts/PromptsFixture.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

TEST(FakeAppStoreViewModelTests, SendNeedsAStarAndBothTextsOrNeither) {
    struct Row {
        int rating;
        std::string title, review;
        bool canSend;
    };
    // Sending takes a non-zero rating and two texts that are both empty or both filled. With
    // rating 3, "Great" alone fails, while "Great" and "Saves me time" pass; with rating 0 even
    // both texts fail.
    for (const auto& row : std::vector<Row>{{0, "", "", false},
                                            {3, "", "", true},
                                            {3, "Great", "", false},
                                            {3, "", "Saves me time", false},
                                            {3, "Great", "Saves me time", true},
                                            {0, "Great", "Saves me time", false}}) {
        FakeAppStoreViewModel model;
        // Starts as true so that a model which emits nothing fails the rows that expect false, the
        // first one included.
        bool latest = true;
        rx::DisposeBag bag;
        // Subscribed before the inputs, so `latest` ends as the answer to the last of them; the
        // values passed through on the way are overwritten.
        model.output.canSendFeedback.subscribe([&](bool value) { latest = value; }).disposed(bag);
        model.input.onStarTap.onNext(row.rating);
        model.input.onTitleText.onNext(row.title);
        model.input.onFeedbackText.onNext(row.review);
        EXPECT_EQ(latest, row.canSend) << row.rating << " '" << row.title << "' '" << row.review << "'";
    }
}

TEST(StarEstimationViewTests, TapsFillUpToTheTappedStar) {
    testing::PromptStage stage;
    auto row = StarEstimationView::make();
    std::vector<int> taps;
    rx::DisposeBag bag;
    row->selectedStarIndexSubject.subscribe([&](int star) { taps.push_back(star); }).disposed(bag);
    // Draws the row as one mark per star, first star first: a rating of 1 reads "*....".
    auto filled = [&] {
        std::string marks;
        for (const auto& star : row->stars()) marks += star->accessibilityValue == "filled" ? '*' : '.';
        return marks;
    };
    EXPECT_EQ(filled(), ".....");
    auto holder = std::make_shared<ViewController>();
    stage.router->push(holder, false);
    // The taps below find the stars by identifier, so the row is first put on a pushed screen and
    // given a frame.
    holder->view()->addSubview(row);
    row->setFrame({0, 100, 300, 20});
    stage.advance();
    // Going from 3 to 1 empties stars two and three again. The repeated 1 neither clears the row
    // nor gets dropped: the subject passes on all three taps.
    for (int star : {3, 1, 1}) ASSERT_TRUE(Interaction::tap("star." + std::to_string(star))) << Interaction::outline();
    EXPECT_EQ(taps, (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(filled(), "*....");
    // The row still has one star filled when -1 arrives, so that pass shows a real clearing; 0
    // then has to leave it empty.
    for (int value : {-1, 0}) {
        row->updateStars(value);
        EXPECT_EQ(filled(), ".....");
    }
}

// The form as the cleaning flow opens it.
class FakeAppStoreReviewTests : public ::testing::Test {
protected:
    // Declared first because the coordinator's initializer reads stage.router. Members are
    // destroyed in reverse order, so the bag ends its subscription while `closes` and the stage
    // still exist.
    testing::PromptsFixture stage;
    std::shared_ptr<FakeAppStoreReviewCoordinator> coordinator =
        std::make_shared<FakeAppStoreReviewCoordinator>(stage.router, nullptr);
    // Counts the emissions of start(), which stand for the form being over, whichever way it was
    // closed.
    int closes = 0;
    rx::DisposeBag bag;

    void SetUp() override {
        coordinator->start().subscribe([this](const rx::Unit&) { ++closes; }).disposed(bag);
        stage.advance();
    }
    // The cast gives null when the view found is not a text view, so a test should assert the
    // result before using it.
    static std::shared_ptr<ui::TextView> field(const std::string& id) {
        return std::dynamic_pointer_cast<ui::TextView>(Interaction::find(id));
    }
    static std::shared_ptr<ui::Button> send() { return std::dynamic_pointer_cast<ui::Button>(Interaction::find("review.send")); }
};

TEST_F(FakeAppStoreReviewTests, ACompleteReviewIsOnlyReportedAndClosesTheForm) {
    ASSERT_TRUE(send()) << Interaction::outline();
    EXPECT_FALSE(send()->isEnabled());
    ASSERT_TRUE(Interaction::tap("star.4")) << Interaction::outline();
    EXPECT_TRUE(send()->isEnabled()) << "a star alone may be sent";
    // The rows are a form, not a list to choose from: a tap beside the stars selects nothing.
    auto form = std::dynamic_pointer_cast<FakeAppStoreReviewViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(stage.navigation->presentedViewController())->topViewController());
    ASSERT_TRUE(form);
    auto starRow = form->tableView->cellForRow({0, 0});
    ASSERT_TRUE(starRow && Interaction::tap(*starRow, {0.05, 0.5})) << Interaction::outline();
    EXPECT_TRUE(form->tableView->indexPathsForSelectedRows().empty());
    auto title = field("review.title");
    auto review = field("review.review");
    ASSERT_TRUE(title && review);
    // The placeholder is the field's own text in another colour, so text() alone cannot tell it
    // from a typed "Title"; the colour has to be checked too.
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(title->textColor, UIColor::themed("textPositiveReview"));
    ASSERT_TRUE(Interaction::typeText(*title, "Great"));
    EXPECT_EQ(title->textColor, UIColor::themed("textPrimary"));
    EXPECT_EQ(title->text(), "Great") << "the placeholder went when editing began";
    EXPECT_FALSE(send()->isEnabled()) << "a title without a review";
    ASSERT_TRUE(Interaction::typeText(*review, "Finds my doubles"));
    EXPECT_TRUE(send()->isEnabled());
    ASSERT_TRUE(Interaction::tap(*send()));
    stage.advance();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(stage.navigation->presentedViewController());
    const auto events = testing::PromptStage::events();
    // The exact list also shows that typing several characters logs one tap for each field, and
    // that the tap beside the stars logged no second star event.
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"custom_write_review_screen_view", "write_review_star_tap",
                                        "write_review_title_tap", "write_review_review_tap", "write_review_send_tap"}));
    // `events` is a local copy, so this reference stays valid through the checks below.
    const auto& sent = events.back().second;
    EXPECT_EQ(sent["rating"], 4);
    EXPECT_EQ(sent["title"], "Great");
    EXPECT_EQ(sent["review"], "Finds my doubles");
    EXPECT_EQ(sent["screen_name"], "custom_write_review_screen_view");
    EXPECT_TRUE(testing::PromptsFixture::openedURLs().empty());
}

TEST_F(FakeAppStoreReviewTests, AnEmptiedFieldShowsItsPlaceholderAgainAndCountsAsEmpty) {
    // With a star chosen first, the send button depends on the texts alone from here on.
    ASSERT_TRUE(Interaction::tap("star.2"));
    auto title = field("review.title");
    ASSERT_TRUE(Interaction::typeText(*title, "Hi"));
    EXPECT_FALSE(send()->isEnabled());
    // Two backspaces, one for each letter of "Hi".
    ASSERT_TRUE(Interaction::typeText(*title, "\b\b"));
    // The placeholder is looked for after editing ends, so the field has to give up first
    // responder before the check.
    title->resignFirstResponder();
    stage.advance();
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(title->textColor, UIColor::themed("textPositiveReview"));
    // The field reads "Title" again and the review is untouched, yet sending is open: the model
    // counts both texts as empty.
    EXPECT_TRUE(send()->isEnabled()) << "the placeholder is not a title";
}

// The title is one line whatever its length: a long one shows its end, where the caret is.
TEST_F(FakeAppStoreReviewTests, ALongTitleStaysOnOneLineWithTheCaretInView) {
    auto title = field("review.title");
    ASSERT_TRUE(title);
    // Taken while the field still shows its short placeholder, as the one-line height to compare
    // with.
    const auto height = title->bounds().height();
    ASSERT_TRUE(Interaction::typeText(*title, "Found every double of my holiday photos and the phone has room again"));
    stage.advance();
    EXPECT_EQ(title->bounds().height(), height);
    const auto caret = title->caretRect();
    EXPECT_GE(caret.minY(), 0);
    // The small tolerance absorbs floating-point rounding where the caret ends exactly at the
    // inset.
    EXPECT_LE(caret.maxY(), title->bounds().height() - title->textContainerInset.bottom + 1e-9) << "on the first line";
    EXPECT_LE(caret.minX(), title->bounds().width() - title->textContainerInset.right);
    // Being inside the bounds is not enough, since a caret at the start of the line would be too;
    // the right half shows that the text scrolled to its end.
    EXPECT_GT(caret.minX(), title->bounds().width() / 2) << "at the end of the shown text";
}

TEST_F(FakeAppStoreReviewTests, AChangePastFiveHundredCharactersIsRefusedWhole) {
    auto review = field("review.review");
    // Two characters short of the limit: "bc" makes 500 and is allowed, "bcd" would make 501 and
    // is refused as a whole, not cut to fit.
    const std::string almost(498, 'a');
    ASSERT_TRUE(Interaction::typeText(*review, almost));
    ASSERT_EQ(review->text(), almost);
    // What the field asks before a change (a paste included).
    auto cell = review->delegate.lock();
    ASSERT_TRUE(cell);
    // An empty range at the end, so the change inserts and replaces nothing.
    const foundation::NSRange end{498, 0};
    EXPECT_FALSE(cell->shouldChangeText(*review, end, "bcd")) << "a paste that would pass 500 inserts nothing";
    EXPECT_TRUE(cell->shouldChangeText(*review, end, "bc"));
    // The limit counts characters as a reader sees them. This text is 21 bytes and seven code
    // points but two characters, which gives exactly 500. The literal is split before the "e"
    // because a hex escape takes every hex digit that follows, and "\xA7e" would be read as one
    // escape.
    EXPECT_TRUE(cell->shouldChangeText(*review, end, "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                                                     "e\xCC\x81"))
        << "a family and an accented e are two characters";
    // The questions above changed nothing, so the field still holds 498 characters here.
    ASSERT_TRUE(Interaction::typeText(*review, "bc"));
    ASSERT_TRUE(Interaction::typeText(*review, "d"));
    EXPECT_EQ(review->text(), almost + "bc") << "the 501st character is refused";
}

TEST_F(FakeAppStoreReviewTests, CancelLogsAndASwipeClosesSilently) {
    ASSERT_TRUE(Interaction::tap("review.cancel"));
    stage.advance();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(testing::PromptStage::eventNames().back(), "write_review_cancel_tap");
    // Cleared so that the last check sees the second form's events alone.
    sdk::ServiceLog::shared().clear();
    auto second = std::make_shared<FakeAppStoreReviewCoordinator>(stage.router, nullptr);
    // Adds to the same counter, so the swipe has to bring it from 1 to 2.
    second->start().subscribe([this](const rx::Unit&) { ++closes; }).disposed(bag);
    stage.advance();
    ASSERT_TRUE(Interaction::swipeSheetDown()) << Interaction::outline();
    stage.advance();
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(stage.navigation->presentedViewController());
    // The swipe ends the flow as Cancel does, but the screen view stays the one event logged.
    EXPECT_EQ(testing::PromptStage::eventNames(), std::vector<std::string>{"custom_write_review_screen_view"});
}

}  // namespace
}  // namespace vevizor
