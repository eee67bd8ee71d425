/*
 * Checks the like/dislike survey at two levels: the answer card by itself, and the whole chain of
 * question, answer card and thanks. The card's tests collect what its submit and skip subjects
 * emit, while the chain's tests tap controls by identifier and then look at the message on screen,
 * the stored flags and the logged events. Both fixtures own a PromptStage, and stage.advance() has
 * to follow a step that shows or swaps a message before the next one is looked up. The presenter
 * and the storage are shared objects, not owned by a test.
 */
#include "Vevizor_Nimbora/Flows/Survey/SurveyView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Flows/Survey/SurveyChain.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

class SurveyViewTests : public ::testing::Test {
protected:
    testing::PromptStage stage;
    std::vector<std::string> submitted;
    int skips = 0;
    // Declared last, so it is destroyed first: the subscriptions end before the vector and the
    // counter they write to through the captured this.
    rx::DisposeBag bag;

    // Subscribes before the card is presented, so no tap can come too early to be recorded. It
    // uses the chain's own message config but none of its reactions: a submit or skip here is only
    // noted down.
    std::shared_ptr<SurveyView> show(bool isNegative) {
        auto view = SurveyView::make(isNegative);
        view->submitSubject.subscribe([this](const std::string& answer) { submitted.push_back(answer); }).disposed(bag);
        view->skipSubject.subscribe([this](const rx::Unit&) { ++skips; }).disposed(bag);
        ui::MessagePresenter::shared().show(SurveyChain::messageConfig(), view);
        stage.advance();
        return view;
    }
    // Reads the ticks from the picture each check box shows, not from a selection flag, so it
    // checks what the user sees. Each arranged subview must be a RightSelectionButton, as the
    // result of the cast is used unchecked.
    static std::vector<std::string> ticked(const SurveyView& view) {
        std::vector<std::string> ticked;
        for (const auto& row : view.selectionStackView->arrangedSubviews()) {
            auto answer = std::dynamic_pointer_cast<RightSelectionButton>(row);
            if (answer->checkBoxImageView->image() == answer->selectedImage) ticked.push_back(*answer->leftTitleLabel->text());
        }
        return ticked;
    }
};

TEST_F(SurveyViewTests, TheTwoVersionsAskTheirOwnQuestionWithTheirOwnAnswers) {
    struct Row {
        bool isNegative;
        std::string title;
        std::vector<std::string> analyticTitles;
    };
    for (const auto& row : std::vector<Row>{
             {false, L10n::Survey::whyDoYouLikeIt(), {"easy_to_use", "all_in_one_place", "personal_recommendation"}},
             {true, L10n::Survey::whyDoYouDislikeIt(), {"hard_to_understand", "hardly_found_what_i_need", "difficult_to_use"}}}) {
        auto view = SurveyView::make(row.isNegative);
        EXPECT_EQ(view->titleLabel->text(), row.title);
        std::vector<std::string> shown, reported;
        // Two lists are built: the analytic titles from the static answers, and the titles on the
        // buttons of the built view. Comparing whole vectors checks the order as well as the
        // content.
        for (const auto& answer : SurveyView::answers(row.isNegative)) reported.push_back(answer.analyticTitle);
        for (const auto& button : view->selectionStackView->arrangedSubviews())
            shown.push_back(*std::dynamic_pointer_cast<RightSelectionButton>(button)->leftTitleLabel->text());
        EXPECT_EQ(reported, row.analyticTitles);
        EXPECT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown.front(), SurveyView::answers(row.isNegative).front().title);
    }
    // Literal texts here, because the comparison above takes both sides from the same answers and
    // would still pass if a title changed.
    EXPECT_EQ(SurveyView::answers(false).front().title, "Easy to use");
    EXPECT_EQ(SurveyView::answers(true).back().title, "Difficult to use");
}

TEST_F(SurveyViewTests, OnlyTheLastTappedAnswerIsTickedAndSubmitted) {
    auto view = show(false);
    // The button accepts the tap even with nothing chosen; it is the view that holds the submit
    // back.
    ASSERT_TRUE(Interaction::tap("survey.submit"));
    EXPECT_TRUE(submitted.empty()) << "Submit before an answer sends nothing";
    ASSERT_TRUE(Interaction::tap("survey.answer.easy_to_use")) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap("survey.answer.personal_recommendation"));
    // The second tap has to clear the first tick, otherwise two titles would be listed here.
    EXPECT_EQ(ticked(*view), std::vector<std::string>{"Personal recommendation"});
    ASSERT_TRUE(Interaction::tap("survey.submit"));
    // Only the fixture listens to the subjects, so the card is still up after the submit and skip
    // can be tapped as well.
    ASSERT_TRUE(Interaction::tap("survey.skip"));
    // What is submitted is the analytic title, "personal_recommendation", not the text on the
    // button, "Personal recommendation".
    EXPECT_EQ(submitted, std::vector<std::string>{"personal_recommendation"});
    EXPECT_EQ(skips, 1);
}

