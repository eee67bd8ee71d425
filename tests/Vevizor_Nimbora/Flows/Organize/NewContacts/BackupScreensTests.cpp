/*
 * Checks making, listing, opening, deleting and restoring contact backups through the models of
 * two screens, with real files in a backup folder. A test sends taps and answers to a model's
 * input, and pump() lets the queued work run, while recorders keep what the outputs emitted, in
 * order. Events sent before a pump() therefore meet work that is still under way, which several
 * tests depend on. The two contacts the fixture stores explain the counts of 2, and failures come
 * from injected file faults, refused saves and damaged files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;

MutableContact named(const std::string& given, const std::string& phone = "") {
    MutableContact c;
    c.setGivenName(given);
    if (!phone.empty()) c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {phone})});
    return c;
}

using testing::pump;
using testing::Recorder;

TEST(BackupContentsTests, SectionsGoByTheFirstLetterAndRowsByGivenName) {
    struct Row {
        std::vector<std::string> given;
        std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    };
    // Case is ignored in both header and order: Al comes before anna, and both stand under A. The
    // header is the upper-cased first letter with its accent kept, so émile gets a section É of
    // its own, placed after B.
    for (const Row& row : {Row{{"anna", "Bob", "Al"}, {{"A", {"Al", "anna"}}, {"B", {"Bob"}}}},
                           Row{{"", ""}, {{"", {"", ""}}}},
                           Row{{"bea", "", "Ann", "\xC3\xA9mile"}, {{"", {""}}, {"A", {"Ann"}}, {"B", {"bea"}}, {"\xC3\x89", {"\xC3\xA9mile"}}}}}) {
        ContactList list;
        for (const auto& name : row.given) list.push_back(named(name));
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const auto& section : AllBackupedContactsViewModel::sections(list)) {
            std::vector<std::string> names;
            for (const auto& item : section.items) names.push_back(item.contact.givenName());
            got.emplace_back(section.header, names);
        }
        EXPECT_EQ(got, row.sections);
    }
}

class BackupScreensTests : public ::testing::Test {
protected:
    void TearDown() override { foundation::FileFaults::clear(); }
    // Declared before manager, whose initialiser fills the address book, since members are built
    // in the order they are declared.
    testing::ContactsStage stage;
    std::shared_ptr<ContactsManagerImp> manager = [] {
        return testing::ContactsStage::managerWith({named("Anna", "1"), named("Bob", "2")});
    }();
};

TEST_F(BackupScreensTests, CreatingShowsTheLoaderThenTheCompletionAndKeepsTheButtonOffUntilItIsGone) {
    auto model = ContactsBackupViewModel::make(manager);
    Recorder<bool> loader(model->output.showBackupLoader), active(model->output.backupProcessIsActive);
    Recorder<rx::Unit> completion(model->output.showBackupCompletionModal);
    Recorder<std::vector<ContactsBackupContentModel>> backups(model->output.backups);
    model->onView().onNext(rx::Unit{});
    EXPECT_TRUE(backups.values.empty()) << "no rows and no empty state before the folder is listed";
    // The folder is listed by queued work, so the first value, an empty list, arrives here and not
    // with onView().
    pump();
    ASSERT_EQ(backups.values.size(), 1u);
    EXPECT_TRUE(backups.values.back().empty());

    model->input.createBackup.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(loader.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(active.values, (std::vector<bool>{true})) << "still off while the completion shows";
    EXPECT_EQ(completion.values.size(), 1u);
    ASSERT_EQ(backups.values.back().size(), 1u);
    EXPECT_EQ(backups.values.back()[0].contactsCount, "2");
    // After a success it takes this answer to bring active back to false; the loader had already
    // gone off when the backup ended.
    model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
    EXPECT_EQ(active.values, (std::vector<bool>{true, false}));

    // A failed write: the alert, the loader off, the button back, nothing added; a retry works.
    Recorder<Alert> alerts(model->alertObservable());
    foundation::FileFaults::inject(foundation::FileOperation::write, "*ContactsBackups*");
    model->input.createBackup.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(alerts.values.size(), 1u);
    // No completion card follows a failed write, so active goes false here without
    // backupCompletionModalWasShown.
    EXPECT_EQ(active.values.back(), false);
    EXPECT_EQ(loader.values.back(), false);
    EXPECT_EQ(backups.values.back().size(), 1u);
    foundation::FileFaults::clear();
}

TEST_F(BackupScreensTests, ABackupGoesOnlyAfterTheConfirmationAndABadOneDoesNotEndThePicks) {
    ASSERT_FALSE(testing::await(manager->backupContacts()).error);
    auto directory = *manager->backupsDirectoryURL();
    // A backup's file name holds its date and, after a backslash, its number of contacts. This one
    // claims 9 over content that is no archive, and its old date sorts it after the backup just
    // made.
    foundation::Data::fromString("junk").write(directory.appendingPathComponent("2020-01-01 00:00:00 +0000\\9"));
    auto model = ContactsBackupViewModel::make(manager);
    Recorder<std::vector<ContactsBackupContentModel>> backups(model->output.backups);
    Recorder<rx::Unit> question(model->output.showSystemBackupDeletionConfirmingModal);
    Recorder<ContactList> shown(model->output.showBackup);
    Recorder<Alert> alerts(model->alertObservable());
    pump();
    ASSERT_EQ(backups.values.back().size(), 2u);
    auto good = backups.values.back()[0], junk = backups.values.back()[1];
    EXPECT_EQ(good.contactsCount, "2");
    EXPECT_EQ(junk.contactsCount, "") << "its name says 9, its file holds no contacts";

    // Both picks go out before any file is read, the bad one first, so an error that ended the
    // stream of picks would lose the good one.
    model->input.selectedBackup.onNext(junk.backupFileName);
    model->input.selectedBackup.onNext(good.backupFileName);
    pump();
    EXPECT_EQ(alerts.values.size(), 1u);
    ASSERT_EQ(shown.values.size(), 1u) << "the unreadable pick fails alone";
    EXPECT_EQ(shown.values[0].size(), 2u);

    model->input.backupDeletionAction.onNext(good);
    model->input.backupDeletionDenialOnSystemModal.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(question.values.size(), 1u);
    EXPECT_EQ(manager->backupsCount(), 2) << "a denial keeps the file";
    model->input.backupDeletionAction.onNext(junk);
    model->input.backupDeletionAction.onNext(good);  // the newer row's question replaces the other
    // The confirmation carries no file name and applies to the row asked about last, so the good
    // backup goes and junk stays.
    model->input.backupDeletionConfirmationOnSystemModal.onNext(rx::Unit{});
    pump();
    ASSERT_EQ(backups.values.back().size(), 1u);
    EXPECT_EQ(backups.values.back()[0].backupFileName, junk.backupFileName);
}

// Where each pick is read: a backup near the size bound held the main thread for seconds before its
// alert, so it is read on a queue of its own under the spinner, and its screen opens on main.
TEST_F(BackupScreensTests, APickedBackupIsReadOffTheMainThreadUnderTheSpinner) {
    // Counts which thread each read runs on and otherwise behaves as the real manager. The
    // counters are atomic because the read is expected on another thread than the one that checks
    // them.
    struct Recording final : ContactsManagerImp {
        ContactList readBackup(const std::string& name) override {
            (foundation::isMainThread() ? onMain : offMain)++;
            return ContactsManagerImp::readBackup(name);
        }
        std::atomic<int> onMain{0}, offMain{0};
    };
    // Built without a book of its own: it backs up the two contacts that the fixture's manager has
    // put in the store.
    auto recording = std::make_shared<Recording>();
    ASSERT_FALSE(testing::await(recording->backupContacts()).error);
    auto model = ContactsBackupViewModel::make(recording);
    Recorder<std::vector<ContactsBackupContentModel>> backups(model->output.backups);
    Recorder<ContactList> shown(model->output.showBackup);
    Recorder<bool> loader(model->output.showBackupLoader);
    pump();
    ASSERT_EQ(backups.values.back().size(), 1u);

    model->input.selectedBackup.onNext(backups.values.back()[0].backupFileName);
    // onNext() has returned and nothing has been pumped, so the loader goes on within the tap
    // itself while the contacts come later.
    EXPECT_TRUE(shown.values.empty()) << "the tap returns before the file is read";
    EXPECT_EQ(loader.values, std::vector<bool>{true});
    pump();
    ASSERT_EQ(shown.values.size(), 1u);
    EXPECT_EQ(shown.values[0].size(), 2u);
    EXPECT_EQ(loader.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(recording->onMain, 0);
    // One read for one pick: listing the folder above did not go through readBackup().
    EXPECT_EQ(recording->offMain, 1);
}

// Files put in the folder by hand are outside input: a link to an endless device (not listed), a
// file past the size a backup may have, an archive declaring millions of elements. Each pick is the
// error alert, and the good backup still opens after them.
TEST_F(BackupScreensTests, HostileBackupFilesEachShowTheAlertAndTheScreenGoesOn) {
    ASSERT_FALSE(testing::await(manager->backupContacts()).error);
    auto directory = std::filesystem::path(manager->backupsDirectoryURL()->path());
    std::filesystem::create_symlink("/dev/zero", directory / "2020-01-01 00:00:00 +0000\\1");
    {
        std::ofstream large(directory / "2020-01-02 00:00:00 +0000\\2", std::ios::binary);
    }
    // One byte past the limit is the smallest size that has to be refused. resize_file() stretches
    // the empty file, closed by then, so the test need not hold that much data in memory.
    std::filesystem::resize_file(directory / "2020-01-02 00:00:00 +0000\\2", contactsBackupMaximumBytes + 1);
    std::vector<uint8_t> declared{'N', 'M', 'K', 'A', 1, 9, 0xC0, 0x8D, 0xB7, 0x01};  // 3,000,000 nulls
    declared.resize(declared.size() + 3'000'000, 0);
    foundation::Data(declared).write(directory / "2020-01-03 00:00:00 +0000\\3");

    auto model = ContactsBackupViewModel::make(manager);
    Recorder<std::vector<ContactsBackupContentModel>> backups(model->output.backups);
    Recorder<ContactList> shown(model->output.showBackup);
    Recorder<Alert> alerts(model->alertObservable());
    pump();
    ASSERT_EQ(backups.values.back().size(), 3u) << "the link is no backup";
    // Entry 0 is the real backup, being the newest; 1 and 2 are the two damaged files. Their names
    // claim 3 and 2 contacts, yet no count is shown for them.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(backups.values.back()[i].contactsCount, "") << backups.values.back()[i].backupFileName;
        model->input.selectedBackup.onNext(backups.values.back()[i].backupFileName);
    }
    model->input.selectedBackup.onNext(backups.values.back()[0].backupFileName);
    model->input.selectedBackup.onNext("2020-01-01 00:00:00 +0000\\1");  // the link, picked by name all the same
    pump();
    // The two listed files and the link give one alert each; the good backup, picked between them,
    // is the single one shown.
    EXPECT_EQ(alerts.values.size(), 3u);
    ASSERT_EQ(shown.values.size(), 1u);
    EXPECT_EQ(shown.values[0].size(), 2u);
}

TEST_F(BackupScreensTests, AFolderThatCannotBeListedShowsTheAlertOnceTheViewIsThere) {
    ASSERT_TRUE(manager->backupsDirectoryURL());
    // The listing fails while no view is there yet. The model holds that failure back and delivers
    // it with onView(), at once and without another pump().
    foundation::FileFaults::inject(foundation::FileOperation::contentsOfDirectory, "*ContactsBackups*");
    auto model = ContactsBackupViewModel::make(manager);
    Recorder<rx::Unit> failed(model->output.readingBackupsErrorOccurred);
    Recorder<Alert> alerts(model->alertObservable());
    pump();
    EXPECT_TRUE(failed.values.empty());
    model->onView().onNext(rx::Unit{});
    EXPECT_EQ(failed.values.size(), 1u);
    EXPECT_EQ(alerts.values.size(), 1u);
}

TEST_F(BackupScreensTests, RestoringWaitsForYesAndAFailureLeavesTheScreenReadyAgain) {
    ASSERT_FALSE(testing::await(manager->backupContacts()).error);
    // Read straight through the manager, as this model takes the contacts of a backup and not its
    // file name. "Added later" is stored afterwards, so the book holds 3 contacts and the backup
    // 2.
    auto backup = manager->readBackup((*testing::await(manager->fetchBackups()).value)[0].backupFileName);
    testing::ContactsStage::add({named("Added later", "3")});
    auto model = AllBackupedContactsViewModel::make(manager, backup);
    Recorder<rx::Unit> question(model->output.showSystemRestoreBackConfirmingModal), done(model->output.showBackupRestorationCompletionModal),
        failed(model->output.backupRestorationFailed);
    Recorder<bool> loader(model->output.showBackupRestorationLoader);
    // The failure is reported twice: output.backupRestorationFailed is a bare signal, and this
    // stream carries the text of the error.
    Recorder<std::string> details(model->backupRestorationFailed());

    model->input.restoreBackup.onNext(rx::Unit{});
    model->input.restoreBackupDenialOnSystemModal.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(question.values.size(), 1u);
    EXPECT_TRUE(loader.values.empty());
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u);

    // Just one save fails, so the retry below works without clearing the fault.
    ContactStore::Faults::failSaves(1);
    model->input.restoreBackup.onNext(rx::Unit{});
    model->input.restoreBackupConfirmationOnSystemModal.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(loader.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(failed.values.size(), 1u);
    ASSERT_EQ(details.values.size(), 1u);
    EXPECT_EQ(details.values[0], "The address book could not be written");
    // The failed save has changed nothing: all three contacts are still stored, neither removed
    // nor doubled.
    EXPECT_EQ(testing::ContactsStage::stored().size(), 3u);

    model->input.restoreBackup.onNext(rx::Unit{});
    model->input.restoreBackupConfirmationOnSystemModal.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(done.values.size(), 1u);
    EXPECT_EQ(testing::ContactsStage::stored().size(), 2u) << "the contact added since the backup is gone";
}

TEST_F(BackupScreensTests, ACreateTappedAgainBeforeTheBackupsCardIsGoneMakesNoSecondBackup) {
    auto model = ContactsBackupViewModel::make(manager);
    Recorder<rx::Unit> completion(model->output.showBackupCompletionModal);
    model->input.createBackup.onNext(rx::Unit{});
    // The second tap comes before any pump(), while the first backup is still pending, and is
    // dropped, not queued; a queued one would give a second completion.
    model->input.createBackup.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(completion.values.size(), 1u);
    // The backup itself has ended by now; what blocks this tap is the card, whose end has not been
    // reported.
    model->input.createBackup.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(completion.values.size(), 1u) << "the card still shows";
    // Once it is gone, the next tap backs up again.
    model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
    model->input.createBackup.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(completion.values.size(), 2u);
}

TEST_F(BackupScreensTests, ARestoreConfirmedAgainWhileTheFirstRunsRestoresOnce) {
    ASSERT_FALSE(testing::await(manager->backupContacts()).error);
    auto backup = manager->readBackup((*testing::await(manager->fetchBackups()).value)[0].backupFileName);
    auto model = AllBackupedContactsViewModel::make(manager, backup);
    Recorder<rx::Unit> done(model->output.showBackupRestorationCompletionModal), failed(model->output.backupRestorationFailed);
    Recorder<bool> loader(model->output.showBackupRestorationLoader);
    // Saves made while the test set itself up are forgotten, so the log counts restores alone.
    ContactStore::clearSaveLog();
    model->input.restoreBackup.onNext(rx::Unit{});
    model->input.restoreBackupConfirmationOnSystemModal.onNext(rx::Unit{});
    // Asks and confirms again before pump(), so the second confirmation meets a restore that has
    // not finished. It has to be dropped whole: no second save, no second loader cycle, no error.
    model->input.restoreBackup.onNext(rx::Unit{});
    model->input.restoreBackupConfirmationOnSystemModal.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(ContactStore::saveLog().size(), 1u) << "one restore";
    EXPECT_EQ(loader.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(done.values.size(), 1u);
    EXPECT_TRUE(failed.values.empty());
    EXPECT_EQ(testing::ContactsStage::stored().size(), 2u);
}

}  // namespace
}  // namespace vevizor
