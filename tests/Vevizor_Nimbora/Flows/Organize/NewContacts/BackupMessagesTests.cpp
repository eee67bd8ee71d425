/*
 * Checks the two messages around a contacts backup, the proposal with its two buttons and the
 * completion card, both how they look and how they answer. Each is put up through a static
 * function of the coordinator that returns the stream of its answers, while the view itself is
 * reached through the shared message presenter. PromptStage moves the clock, and the tests advance
 * it after showing or hiding a message so that the change takes effect before they look.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/BackupCompletionView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupProposalModal.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

TEST(BackupMessagesTests, EachProposalAnswersOnItsOwnStreamAndStaysUntilHidden) {
    testing::PromptStage stage;
    std::vector<bool> first, second;
    rx::DisposeBag bag;
    NewOrganizeContactsCoordinator::presentBackupProposalModal()
        .subscribe([&](const bool& answer) { first.push_back(answer); })
        .disposed(bag);
    stage.advance();
    ASSERT_EQ(stage.messageType(), "ContactsBackupProposalModal");
    ASSERT_TRUE(Interaction::tapMessageDimming());
    stage.advance();
    EXPECT_EQ(stage.messageType(), "ContactsBackupProposalModal") << "a tap beside it neither hides nor answers";
    EXPECT_TRUE(first.empty());
    // Both taps land on the same open proposal, so its stream gives two answers in the order of
    // the taps and does not close after the first.
    ASSERT_TRUE(Interaction::tap("backupProposal.create"));
    ASSERT_TRUE(Interaction::tap("backupProposal.dismiss"));
    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    EXPECT_EQ(stage.messageType(), "ContactsBackupProposalModal") << "it never hides itself";

    // The answers did not take the first proposal down, so it is hidden here before the second is
    // shown. Its subscription stays in the bag, and a stream shared by both would add a third
    // answer to first.
    ui::MessagePresenter::shared().hideAll();
    stage.advance();
    NewOrganizeContactsCoordinator::presentBackupProposalModal()
        .subscribe([&](const bool& answer) { second.push_back(answer); })
        .disposed(bag);
    stage.advance();
    ASSERT_TRUE(Interaction::tap("backupProposal.dismiss"));
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(first.size(), 2u) << "the first proposal's listener hears nothing of the second";
}

// The proposal's two answers as buttons a finger takes: 16 points around their titles in system 16
// medium, "Create Backup" filled on its rounded plate, "No, thanks" plain; they stood as strips the
// height of their 18-point titles.
TEST(BackupMessagesTests, TheProposalsButtonsHaveRoomAroundTheirTitles) {
    testing::PromptStage stage;
    rx::DisposeBag bag;
    NewOrganizeContactsCoordinator::presentBackupProposalModal().subscribe([](const bool&) {}).disposed(bag);
    stage.advance();
    auto modal = std::dynamic_pointer_cast<ContactsBackupProposalModal>(ui::MessagePresenter::shared().current());
    ASSERT_TRUE(modal) << Interaction::outline();
    for (ui::Button* button : {modal->createBackupButton.get(), modal->dismissBackupButton.get()}) {
        const auto name = button->currentTitle().value_or("");
        ASSERT_TRUE(button->configuration()) << name;
        EXPECT_EQ(button->configuration()->contentInsets, (ui::DirectionalEdgeInsets{16, 16, 16, 16})) << name;
        EXPECT_EQ(button->titleLabel()->font(), ui::Font::systemFont(16, ui::FontWeight::medium)) << name;
        // 16 above and 16 below make 32, and the sum is rounded up to a whole point: a title 19.1
        // high would give ceil(51.1) = 52.
        EXPECT_DOUBLE_EQ(button->frame().height(), std::ceil(button->titleLabel()->intrinsicContentSize().height + 32)) << name;
    }
    EXPECT_EQ(modal->createBackupButton->currentTitle().value_or(""), "Create Backup");
    EXPECT_EQ(modal->createBackupButton->backgroundColor(), UIColor::named("darkButtonBackgroundPrimaryActive"));
    EXPECT_EQ(modal->createBackupButton->layer()->cornerRadius(), 12);
    EXPECT_EQ(modal->dismissBackupButton->currentTitle().value_or(""), "No, thanks");
    EXPECT_EQ(modal->dismissBackupButton->currentTitleColor(), UIColor::themed("textPrimary"));
    EXPECT_FALSE(modal->dismissBackupButton->backgroundColor()) << "plain: no plate";
    // The presenter is shared, so the proposal is taken down here and not left to outlive this
    // test.
    ui::MessagePresenter::shared().hideAll();
    stage.advance();
}

TEST(BackupMessagesTests, TheCompletionViewGoesAfterTwoSecondsAndOnlyThenReports) {
    testing::PromptStage stage;
    int hidden = 0;
    rx::DisposeBag bag;
    NewOrganizeContactsCoordinator::presentBackupCompletionView("Backing up is complete")
        .subscribe([&](const rx::Unit&) { ++hidden; })
        .disposed(bag);
    stage.advance(1);
    ASSERT_EQ(stage.messageType(), "BackupCompletionView");
    // The card keeps its 193-point column in the middle of the full-width message.
    auto card = std::dynamic_pointer_cast<BackupCompletionView>(ui::MessagePresenter::shared().current());
    ASSERT_TRUE(card && card->window()) << Interaction::outline();
    // With no target view the rectangle comes back in window coordinates, which is why it can be
    // compared with the window's middle.
    const auto column = card->contentStack->convertTo(card->contentStack->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(column.width(), 193);
    EXPECT_DOUBLE_EQ(column.midX(), card->window()->bounds().midX());
    EXPECT_TRUE(Interaction::isVisible(*card->title));
    EXPECT_EQ(hidden, 0);
    // Three seconds in all since the card was asked for: at 1 s it still shows, at 3 s it has gone
    // and has reported exactly once.
    stage.advance(2);
    EXPECT_EQ(stage.messageType(), "");
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace vevizor
