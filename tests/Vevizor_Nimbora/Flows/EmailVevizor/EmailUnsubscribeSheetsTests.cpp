/*
 * Drives the two unsubscribe sheets through taps and checks what they store, report and answer. A
 * tap goes through the view to its view model, which writes to the settings store and to analytics
 * and then emits on its outputs. The store, the analytics fake and the subscriptions append to one
 * journal, so a single comparison checks the order across them as well as the content. A helper
 * builds a sheet with the given stored choices, and the tests then find rows and buttons by their
 * text or name.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscibeSettings/EmailUnsubscribeSettingsView.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "tests/Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorFixture.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using testing::describe;
using ui::Interaction;

// A sheet shown at the bottom of a screen, with the stored choices and a journal of what it stores.
class EmailUnsubscribeSheetsTests : public ::testing::Test {
protected:
    // Pins the left, right and bottom edges but no top or height, so the height has to come from
    // the sheet's own content. The stage settles before the sheet is returned, so the caller can
    // look up texts and tap straight away.
    template <class View>
    std::shared_ptr<View> show(std::shared_ptr<View> sheet) {
        screen->view()->addSubview(sheet);
        ui::layout(sheet).make([](ui::ConstraintMaker& make) { (make.left + make.right + make.bottom).equalToSuperview(); });
        stage.settle();
        return sheet;
    }
    // Makes a new store holding `stored`, which the tests read back afterwards. The outputs are
    // subscribed before the view exists, so no tap can come before the journal is listening.
    std::shared_ptr<EmailUnsubscribeConfirmationView> confirmation(EmailUnsubscribeSettings stored = {}) {
        store = std::make_shared<testing::MemorySettingsStore>(journal, stored);
        auto model = EmailUnsubscribeConfirmationViewModel::make("promo@deals.test", store, analytics);
        model->output().confirmed.subscribe([this](bool yes) { journal->push_back(yes ? "confirmed" : "cancelled"); }).disposed(bag);
        model->confirmedSettings().subscribe([this](const EmailUnsubscribeChoices& s) { journal->push_back("event " + describe(s)); }).disposed(bag);
        return show(EmailUnsubscribeConfirmationView::make(model));
    }
    // May be called several times in one test: `store` then points to the newest store, while the
    // earlier subscriptions stay in `bag` until the fixture goes.
    std::shared_ptr<EmailUnsubscribeSettingsView> settingsSheet(EmailUnsubscribeSettings stored = {}) {
        store = std::make_shared<testing::MemorySettingsStore>(journal, stored);
        auto model = EmailUnsubscribeSettingsViewModel::make(store, analytics);
        model->output().apply.subscribe([this](const rx::Unit&) { journal->push_back("applied"); }).disposed(bag);
        model->appliedSettings().subscribe([this](const EmailUnsubscribeChoices& s) { journal->push_back("event " + describe(s)); }).disposed(bag);
        return show(EmailUnsubscribeSettingsView::make(model));
    }
    // The check box of the row showing `text`, which reads out as a phone's check box does, not by its image.
    static bool isChecked(const std::string& text) {
        // The text must be on screen, since the row is reached through its label: the check box is
        // the first button among the label's siblings.
        auto label = Interaction::find(ui::ViewQuery::byText(text));
        for (const auto& view : label->superview()->subviews())
            if (auto box = std::dynamic_pointer_cast<ui::Button>(view)) {
                EXPECT_EQ(box->accessibilityLabel, "Select") << text;
                EXPECT_EQ(box->accessibilityValue, std::string(box->isSelected() ? "selected" : "not selected")) << text;
                return box->isSelected();
            }
        // A fatal assertion needs a void function, so a missing box is reported here and the
        // result falls back to false.
        ADD_FAILURE() << "no check box beside " << text;
        return false;
    }

    // The order of the fields matters, because they are built from top to bottom: the window needs
    // the stage and the screen, and the analytics fake needs the journal. The bag comes last and
    // so is destroyed first, which ends the subscriptions before the journal they write to is
    // gone.
    testing::ShellStage stage;
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window = stage.show(screen);
    testing::Journal journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<testing::PropertyJournal> analytics = std::make_shared<testing::PropertyJournal>(journal);
    std::shared_ptr<testing::MemorySettingsStore> store;
    rx::DisposeBag bag;
};

// The wording of the confirmation sheet; the settings sheet words its two rows differently.
const char* const trashChoice = "Move all emails from this sender to Trash";
const char* const askChoice = "Do not ask for confirmation again";

TEST_F(EmailUnsubscribeSheetsTests, unsubscribeStoresTheChoicesAndSetsThePropertiesBeforeItAnswers) {
    auto sheet = confirmation();
    EXPECT_EQ(sheet->titleLabel->text(), "Would you like to stop getting emails from promo@deals.test?");
    EXPECT_FALSE(isChecked(trashChoice));
    EXPECT_FALSE(isChecked(askChoice));

    ASSERT_TRUE(Interaction::tapText(trashChoice));
    EXPECT_TRUE(isChecked(trashChoice));
    ASSERT_TRUE(Interaction::tapText("Unsubscribe"));
    // The second choice is written in two opposite ways: an unticked "do not ask" box gives ask=on
    // in the store's line and no_confirmation=false in the property.
    EXPECT_EQ(*journal, (std::vector<std::string>{"stored trash=on ask=on", "move_to_trash=true", "no_confirmation=false",
                                                  "confirmed", "event trash=on ask=on"}));
    EXPECT_EQ(describe(store->emailUnsubscribeSettings()), "trash=on ask=on");
}

TEST_F(EmailUnsubscribeSheetsTests, cancelStoresNothingWhateverTheBoxesShow) {
    // The two taps turn trash off and "do not ask" on. Had they been stored, the last line would
    // read trash=off ask=off instead of the original trash=on ask=on.
    auto sheet = confirmation({.moveMessagesToTrash = true});
    EXPECT_TRUE(isChecked(trashChoice));
    ASSERT_TRUE(Interaction::tapText(trashChoice));
    ASSERT_TRUE(Interaction::tapText(askChoice));
    ASSERT_TRUE(Interaction::tap("cancelButton"));
    EXPECT_EQ(*journal, std::vector<std::string>{"cancelled"});
    EXPECT_EQ(describe(store->emailUnsubscribeSettings()), "trash=on ask=on");
}

TEST_F(EmailUnsubscribeSheetsTests, everyTapOnAChoiceSendsItsNewValue) {
    auto sheet = confirmation();
    std::vector<bool> trash, ask;
    sheet->viewModel->isMoveEmailsToTrashSelected().subscribe([&](bool v) { trash.push_back(v); }).disposed(bag);
    sheet->viewModel->isDoNotAskForConfirmationAgainSelected().subscribe([&](bool v) { ask.push_back(v); }).disposed(bag);
    EXPECT_TRUE(trash.empty()) << "the preset value is not sent";
    // Two taps switch the choice on and off again, which gives true and then false and leaves
    // trash=off for the store. The single tap on the other row leaves ask=off.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Interaction::tapText(trashChoice));
    ASSERT_TRUE(Interaction::tapText(askChoice));
    EXPECT_EQ(trash, (std::vector<bool>{true, false}));
    EXPECT_EQ(ask, std::vector<bool>{true});
    ASSERT_TRUE(Interaction::tapText("Unsubscribe"));
    EXPECT_EQ(journal->front(), "stored trash=off ask=off");
}

TEST_F(EmailUnsubscribeSheetsTests, applyStoresTheChoicesEvenUnchangedBeforeItReports) {
    const std::string trash = "Automatically move emails to Trash", ask = "Do not ask for confirmation";
    struct Case {
        EmailUnsubscribeSettings stored;
        std::vector<std::string> taps;
        std::vector<std::string> expected;
    };
    // The second case starts with both choices on and taps one off, so "do not ask" becomes false
    // and reads ask=on. In the third, two taps cancel out, and the unchanged choices are still
    // stored and reported.
    const std::vector<Case> cases{
        {{}, {}, {"stored trash=off ask=on", "move_to_trash=false", "no_confirmation=false", "applied", "event trash=off ask=on"}},
        {{.moveMessagesToTrash = true, .dontAskConfirmationAgain = true}, {ask},
         {"stored trash=on ask=on", "move_to_trash=true", "no_confirmation=false", "applied", "event trash=on ask=on"}},
        {{}, {trash, trash}, {"stored trash=off ask=on", "move_to_trash=false", "no_confirmation=false", "applied", "event trash=off ask=on"}},
        {{}, {trash, ask}, {"stored trash=on ask=off", "move_to_trash=true", "no_confirmation=true", "applied", "event trash=on ask=off"}},
    };
    for (const auto& c : cases) {
        // The cases share one journal, so the lines of the case before must go first.
        journal->clear();
        auto sheet = settingsSheet(c.stored);
        EXPECT_EQ(sheet->titleLabel->text(), "Email Cleanup Settings");
        EXPECT_EQ(isChecked(trash), c.stored.moveMessagesToTrash);
        EXPECT_EQ(isChecked(ask), c.stored.dontAskConfirmationAgain);
        for (const auto& tap : c.taps) ASSERT_TRUE(Interaction::tapText(tap));
        ASSERT_TRUE(Interaction::tap("applyButton"));
        EXPECT_EQ(*journal, c.expected);
        // The next case looks up the same texts, and with this sheet still in place it could find
        // the wrong row.
        sheet->removeFromSuperview();
    }
}

}  // namespace
}  // namespace vevizor
