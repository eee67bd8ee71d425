#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Platform/Foundation/FileFaults.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicatesTestSupport.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::members;
using testing::person;
using testing::pump;
using testing::Recorder;

// Counts and rows of a preview never touched the store: they need no device.
TEST(MergePreviewRowsTests, LargestFirstAndRemovalsKeepTheCountsAndTheRequestInStep) {
    auto model = MergeContactsPreviewViewModel::make({members("a", 2), members("b", 3), members("c", 2)}, MergeContactType::name,
                                                     std::make_shared<ContactsManagerImp>());
    Recorder<std::vector<MergePreviewSection>> rows(model->output.dataSource);
    Recorder<int64_t> before(model->output.contactsCount), after(model->output.contactsCountAfterMerge);
    Recorder<rx::Unit> closed(model->removePreviewContact());
    pump();
    ASSERT_EQ(rows.values.back().size(), 1u);
    std::vector<std::string> firstNames;
    for (const auto& row : rows.values.back()[0].items) firstNames.push_back(row.contact.givenName());
    EXPECT_EQ(firstNames, (std::vector<std::string>{"b0", "a0", "c0"}));
    EXPECT_EQ(before.values.back(), 7);
    EXPECT_EQ(after.values.back(), 3);

    model->input.removePreviewContact.onNext(0);
    model->input.removePreviewContact.onNext(5);  // a stale index changes nothing
    pump();
    EXPECT_EQ(before.values.back(), 4);
    EXPECT_EQ(after.values.back(), 2);
    EXPECT_EQ(closed.values.size(), 1u);

    // The merge question offers exactly the rows left.
    Recorder<Alert> alerts(model->alertObservable());
    model->input.merge.onNext(rx::Unit{});
    ASSERT_EQ(alerts.values.size(), 1u);
    EXPECT_EQ(alerts.values[0].actions, (std::vector<Action>{Action::merge(2), Action::cancel()}));
    EXPECT_EQ(alerts.values[0].title->string(), "Merge selected contacts?");

    // The last removal leaves the screen before the emptied rows go out.
    std::vector<std::string> order;
    rx::DisposeBag bag;
    model->output.backWithPerformedMerge.subscribe([&](const bool& merged) { order.push_back(merged ? "merged" : "back"); }).disposed(bag);
    model->output.dataSource.skip(1).subscribe([&](const auto&) { order.push_back("rows"); }).disposed(bag);
    pump();
    model->input.removePreviewContact.onNext(0);
    model->input.removePreviewContact.onNext(0);
    pump();
    EXPECT_EQ(order, (std::vector<std::string>{"rows", "back", "rows"}));
    EXPECT_EQ(before.values.back(), 0);
}

TEST(MergePreviewRowsTests, SubtitleTextDropsRepeatedNumbers) {
    MergeContactPreviewModel row{person("Ann"), 2};
    MutableContact contact = person("Ann");
    contact.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {"1"}), LabeledValue<PhoneNumber>::make(labels::home, {"2"}),
                             LabeledValue<PhoneNumber>::make(labels::work, {"1"})});
    row.contact = contact;
    EXPECT_EQ(row.phoneNumbersText(), "1 / 2");
    EXPECT_EQ((MergeContactPreviewModel{person("Bo"), 2}.phoneNumbersText()), "");
}

class MergePreviewTests : public ::testing::Test {
protected:
    void TearDown() override { foundation::FileFaults::clear(); }

    testing::ContactsStage stage;
    std::shared_ptr<ContactsManagerImp> manager = [] {
        MutableContact first = person("Ann", "", {"+49 30 1"});
        first.setNote("met at work");
        MutableContact second = person("Ann", "", {"+49 30 2"});
        second.setEmailAddresses({LabeledValue<std::string>::make(labels::home, "ann@x.org")});
        second.setJobTitle("Pilot");
        return testing::ContactsStage::managerWith({first, second, person("Bob", "", {"3"})});
    }();
    std::shared_ptr<MergeContactsPreviewViewModel> model = [this] {
        ContactList anns;
        for (const auto& c : manager->contactsSubject().value())
            if (c.givenName() == "Ann") anns.push_back(c);
        return MergeContactsPreviewViewModel::make({anns}, MergeContactType::name, manager);
    }();
    Recorder<bool> lock{model->output.lockScreenForInteractionDuringProcessingMergeOrBackup};
    Recorder<bool> completed{model->output.isMergeCompleted};
    Recorder<Alert> alerts{model->alertObservable()};
    Recorder<rx::Unit> question{model->output.showSystemMergeConfirmingModal}, proposal{model->output.showBackupProposalModal},
        backupDone{model->output.showSuccessfulContactsBackupModal}, loader{model->output.showMergingLoader};

