/*
 * Exercises the merge preview at three depths: the rule that picks the error for an interview
 * invitation, the rows and counts of a preview, and whole merges against a stored contact book
 * with save and file failures injected. Tests push events into the model's `input` and
 * `onAlertAction()`, while Recorders subscribed beforehand collect what comes out. The fixture's
 * `runMerge` sends the answers in the order a user would give them. Results that travel through
 * the main loop can be read only after `pump()` or `RunLoop::main()` has run, and recorded values
 * pile up across runs unless a test clears them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Platform/Foundation/FileFaults.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsModal.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicatesTestSupport.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::members;
using testing::person;
using testing::pump;
using testing::Recorder;

// The preview's count of its errors, without a device.
struct ErrorCount final : MergeContactsModal {
    int64_t count = 0;
    int64_t mergeContactsModalCount() const override { return count; }
    void setMergeContactsModalCount(int64_t value) override { count = value; }
};

// Remote configuration whose active values the test sets.
struct RemoteValues {
    std::shared_ptr<testing::FakeRemoteConfig> client = std::make_shared<testing::FakeRemoteConfig>();
    // The initializer reads `client`, so it has to stay declared after it: members are initialized
    // in declaration order.
    std::shared_ptr<RemoteConfigService> service = [this] {
        auto made = RemoteConfigService::make();
        made->setup(client, false, std::nullopt, ProjectVersion{2, 5, 1});
        return made;
    }();
};

const std::string interviewLink = "https://research.example/interview?from=merge";
// The switch and the count travel as text, as remote values do. A case that needs a key to be
// absent has to build its own map, as the "no count" row does.
std::map<std::string, std::string> interviewAt(const std::string& count, const std::string& link = interviewLink,
                                               const std::string& on = "true") {
    return {{"error_modal_contacts", on}, {"default_error_alert_modal_view_link", link},
            {"default_error_alert_modal_view_count", count}};
}

// The invitation comes at the error the remote count names, only while it is switched on, and only
// to a web page; every merge error is counted, whatever the switch says.
TEST(MergeErrorInterviewTests, TheRemoteValuesSayWhetherAndAtWhichError) {
    struct Row {
        std::string name;
        std::map<std::string, std::string> values;
        // One entry for each call of `countError()`, nullopt meaning no invitation. The length
        // doubles as the expected error total.
        std::vector<std::optional<std::string>> perError;
    };
    // Typed as an optional string so that both arms of the conditional in the loop below have the
    // same type.
    const std::optional<std::string> none;
    const std::vector<Row> rows{
        {"at the second error", interviewAt("2"), {none, interviewLink, none}},
        {"at the first", interviewAt("1", "http://research.example/i"), {"http://research.example/i", none}},
        {"switched off", interviewAt("1", interviewLink, "false"), {none, none}},
        {"no count", {{"error_modal_contacts", "true"}, {"default_error_alert_modal_view_link", interviewLink}}, {none, none}},
        {"no address", interviewAt("1", "not a link"), {none}},
        {"an address of another kind", interviewAt("1", "app-settings:"), {none}},
        {"a file", interviewAt("1", "file:///etc/hosts"), {none}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh remote values and a fresh counter for each row; a count left over from the row
        // before would shift the error at which the invitation falls due.
        RemoteValues remote;
        remote.client->active = row.values;
        auto errors = std::make_shared<ErrorCount>();
        MergeErrorInterview interview(remote.service, errors);
        for (const auto& expected : row.perError) {
            auto link = interview.countError();
            // Compares the link as text, so an absent link and a wrong one both fail with a
            // readable value.
            EXPECT_EQ(link ? std::optional<std::string>(link->absoluteString()) : none, expected);
        }
        // Holds for the refused rows too: "switched off" expects no invitation twice and still a
        // count of 2.
        EXPECT_EQ(errors->count, static_cast<int64_t>(row.perError.size()));
    }
}

// Counts and rows of a preview never touched the store: they need no device.
TEST(MergePreviewRowsTests, LargestFirstAndRemovalsKeepTheCountsAndTheRequestInStep) {
    // Sizes 2, 3 and 2 put the largest group in the middle, so the sort has to move it, and the
    // tie between a and c shows that equal groups keep their given order.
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
    // 2 + 3 + 2 contacts go in; one contact for each of the three groups comes out.
    EXPECT_EQ(before.values.back(), 7);
    EXPECT_EQ(after.values.back(), 3);

    // The index counts rows as shown, not groups as passed in: row 0 is b with its three members,
    // which leaves 7 - 3 = 4 contacts in 2 groups.
    model->input.removePreviewContact.onNext(0);
    model->input.removePreviewContact.onNext(5);  // a stale index changes nothing
    pump();
    EXPECT_EQ(before.values.back(), 4);
    EXPECT_EQ(after.values.back(), 2);
    // Two requests, one removal: the stale index is not announced either.
    EXPECT_EQ(closed.values.size(), 1u);

    // The merge question offers exactly the rows left.
    Recorder<Alert> alerts(model->alertObservable());
    // The alert is read without a pump, so the question must be raised within this call.
    model->input.merge.onNext(rx::Unit{});
    ASSERT_EQ(alerts.values.size(), 1u);
    // The number offered is the 2 groups left, not their 4 contacts.
    EXPECT_EQ(alerts.values[0].actions, (std::vector<Action>{Action::merge(2), Action::cancel()}));
    EXPECT_EQ(alerts.values[0].title->string(), "Merge selected contacts?");

    // The last removal leaves the screen before the emptied rows go out.
    std::vector<std::string> order;
    rx::DisposeBag bag;
    model->output.backWithPerformedMerge.subscribe([&](const bool& merged) { order.push_back(merged ? "merged" : "back"); }).disposed(bag);
    // `skip(1)` drops the rows already present at subscription, which the pump below delivers.
    // Without it the recorded order would open with an extra "rows".
    model->output.dataSource.skip(1).subscribe([&](const auto&) { order.push_back("rows"); }).disposed(bag);
    pump();
    // Index 0 both times, because the remaining row moves up after the first removal. The first
    // call yields "rows", the second "back" and then "rows".
    model->input.removePreviewContact.onNext(0);
    model->input.removePreviewContact.onNext(0);
    pump();
    EXPECT_EQ(order, (std::vector<std::string>{"rows", "back", "rows"}));
    EXPECT_EQ(before.values.back(), 0);
}

TEST(MergePreviewRowsTests, SubtitleTextDropsRepeatedNumbers) {
    MergeContactPreviewModel row{person("Ann"), 2};
    MutableContact contact = person("Ann");
    // The numbers 1, 2, 1 carry different labels, so a repeat is recognized by the number alone
    // and the first occurrence sets its place.
    contact.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {"1"}), LabeledValue<PhoneNumber>::make(labels::home, {"2"}),
                             LabeledValue<PhoneNumber>::make(labels::work, {"1"})});
    row.contact = contact;
    EXPECT_EQ(row.phoneNumbersText(), "1 / 2");
    EXPECT_EQ((MergeContactPreviewModel{person("Bo"), 2}.phoneNumbersText()), "");
}

// Each member is built from those above it: the model needs the manager, the remote values and the
// counter, and the Recorders need the model. Reordering the declarations would hand an unbuilt
// object to an initializer.
class MergePreviewTests : public ::testing::Test {
protected:
    // File faults are global to the process; one left in place would make backup writes fail in
    // whichever test runs next.
    void TearDown() override { foundation::FileFaults::clear(); }

    testing::ContactsStage stage;
    RemoteValues remote;  // nothing switched on unless a test says so
    std::shared_ptr<ErrorCount> errors = std::make_shared<ErrorCount>();
    // The two Anns complement each other: the note is only on the first, the email and job title
    // only on the second, and their numbers differ. A merge that drops either side's fields is
    // therefore noticed. Bob belongs to no group and has to survive.
    std::shared_ptr<ContactsManagerImp> manager = [] {
        MutableContact first = person("Ann", "", {"+49 30 1"});
        first.setNote("met at work");
        MutableContact second = person("Ann", "", {"+49 30 2"});
        second.setEmailAddresses({LabeledValue<std::string>::make(labels::home, "ann@x.org")});
        second.setJobTitle("Pilot");
        return testing::ContactsStage::managerWith({first, second, person("Bob", "", {"3"})});
    }();
    // The group is picked from the contacts the manager holds, not from the locals it was seeded
    // with. The interview shares `errors`, which lets a test read the total afterwards.
    std::shared_ptr<MergeContactsPreviewViewModel> model = [this] {
        ContactList anns;
        for (const auto& c : manager->contactsSubject().value())
            if (c.givenName() == "Ann") anns.push_back(c);
        return MergeContactsPreviewViewModel::make({anns}, MergeContactType::name, manager,
                                                   MergeErrorInterview(remote.service, errors));
    }();
    // Subscribed while the fixture is built, so a test's expected lists cover everything since the
    // model was made, including first values.
    Recorder<bool> lock{model->output.lockScreenForInteractionDuringProcessingMergeOrBackup};
    Recorder<bool> completed{model->output.isMergeCompleted};
    Recorder<Alert> alerts{model->alertObservable()};
    Recorder<rx::Unit> question{model->output.showSystemMergeConfirmingModal}, proposal{model->output.showBackupProposalModal},
        backupDone{model->output.showSuccessfulContactsBackupModal}, loader{model->output.showMergingLoader};

    // Merge tap, "Merge (1)", the backup answer, then the system question answered.
    void runMerge(bool backUp, bool confirm) {
        // The 1 in the answer is the number of groups: both Anns form a single one.
        model->input.merge.onNext(rx::Unit{});
        model->onAlertAction().onNext(Action::merge(1));
        model->input.resultBackupProposalModal.onNext(backUp);
        pump();
        // The success message is acknowledged only if it was asked for; after a failed backup this
        // step is left out, as there is nothing to close.
        if (backUp && !backupDone.values.empty()) model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
        if (confirm) model->input.mergeConfirmationOnSystemModal.onNext(rx::Unit{});
        else model->input.mergeDeniedOnSystemModal.onNext(rx::Unit{});
        // A denied merge reports no completion, so `!confirm` ends the wait at once instead of
        // running into the time limit.
        foundation::RunLoop::main().runUntil([&] { return !completed.values.empty() || !confirm; });
        pump();
    }
};

TEST_F(MergePreviewTests, AFailedSaveShowsTheErrorUnlocksAndTheNextTryMergesEveryField) {
    // Only one save fails, so the same model can succeed on its second try.
    ContactStore::Faults::failSaves(1);
    runMerge(false, true);
    EXPECT_EQ(completed.values, (std::vector<bool>{false}));
    // The last value is what the user is left with: false, an unlocked screen, although the save
    // failed.
    EXPECT_EQ(lock.values, (std::vector<bool>{true, false, true, false}));
    ASSERT_EQ(alerts.values.size(), 2u) << "the merge question, then the error";
    EXPECT_EQ(alerts.values[1].actions, (std::vector<Action>{Action::ok()}));
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u) << "the book is as it was";

    // `runMerge` waits until `completed` holds a value; the false of the first try would end the
    // second wait at once.
    completed.values.clear();
    runMerge(false, true);
    EXPECT_EQ(completed.values, (std::vector<bool>{true}));
    EXPECT_EQ(lock.values.back(), true) << "a merged preview stays locked until it goes";
    // One loader for each attempt, the failed one included.
    EXPECT_EQ(loader.values.size(), 2u);
    auto book = testing::ContactsStage::stored();
    // Three contacts become two: the merged Ann and the untouched Bob.
    ASSERT_EQ(book.size(), 2u);
    auto ann = std::find_if(book.begin(), book.end(), [](const Contact& c) { return c.givenName() == "Ann"; });
    ASSERT_NE(ann, book.end());
    EXPECT_EQ(ann->phoneNumbers().size(), 2u);
    EXPECT_EQ(ann->emailAddresses().size(), 1u);
    EXPECT_EQ(ann->note(), "met at work");
    EXPECT_EQ(ann->jobTitle(), "Pilot");
}

// The invitation due at a merge error waits for its error alert's OK, and comes once.
TEST_F(MergePreviewTests, TheInterviewDueAtAMergeErrorFollowsItsAcknowledgedAlert) {
    // Set after the fixture has built the model, so the test relies on the values being read when
    // the error occurs and not when the interview is made.
    remote.client->active = interviewAt("1");
    Recorder<foundation::URL> invitations(model->output.showErrorMergeInterviewModal);
    // Both runs of this test need an error; with a single failure the second run would merge and
    // count nothing.
    ContactStore::Faults::failSaves(2);
    runMerge(false, true);
    ASSERT_EQ(alerts.values.size(), 2u) << "the merge question, then the error";
    EXPECT_TRUE(invitations.values.empty()) << "not over the error alert";
    model->onAlertAction().onNext(Action::ok());
    pump();
    ASSERT_EQ(invitations.values.size(), 1u);
    EXPECT_EQ(invitations.values[0].absoluteString(), interviewLink);

    // The next error is not the one it comes at.
    runMerge(false, true);
    model->onAlertAction().onNext(Action::ok());
    pump();
    EXPECT_EQ(invitations.values.size(), 1u);
    // The second error is counted but brings no invitation: the total has to equal the remote
    // count of 1, not merely reach it.
    EXPECT_EQ(errors->count, 2);
}

// A backup that fails is not a merge error: it is not counted and brings no invitation.
TEST_F(MergePreviewTests, AFailedBackupBringsNoInterview) {
    // With the count at 1, a single backup failure wrongly taken for a merge error would already
    // bring the invitation.
    remote.client->active = interviewAt("1");
    Recorder<foundation::URL> invitations(model->output.showErrorMergeInterviewModal);
    // Fails writes only, and only on paths that contain ContactsBackups, so the contact store
    // itself keeps working.
    foundation::FileFaults::inject(foundation::FileOperation::write, "*ContactsBackups*");
    runMerge(true, true);
    model->onAlertAction().onNext(Action::ok());
    pump();
    EXPECT_TRUE(invitations.values.empty());
    EXPECT_EQ(errors->count, 0);
}

TEST_F(MergePreviewTests, AFailedBackupShowsTheErrorUnlocksAndMergesNothingAndTheChainGoesOn) {
    foundation::FileFaults::inject(foundation::FileOperation::write, "*ContactsBackups*");
    runMerge(true, true);
    // `runMerge` still sends the confirmation after the failure; the empty loader list and the
    // three stored contacts show that it has no effect.
    EXPECT_TRUE(question.values.empty()) << "no question after a failed backup";
    EXPECT_TRUE(loader.values.empty());
    EXPECT_EQ(lock.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(completed.values, (std::vector<bool>{false}));
    ASSERT_EQ(alerts.values.size(), 2u);
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u);

    // The same model goes on after the fault is lifted, which shows that the failure did not end
    // its event chain.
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
    // The proposal count stays at the 1 left by the refused run, since the backup is proposed only
    // after a merge answer.
    model->onAlertAction().onNext(Action::cancel());
    pump();
    EXPECT_EQ(proposal.values.size(), 1u);
}

TEST_F(MergePreviewTests, AMergeConfirmedAgainWhileTheFirstRunsMergesOnce) {
    // Leaves only this test's own saves in the log, so its size is the number of merges written.
    ContactStore::clearSaveLog();
    // Unlike `runMerge` it never pumps, so whatever the first merge has queued for the main loop
    // is still undelivered when the second round starts.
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
    // The second confirmation is dropped before it shows a loader, not just before it saves.
    EXPECT_EQ(loader.values.size(), 1u);
    EXPECT_EQ(testing::ContactsStage::stored().size(), 2u);
}

}  // namespace
}  // namespace vevizor