// The chain as the cleaning flows run it: the question once, the survey of the answer, thanks.
class SurveyChainTests : public ::testing::Test {
protected:
    testing::PromptStage stage;
    // Stands in for the flow that started the survey. The number is never read; only the lifetime
    // of the object counts, and this is the strong reference the last test drops.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    rx::DisposeBag bag;
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();

    // Needs at least one logged event, since back() is taken without a check.
    foundation::JSON lastParameters() const { return testing::PromptStage::events().back().second; }
};

TEST_F(SurveyChainTests, LikeThenSubmittedAnswerEndsWithThanks) {
    SurveyChain::showLikeDislikeSurvey("clean_photos", bag, owner);
    stage.advance();
    EXPECT_EQ(stage.messageType(), "LikeDislikeView");
    EXPECT_TRUE(storage->isLikeDislikeSurveyViewShown()) << "set as soon as the question shows";
    EXPECT_FALSE(ui::MessagePresenter::shared().messages().front().config.interactiveHide);
    ASSERT_TRUE(Interaction::tap("survey.like")) << Interaction::outline();
    stage.advance();
    EXPECT_TRUE(storage->isUserEnjoyVezozAdurudir());
    auto survey = stage.message<SurveyView>();
    ASSERT_TRUE(survey) << stage.messageType();
    EXPECT_EQ(survey->titleLabel->text(), L10n::Survey::whyDoYouLikeIt());
    ASSERT_TRUE(Interaction::tap("survey.answer.easy_to_use"));
    ASSERT_TRUE(Interaction::tap("survey.submit"));
    stage.advance();
    EXPECT_EQ(stage.messageType(), "ThanksView");
    auto events = testing::PromptStage::events();
    // Stops the test on a mismatch, because events[1] and events[2] are indexed next. The copy is
    // taken before the thanks card is closed, which adds one more event.
    ASSERT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"clean_photos_nps_screen_view", "survey_modal_answer_tap", "survey_modal_submit_tap"}));
    EXPECT_EQ(events[1].second["answer"], "like");
    EXPECT_EQ(events[1].second["screen_name"], "clean_photos_nps_screen");
    EXPECT_EQ(events[2].second["answer_option"], "easy_to_use");
    EXPECT_EQ(events[2].second["screen_name"], "clean_photos_nps_screen");
    ASSERT_TRUE(Interaction::tap("thanks.close"));
    stage.advance();
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_EQ(testing::PromptStage::eventNames().back(), "survey_modal_success_tap");
}

TEST_F(SurveyChainTests, DislikeAsksWhyNotAndSkipEndsWithoutThanks) {
    // Starts from true so that the false read after the dislike proves a write and not just a
    // default.
    storage->setIsUserEnjoyVezozAdurudir(true);
    SurveyChain::showLikeDislikeSurvey("videos", bag, owner);
    stage.advance();
    ASSERT_TRUE(Interaction::tap("survey.dislike"));
    stage.advance();
    EXPECT_FALSE(storage->isUserEnjoyVezozAdurudir());
    auto survey = stage.message<SurveyView>();
    ASSERT_TRUE(survey);
    EXPECT_EQ(survey->titleLabel->text(), L10n::Survey::whyDoYouDislikeIt());
    ASSERT_TRUE(Interaction::tap("survey.skip"));
    stage.advance();
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_EQ(testing::PromptStage::eventNames(),
              (std::vector<std::string>{"videos_nps_screen_view", "survey_modal_answer_tap", "survey_modal_skip_tap"}));
    EXPECT_EQ(lastParameters()["screen_name"], "videos_nps_screen");
}

// The card of a flow that has ended still goes when answered (it would otherwise cover the screen
// for good), and nothing is stored or logged for it.
TEST_F(SurveyChainTests, AnswersAfterTheOwnerHasGoneHideTheCardAndChangeNothing) {
    SurveyChain::showLikeDislikeSurvey("swipe", bag, owner);
    stage.advance();
    // Dropped while the question is on screen, so the tap below reaches a chain whose owner no
    // longer exists.
    owner.reset();
    ASSERT_TRUE(Interaction::tap("survey.like"));
    stage.advance();
    EXPECT_FALSE(storage->isUserEnjoyVezozAdurudir());
    // The single event dates from when the question was shown, with the owner still alive; the tap
    // adds none.
    EXPECT_EQ(testing::PromptStage::eventNames(), std::vector<std::string>{"swipe_nps_screen_view"});
    EXPECT_EQ(stage.messageType(), "");
}

}  // namespace
}  // namespace vevizor