    // Merge tap, "Merge (1)", the backup answer, then the system question answered.
    void runMerge(bool backUp, bool confirm) {
        model->input.merge.onNext(rx::Unit{});
        model->onAlertAction().onNext(Action::merge(1));
        model->input.resultBackupProposalModal.onNext(backUp);
        pump();
        if (backUp && !backupDone.values.empty()) model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
        if (confirm) model->input.mergeConfirmationOnSystemModal.onNext(rx::Unit{});
        else model->input.mergeDeniedOnSystemModal.onNext(rx::Unit{});
        foundation::RunLoop::main().runUntil([&] { return !completed.values.empty() || !confirm; });
        pump();
    }
};

TEST_F(MergePreviewTests, AFailedSaveShowsTheErrorUnlocksAndTheNextTryMergesEveryField) {
    ContactStore::Faults::failSaves(1);
    runMerge(false, true);
    EXPECT_EQ(completed.values, (std::vector<bool>{false}));
    EXPECT_EQ(lock.values, (std::vector<bool>{true, false, true, false}));
    ASSERT_EQ(alerts.values.size(), 2u) << "the merge question, then the error";
    EXPECT_EQ(alerts.values[1].actions, (std::vector<Action>{Action::ok()}));
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u) << "the book is as it was";

    completed.values.clear();
    runMerge(false, true);
    EXPECT_EQ(completed.values, (std::vector<bool>{true}));
    EXPECT_EQ(lock.values.back(), true) << "a merged preview stays locked until it goes";
    EXPECT_EQ(loader.values.size(), 2u);
    auto book = testing::ContactsStage::stored();
    ASSERT_EQ(book.size(), 2u);
    auto ann = std::find_if(book.begin(), book.end(), [](const Contact& c) { return c.givenName() == "Ann"; });
    ASSERT_NE(ann, book.end());
    EXPECT_EQ(ann->phoneNumbers().size(), 2u);
    EXPECT_EQ(ann->emailAddresses().size(), 1u);
    EXPECT_EQ(ann->note(), "met at work");
    EXPECT_EQ(ann->jobTitle(), "Pilot");
}

TEST_F(MergePreviewTests, AFailedBackupShowsTheErrorUnlocksAndMergesNothingAndTheChainGoesOn) {
    foundation::FileFaults::inject(foundation::FileOperation::write, "*ContactsBackups*");
    runMerge(true, true);
    EXPECT_TRUE(question.values.empty()) << "no question after a failed backup";
    EXPECT_TRUE(loader.values.empty());
    EXPECT_EQ(lock.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(completed.values, (std::vector<bool>{false}));
    ASSERT_EQ(alerts.values.size(), 2u);
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u);

    foundation::FileFaults::clear();
    completed.values.clear();
    runMerge(true, true);
    EXPECT_EQ(backupDone.values.size(), 1u);
    EXPECT_EQ(manager->backupsCount(), 1);
    EXPECT_EQ(completed.values, (std::vector<bool>{true}));
    EXPECT_EQ(testing::ContactsStage::stored().size(), 2u);
}

TEST_F(MergePreviewTests, RefusingTheSystemQuestionUnlocksAndMergesNothing) {
    Recorder<rx::Unit> denied(model->mergeDeniedOnSystemModal());
    runMerge(false, false);
    EXPECT_EQ(question.values.size(), 1u);
    EXPECT_EQ(proposal.values.size(), 1u);
    EXPECT_EQ(lock.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(denied.values.size(), 1u);
    EXPECT_TRUE(loader.values.empty());
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u);

    // "Cancel" on the merge question starts nothing.
    model->input.merge.onNext(rx::Unit{});
    model->onAlertAction().onNext(Action::cancel());
    pump();
    EXPECT_EQ(proposal.values.size(), 1u);
}

TEST_F(MergePreviewTests, AMergeConfirmedAgainWhileTheFirstRunsMergesOnce) {
    ContactStore::clearSaveLog();
    auto confirmMerge = [this] {
        model->input.merge.onNext(rx::Unit{});
        model->onAlertAction().onNext(Action::merge(1));
        model->input.resultBackupProposalModal.onNext(false);
        model->input.mergeConfirmationOnSystemModal.onNext(rx::Unit{});
    };
    confirmMerge();
    // The first merge has written the book; its answer waits for main. The road again, confirmed.
    for (int i = 0; i < 5000 && ContactStore::saveLog().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ContactStore::saveLog().size(), 1u);
    confirmMerge();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !completed.values.empty(); }));
    pump();
    EXPECT_EQ(completed.values, (std::vector<bool>{true}));
    EXPECT_EQ(ContactStore::saveLog().size(), 1u) << "one merge";
    EXPECT_EQ(alerts.values.size(), 2u) << "the two merge questions, no error";
    EXPECT_EQ(loader.values.size(), 1u);
    EXPECT_EQ(testing::ContactsStage::stored().size(), 2u);
}

}  // namespace
}  // namespace vevizor
