/*
 * Checks the sender row as it appears on screen: which state view is visible, what its labels say
 * and where its buttons lead. A cell is set up, joined to a view model if the test needs one, and
 * put into a window. States then arrive either directly through updateState or from the model,
 * whose calls end in a recording engine. Time moves only when a test advances the stage.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCell.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "tests/Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorFixture.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using State = EmailVevizorCell::UnsubscribeState;
using ui::Interaction;

class EmailVevizorCellTests : public ::testing::Test {
protected:
    // Sets the cell up before configuring it with a model. Without a model the cell shows just
    // what updateState is told, which is enough for tests of the state views.
    std::shared_ptr<EmailVevizorCell> place(const std::shared_ptr<EmailVevizorCellViewModel>& model = nullptr) {
        auto cell = std::make_shared<EmailVevizorCell>(foundation::CGRect{0, 100, 360, 140});
        cell->setupView();
        if (model) cell->configure(model);
        screen->view()->addSubview(cell);
        stage.settle();
        return cell;
    }
    // The state views a person can see.
    static std::vector<State> visibleStates(const EmailVevizorCell& cell) {
        // Comparing the result with a list of one state checks two things at once: that view is
        // visible and the others are hidden.
        std::vector<State> shown;
        for (const auto& [state, view] : cell.stateViews)
            if (!view->isHidden()) shown.push_back(state);
        return shown;
    }

    // Declared before the window, whose initializer already calls show on the stage with the
    // screen.
    testing::ShellStage stage;
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window = stage.show(screen);
    std::shared_ptr<testing::RecordingSenderHandling> engine = std::make_shared<testing::RecordingSenderHandling>();
};

TEST_F(EmailVevizorCellTests, eachStateShowsExactlyItsOwnViewAndOnlyTheFinalOnesPlayTheCheckMark) {
    struct Case {
        State state;
        std::vector<std::string> texts;  // what must be readable in that state
        bool unsubscribedPlays, keptPlays;
    };
    // Undo and unsubscribing share the text "Unsubscribing...", so the text alone can't tell them
    // apart; the check on the visible view does.
    const std::vector<Case> cases{
        {State::identity, {"Keep", "Unsubscribe"}, false, false},
        {State::undo, {"Unsubscribing...", "Undo"}, false, false},
        {State::unsubscribing, {"Unsubscribing..."}, false, false},
        {State::unsubscribed, {"Unsubscribed"}, true, false},
        {State::kept, {"Kept"}, false, true},
        {State::failed, {"Failed", "Try Again"}, false, false},
    };
    for (const auto& c : cases) {
        // A new cell for each case, so no view or animation is left over from the state before.
        auto cell = place();
        cell->updateState(c.state);
        stage.settle();
        EXPECT_EQ(visibleStates(*cell), std::vector<State>{c.state});
        for (const auto& text : c.texts) EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText(text))) << text;
        EXPECT_EQ(cell->unsubscribedCheckmarkAnimationView->isAnimationPlaying(), c.unsubscribedPlays);
        EXPECT_EQ(cell->keptCheckmarkAnimationView->isAnimationPlaying(), c.keptPlays);
        // Texts are looked up without naming a cell, so an old cell left on screen could satisfy
        // the next case's lookup.
        cell->removeFromSuperview();
    }
}

TEST_F(EmailVevizorCellTests, theCellShowsTheModelsTextsAndItsButtonsReachTheModel) {
    auto model = EmailVevizorCellViewModel::make(testing::senderItem("deals@shop.test", 7), engine);
    auto cell = place(model);
    // The model sends no state before its first change, so the starting state is set by hand.
    cell->updateState(State::identity);
    stage.settle();
    EXPECT_EQ(cell->nameLabel->text(), "Sender deals@shop.test");
    EXPECT_EQ(cell->emailLabel->text(), "deals@shop.test");
    EXPECT_EQ(cell->emailsCountLabel->text(), "7 emails");

    // The unsubscribe button is the screen's: by itself it changes nothing.
    ASSERT_TRUE(Interaction::tap(*cell->unsubscribeButton));
    EXPECT_EQ(visibleStates(*cell), std::vector<State>{State::identity});
    EXPECT_EQ(model->unsubscribeState(), State::identity);

    // The confirmed request enters through the model's input, which starts the countdown at 3.
    model->input().unsubscribe.onNext({});
    stage.settle();
    EXPECT_EQ(visibleStates(*cell), std::vector<State>{State::undo});
    EXPECT_EQ(cell->undoCounterLabel->text(), "3");
    ASSERT_TRUE(Interaction::tap(*cell->undoButton));
    EXPECT_EQ(model->unsubscribeState(), State::identity);
    EXPECT_EQ(visibleStates(*cell), std::vector<State>{State::identity});

    ASSERT_TRUE(Interaction::tap(*cell->keepButton));
    EXPECT_EQ(visibleStates(*cell), std::vector<State>{State::kept});
    // Keeping reaches the engine after two seconds. The single call also proves that the undone
    // request did not unsubscribe the sender.
    stage.advance(2);
    EXPECT_EQ(engine->calls(), std::vector<std::string>{"kept deals@shop.test"});
}

TEST_F(EmailVevizorCellTests, aFailedRowOffersTryAgainWhichRetriesAtOnce) {
    engine->failing = true;
    auto model = EmailVevizorCellViewModel::make(testing::senderItem("a@b.test"), engine);
    auto cell = place(model);
    // A retry skips the countdown, so the refusal shows after settling, without advancing the
    // clock. This is the first of the two engine calls counted below; the button makes the second.
    model->input().tap.onNext(EmailVevizorCellViewModel::Tap::tryAgain);
    stage.settle();
    EXPECT_EQ(visibleStates(*cell), std::vector<State>{State::failed});
    ASSERT_TRUE(Interaction::tap(*cell->tryAgainButton));
    EXPECT_EQ(engine->calls().size(), 2u);
}

TEST_F(EmailVevizorCellTests, aSenderWithoutIconKeepsThePlaceholder) {
    auto item = testing::senderItem("a@b.test");
    // senderItem fills in an image address, so it has to be removed to get a sender without an
    // icon.
    item.imageURL.reset();
    auto cell = place(EmailVevizorCellViewModel::make(item, engine));
    stage.settle();
    ASSERT_TRUE(cell->imageView->image());
    EXPECT_EQ(cell->imageView->image()->assetName(), "icon40PxEmailClean");
}

}  // namespace
}  // namespace vevizor
