#include <gtest/gtest.h>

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
    ASSERT_TRUE(Interaction::tap("backupProposal.create"));
    ASSERT_TRUE(Interaction::tap("backupProposal.dismiss"));
    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    EXPECT_EQ(stage.messageType(), "ContactsBackupProposalModal") << "it never hides itself";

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
    const auto column = card->contentStack->convertTo(card->contentStack->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(column.width(), 193);
    EXPECT_DOUBLE_EQ(column.midX(), card->window()->bounds().midX());
    EXPECT_TRUE(Interaction::isVisible(*card->title));
    EXPECT_EQ(hidden, 0);
    stage.advance(2);
    EXPECT_EQ(stage.messageType(), "");
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace vevizor
