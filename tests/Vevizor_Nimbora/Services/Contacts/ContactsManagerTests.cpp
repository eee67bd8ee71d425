/*
 * Drives the contacts manager against a test device's address book and backups folder. A test puts
 * contacts in the book, lets the manager publish its list, then calls for a merge, a deletion, a
 * backup or a restore, and compares the published list, the stored book and the files on disk.
 * Work waits on the main run loop and behind a clock moved by hand, so the loop has to be pumped
 * or the clock advanced before a change can be seen. Injected faults make saves, reads and folder
 * creation fail on demand. The later tests plant odd files and links in the backups folder to pin
 * what counts as a backup.
 */
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Platform/Contacts/ContactArchive.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "tests/Support/ContactSamples.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::await;
using testing::ContactsStage;

// The job title is derived from the name and is set on each contact; together with the note it
// lets a test see whether a field that the manager's list does not show survives an operation.
MutableContact named(const std::string& given, const std::string& phone, const std::string& note = "") {
    MutableContact c;
    c.setGivenName(given);
    c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {phone})});
    c.setNote(note);
    c.setJobTitle("job of " + given);
    return c;
}

// Reduces a list to its names in the order it came, so expectations cover the order as well as the
// content.
std::vector<std::string> givenNames(const ContactList& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.givenName());
    return out;
}

class ContactsManagerTests : public ::testing::Test {
protected:
    // Injected file faults outlive the test body, so they are cleared here even when an assertion
    // ended the test early; otherwise they would hit the next test.
    void TearDown() override { foundation::FileFaults::clear(); }
    void pump() { foundation::RunLoop::main().runUntilIdle(); }
    // Moves the clock on, firing the throttle's windows.
    void advance(double seconds) {
        // The first pump lets queued work set its timers before time moves; the second runs what
        // the move made due. The cast throws if the current clock is not a manual one.
        pump();
        dynamic_cast<foundation::ManualClock&>(foundation::Clock::current()).advance(seconds);
        pump();
    }
    // Built before each test body and destroyed after it. Its helpers are called as static
    // functions, so the tests never name this member.
    ContactsStage stage;
};

TEST_F(ContactsManagerTests, AnAuthorisedManagerFetchesTheFetchKeysAndFollowsChangesThrottled) {
    auto manager = ContactsStage::managerWith({named("Anna", "1", "private"), named("Bob", "2")});
    // The subject's current value is a copy of the list at this moment; the tests keep it to name
    // contacts by the identifiers they had before a change.
    auto list = manager->contactsSubject().value();
    ASSERT_EQ(givenNames(list), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_TRUE(list[0].areKeysAvailable(contactsFetchKeys()));
    // Anna has the note "private" in the store, but the list is fetched without notes. A merge
    // therefore cannot work from the list alone.
    EXPECT_FALSE(list[0].isKeyAvailable(ContactKey::note));

    // Opened after the manager's first fetch, so only the fetches caused by the changes below are
    // counted.
    foundation::LogCapture debug;
    for (int i = 0; i < 10; ++i) ContactsStage::add({named("Extra" + std::to_string(i), "9")});
    // A short step lets the burst's first fetch happen, then two longer ones carry the clock past
    // the throttle's window and the trailing fetch.
    advance(0.1);
    advance(6);
    advance(6);
    size_t fetches = 0;
    // rfind with position 0 matches only at the start of the line, so this counts lines that begin
    // with the text.
    for (const auto& line : debug.lines()) fetches += line.rfind("fetchStoreContacts() ", 0) == 0;
    EXPECT_GE(fetches, 1u);
    EXPECT_LE(fetches, 2u) << "ten changes in a burst: the first at once, one trailing";
    // Two contacts at the start and ten more: the throttle may skip fetches, but not the final
    // state.
    EXPECT_EQ(manager->contactsSubject().value().size(), 12u);
}

TEST_F(ContactsManagerTests, MergingReplacesEachGroupInOneSaveAndCarriesWhatTheListDidNotFetch) {
    auto manager = ContactsStage::managerWith({named("Anna", "+49 171 7654321", "first note"),
                                               named("Anna", "+49-171-765 4321", "second note"),
                                               named("Bob", "1"), named("Bob", "2"), named("Carl", "3")});
    auto list = manager->contactsSubject().value();
    ContactList annas{list[0], list[1]}, bobs{list[2], list[3]};
    // Drops the saves that filled the book, so that the log holds the merge's own.
    ContactStore::clearSaveLog();
    auto outcome = await(manager->merge({annas, bobs}));
    ASSERT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(manager->isMergingSubject().value());

    auto log = ContactStore::saveLog();
    ASSERT_EQ(log.size(), 1u) << "one save request";
    // Two additions, one for each merged contact, and four deletions of the old members. The
    // additions come first, and the deletions start with the first group's first member.
    ASSERT_EQ(log[0].operations.size(), 6u);
    EXPECT_EQ(log[0].operations[0].first, SaveRequest::Kind::add);
    EXPECT_EQ(log[0].operations[1].first, SaveRequest::Kind::add);
    EXPECT_EQ(log[0].operations[2].second, list[0].identifier());

    auto after = manager->contactsSubject().value();
    // The merged contacts are new entries and go to the end of the book, in the order of the
    // groups; Carl, who was not selected, moves to the front.
    EXPECT_EQ(givenNames(after), (std::vector<std::string>{"Carl", "Anna", "Bob"}));
    auto stored = ContactsStage::stored();
    ASSERT_EQ(stored.size(), 3u);
    const auto& anna = stored[1];
    EXPECT_EQ(anna.phoneNumbers().size(), 1u) << "the same digits in two forms";
    // The list had no notes, so finding both shows that the merge read the members again from the
    // store.
    EXPECT_NE(anna.note().find("first note"), std::string::npos);
    EXPECT_NE(anna.note().find("second note"), std::string::npos);
    EXPECT_EQ(anna.jobTitle(), "job of Anna") << "fields outside the list's keys survive the merge";
    // "1" and "2" are different digits, so Bob keeps both.
    EXPECT_EQ(stored[2].phoneNumbers().size(), 2u);
}

TEST_F(ContactsManagerTests, AMergeFailingHalfWayLeavesTheBookAsItWas) {
    auto manager = ContactsStage::managerWith(
        {named("Anna", "1"), named("Anna", "2"), named("Bob", "3"), named("Bob", "4")});
    auto list = manager->contactsSubject().value();
    // Read from the store and not from the published list, so that the comparison covers the
    // fields the list does not fetch.
    auto before = ContactsStage::stored();
    // A fault is a function, run right before the merge, so it can set up a failure or change the
    // book itself.
    struct Row {
        const char* name;
        std::function<void()> fault;
    };
    for (const Row& row : {Row{"the save is refused", [] { ContactStore::Faults::failSaves(1); }},
                           Row{"a member cannot be read", [] { ContactStore::Faults::failEnumerations(1); }},
                           Row{"a member is gone", [&] {
                                   // Bob's second entry is deleted and a copy added in its place,
                                   // so the one the list refers to is gone although the book still
                                   // has four contacts. The expected state is read again because
                                   // this changes the book on purpose.
                                   SaveRequest request;
                                   request.deleteContact(mutableCopy(list[3]));
                                   request.addContact(mutableCopy(list[3]));
                                   AddressBook::current()->save(request);
                                   before = ContactsStage::stored();
                               }}}) {
        row.fault();
        // The first group could be merged in each case. The stored book must show no trace of it,
        // which rules out saving group by group.
        auto outcome = await(manager->merge({{list[0], list[1]}, {list[2], list[3]}}));
        EXPECT_TRUE(outcome.error) << row.name;
        // A failed merge has to lower the flag as well, or whoever watches it would see a merge
        // that never ends.
        EXPECT_FALSE(manager->isMergingSubject().value()) << row.name;
        EXPECT_EQ(ContactsStage::stored(), before) << row.name;
        // Drops a fault that the row did not use up, so it cannot reach the next row.
        ContactStore::Faults::reset();
    }
    // A store change is followed again after a failed merge.
    ContactsStage::add({named("Dora", "5")});
    // Long enough for the throttle's window to pass after the change.
    advance(6);
    EXPECT_EQ(manager->contactsSubject().value().back().givenName(), "Dora");
}

TEST_F(ContactsManagerTests, AMergeSavedButNotReadBackEndsWithTheListUnchanged) {
    auto manager = ContactsStage::managerWith({named("Anna", "1"), named("Anna", "2")});
    // Kept to compare with the list at the end: the merge changes the store but must not publish a
    // list that it could not read.
    auto list = manager->contactsSubject().value();
    // The group's members are read, the save goes through, the read after it fails.
    ContactStore::Faults::failEnumerations(1, "The address book could not be read", 1);
    // Read as the merge ends: the save's own change notice comes later from the store's queue, and
    // whether it lands before the end (dropped) or after it (followed) is the store's timing.
    std::optional<ContactList> atTheEnd;
    // The value is taken inside the error callback, before await returns, because the run loop may
    // by then have handled the save's own change notice.
    auto outcome = await(manager->merge({{list[0], list[1]}}).doOn({.onError = [&](std::exception_ptr) {
        atTheEnd = manager->contactsSubject().value();
    }}));
    EXPECT_TRUE(outcome.error) << "the merge ends, with the read's error";
    EXPECT_FALSE(manager->isMergingSubject().value());
    EXPECT_EQ(atTheEnd, list);
    // An error from merge is therefore no proof that nothing was saved; here the two Annas are
    // already one.
    EXPECT_EQ(ContactsStage::stored().size(), 1u) << "the save itself went through";
    // The next change is followed again.
    ContactsStage::add({named("Bob", "3")});
    advance(6);
    // One Anna and Bob: the fetch for the new change also catches up with the merge that the list
    // had missed.
    EXPECT_EQ(givenNames(manager->contactsSubject().value()), (std::vector<std::string>{"Anna", "Bob"}));
}

// Addresses are stored as given, repeats included, which is how Xena comes to have the same one
// twice.
MutableContact mailed(const std::string& given, const std::vector<std::string>& addresses, const std::string& note) {
    MutableContact c;
    c.setGivenName(given);
    std::vector<LabeledValue<std::string>> values;
    for (const auto& address : addresses) values.push_back(LabeledValue<std::string>::make(labels::home, address));
    c.setEmailAddresses(values);
    c.setNote(note);
    return c;
}

// The e-mail groups as the groups screen lists them: Select All hands every one to the merge.
std::vector<ContactList> emailGroups(const ContactList& book) {
    // A contact with two shared addresses comes out in two of these groups, so the result can name
    // the same contact more than once.
    std::vector<ContactList> groups;
    for (const auto& [address, members] : ContactsHelper::duplicatesByEmail(book)) groups.push_back(members);
    return groups;
}

// Xena lists her address twice: a group on its own. Pia holds p@ and q@, so she is in the group of
// Pia Berg (p@) and in Rolf's (q@). Whatever is selected, each contact is merged once, groups that
// share a contact become one contact, every field is kept and no e-mail group is left.
TEST_F(ContactsManagerTests, EmailGroupsOfOneContactAndGroupsSharingOneMergeEachContactOnce) {
    // A row picks groups out of the book, then names the contacts expected in the store and how
    // many e-mail groups remain.
    struct Row {
        const char* selection;
        std::function<std::vector<ContactList>(const ContactList&)> groups;
        std::vector<std::string> after;  // given names, store order
        size_t groupsLeft;
    };
    for (const Row& row : {Row{"the one-contact group alone",
                               [](const ContactList& book) {
                                   auto groups = emailGroups(book);
                                   // Keeps just the group that starts with Xena, whose two members
                                   // are the same contact.
                                   std::erase_if(groups, [](const ContactList& g) { return g[0].givenName() != "Xena"; });
                                   return groups;
                               },
                               {"Pia", "Pia", "Rolf", "Otto", "Xena"},
                               2},
                           Row{"Select All", emailGroups, {"Otto", "Pia", "Xena"}, 0}}) {
        // Both rows share one device, so the book is emptied before it is filled again; the first
        // row's contacts would otherwise be counted in the second.
        SaveRequest clear;
        for (const auto& c : ContactsStage::stored()) clear.deleteContact(mutableCopy(c));
        AddressBook::current()->save(clear);
        auto manager = ContactsStage::managerWith({mailed("Xena", {"x@mail.org", "x@mail.org"}, "xena's note"),
                                                   mailed("Pia", {"p@mail.org", "q@mail.org"}, "pia's note"),
                                                   mailed("Pia", {"p@mail.org"}, "berg's note"),
                                                   mailed("Rolf", {"q@mail.org"}, "rolf's note"),
                                                   mailed("Otto", {"o@mail.org"}, "")});
        // Otto is fifth in the book and shares no address. He is kept whole, so the check below
        // compares the complete contact and not only the name.
        auto otto = ContactsStage::stored()[4];
        auto outcome = await(manager->merge(row.groups(manager->contactsSubject().value())));
        ASSERT_FALSE(outcome.error) << row.selection << ": " << errorDescription(outcome.error);
        auto stored = ContactsStage::stored();
        // Merged contacts move behind the untouched ones. In the first row only Xena is replaced,
        // so the two Pias, Rolf and Otto keep their places; in the second Otto alone is left in
        // front.
        EXPECT_EQ(givenNames(stored), row.after) << row.selection;
        // After the first row the groups for p@ and q@ are still there, which makes two; after
        // Select All none is.
        EXPECT_EQ(ContactsHelper::duplicatesByEmail(stored).size(), row.groupsLeft) << row.selection;
        EXPECT_NE(std::find(stored.begin(), stored.end(), otto), stored.end()) << row.selection << ": the unselected one is untouched";
        auto xena = std::find_if(stored.begin(), stored.end(), [](const Contact& c) { return c.givenName() == "Xena"; });
        ASSERT_NE(xena, stored.end()) << row.selection;
        // Merging Xena with herself must neither delete her nor double her: one contact, one
        // address, and her note once.
        ASSERT_EQ(xena->emailAddresses().size(), 1u) << row.selection << ": the repeat goes";
        EXPECT_EQ(xena->emailAddresses()[0].value, "x@mail.org");
        EXPECT_EQ(xena->note(), "xena's note");
        // The first row leaves both Pias as they were, so the checks on the joined Pia apply only
        // to Select All.
        if (row.groupsLeft > 0) continue;
        // Pia, Pia Berg and Rolf became one contact through the shared p@ and q@; it stands
        // second, after Otto.
        const auto& pia = stored[1];
        std::vector<std::string> addresses;
        for (const auto& address : pia.emailAddresses()) addresses.push_back(address.value);
        EXPECT_EQ(addresses, (std::vector<std::string>{"p@mail.org", "q@mail.org"}));
        for (const char* note : {"pia's note", "berg's note", "rolf's note"})
            EXPECT_NE(pia.note().find(note), std::string::npos) << note;
    }
}

// These tests build their own device instead of using the stage, since the answer to the prompt
// has to be configured before access is asked for.
TEST(ContactsManagerAccessTests, AccessIsAskedOnceAndAGrantStartsTheList) {
    for (const char* answer : {"allow", "deny"}) {
        device::TestDevice device(device::TestDevice::Options{.manualClock = true, .configure = [&](device::DeviceSettings& s) {
                                                                   s.prompts.setDefault(device::PromptKind::contacts, answer);
                                                               }});
        // Puts Anna straight into the book, so that an empty list later means missing access and
        // not an empty book.
        contacts::AddressBook::current()->save([] {
            SaveRequest request;
            request.addContact(named("Anna", "1"));
            return request;
        }());
        auto manager = ContactsManagerImp::make();
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(manager->contactsSubject().value().empty()) << answer << ": nothing before access";
        // A refusal still ends with a value and not with an error; the difference between the two
        // answers shows only in the list.
        auto first = await(manager->requestAccess());
        EXPECT_TRUE(first.value.has_value()) << answer;
        auto granted = std::string(answer) == "allow";
        EXPECT_EQ(manager->contactsSubject().value().size(), granted ? 1u : 0u) << answer;
        auto again = await(manager->requestAccess());
        EXPECT_TRUE(again.value.has_value()) << answer << ": decided, it answers at once";
        // Two requests but one prompt: the second is answered from the decision already made.
        EXPECT_EQ(device.device().promptLog().size(), 1u) << answer;
    }
}

TEST(ContactsManagerAccessTests, LimitedAccessIsNotFullAccess) {
    // A part of the book is no book to find duplicates in, back up or restore over.
    device::TestDevice device(device::TestDevice::Options{.manualClock = true});
    contacts::AddressBook::current()->save([] {
        SaveRequest request;
        request.addContact(named("Anna", "1"));
        return request;
    }());
    // Writes the permission as it would be after the person chose limited access, without a
    // prompt. The assertion below confirms that the store reads it this way before the rest relies
    // on it.
    std::ofstream(device.device().folder().addressBookDirectory() / "Authorization.json") << R"({"status":4})";
    ASSERT_EQ(contacts::ContactStore::authorizationStatus(contacts::EntityType::contacts), contacts::AuthorizationStatus::limited);
    auto manager = ContactsManagerImp::make();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(manager->contactsSubject().value().empty());
    EXPECT_TRUE(await(manager->requestAccess()).value.has_value()) << "decided: it answers at once";
    // Anna is in the book, so only the limited access explains that the list stays empty after the
    // request.
    EXPECT_TRUE(manager->contactsSubject().value().empty());
    EXPECT_TRUE(device.device().promptLog().empty());
}

// The same stale entry is used twice on purpose: the first deletion succeeds, the second finds
// nothing under that identifier.
TEST_F(ContactsManagerTests, DeletingReportsTheStoresRefusal) {
    auto manager = ContactsStage::managerWith({named("Anna", "1"), named("Bob", "2")});
    auto list = manager->contactsSubject().value();
    EXPECT_FALSE(await(manager->delete_({list[0]})).error);
    EXPECT_TRUE(await(manager->delete_({list[0]})).error) << "a contact no longer there fails the request";
    // The whole request is refused, not just the repeat, so Bob is still in the store at the end.
    EXPECT_TRUE(await(manager->delete_({list[1], list[1]})).error) << "one contact twice fails it";
    EXPECT_EQ(givenNames(ContactsStage::stored()), (std::vector<std::string>{"Bob"}));
}

TEST_F(ContactsManagerTests, ABackupOfAThousandContactsRestoresEveryField) {
    std::vector<MutableContact> book;
    for (int i = 0; i < 1000; ++i) book.push_back(testsupport::fullContact(i));
    auto manager = ContactsStage::managerWith(book);
    auto original = ContactsStage::stored();

    ASSERT_FALSE(await(manager->backupContacts()).error);
    // A failed listing becomes an empty vector, so it shows up as a wrong size in the assertion
    // below and not as a crash on a missing value.
    auto backups = await(manager->fetchBackups()).value.value_or(std::vector<ContactsBackupContentModel>{});
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].contactsCount, "1000");
    // The clock is moved by hand and has not moved since the backup, so the current date is
    // exactly the one in the file's name.
    EXPECT_EQ(backups[0].backupDateAndTime, foundation::Date().description());
    auto read = manager->readBackup(backups[0].backupFileName);
    // Compared with the contacts as stored, not with the samples they were made from, because the
    // store gives them identifiers.
    EXPECT_EQ(read, original) << "every field, identifiers and available keys";

    // Gained contacts go, lost ones come back with every field, kept ones are left alone.
    auto removed = original[10];
    // One contact lost, one edited and one gained since the backup, in a single save. The book
    // still has 1000 entries afterwards, so the count alone cannot show that the restore did
    // anything; the checks on each of the three do that.
    SaveRequest edit;
    edit.deleteContact(mutableCopy(removed));
    auto changed = mutableCopy(original[20]);
    changed.setNote("edited since");
    edit.updateContact(changed);
    edit.addContact(testsupport::fullContact(5000));
    AddressBook::current()->save(edit);
    ASSERT_FALSE(await(manager->restoreBackup(read)).error);
    auto restored = ContactsStage::stored();
    ASSERT_EQ(restored.size(), 1000u);
    for (const auto& c : restored) EXPECT_NE(c.givenName(), "Given5000");
    // Looked up by name, because a contact added back gets a new identifier.
    auto back = std::find_if(restored.begin(), restored.end(), [&](const Contact& c) { return c.givenName() == removed.givenName(); });
    ASSERT_NE(back, restored.end());
    EXPECT_NE(back->identifier(), removed.identifier());
    EXPECT_EQ(back->note(), removed.note());
    EXPECT_EQ(back->imageData(), removed.imageData());
    EXPECT_EQ(back->postalAddresses()[0].value, removed.postalAddresses()[0].value);
    EXPECT_EQ(back->nonGregorianBirthday(), removed.nonGregorianBirthday());
    auto kept = std::find_if(restored.begin(), restored.end(), [&](const Contact& c) { return c.identifier() == original[20].identifier(); });
    ASSERT_NE(kept, restored.end());
    // A contact that is still there is matched by identifier and not overwritten, so an edit made
    // after the backup survives the restore.
    EXPECT_EQ(kept->note(), "edited since");
}

TEST_F(ContactsManagerTests, BackupFilesAreListedNewestFirstAndBadOnesRefused) {
    auto manager = ContactsManagerImp::make();
    pump();
    EXPECT_FALSE(await(manager->backupContacts()).error) << "an empty book is a success";
    // Success with no file: a caller cannot conclude from the missing error that there is now a
    // backup to show.
    EXPECT_EQ(manager->backupsCount(), 0) << "that writes no file";

    auto directory = manager->backupsDirectoryURL();
    ASSERT_TRUE(directory);
    // A backup's name is its date and its count with one backslash between them; the doubled one
    // is C++ escaping. The files are written out of order and hold no archive, and they are listed
    // all the same.
    for (const char* name : {"2024-01-01 10:00:00 +0000\\3", "2024-01-03 10:00:00 +0000\\5", "2024-01-02 10:00:00 +0000\\4", "notes"})
        foundation::Data::fromString("not an archive").write(directory->appendingPathComponent(name));
    auto list = await(manager->fetchBackups()).value.value_or(std::vector<ContactsBackupContentModel>{});
    std::vector<std::string> order;
    for (const auto& m : list) order.push_back(m.backupFileName);
    // The order is the names' own, descending. Dates written year first sort correctly that way,
    // and "notes" leads because a letter sorts after the digit 2.
    EXPECT_EQ(order, (std::vector<std::string>{"notes", "2024-01-03 10:00:00 +0000\\5", "2024-01-02 10:00:00 +0000\\4",
                                               "2024-01-01 10:00:00 +0000\\3"}));
    // "notes" has neither a date nor a count in its name and holds no archive, so its row stays
    // blank.
    EXPECT_EQ(list[0].contactsCount, "");
    EXPECT_EQ(list[0].backupDate, "");
    try {
        manager->readBackup("notes");
        ADD_FAILURE() << "read a file that is no backup";
    } catch (const foundation::Error& error) {
        EXPECT_EQ(error.localizedDescription(), "Failed to unarchive contacts backup");
    }
    // Names that lead out of the backups folder, and an empty one, are refused with an error
    // before they could open some other file.
    for (const char* name : {"../Library/Preferences/x", "..", ""}) EXPECT_THROW(manager->readBackup(name), foundation::Error) << name;
    manager->removeBackup("notes");
    manager->removeBackup("notes");  // gone already: nothing reported
    manager->removeBackup("../Documents");
    // Four files less "notes". The last removal named something outside the folder and had no
    // effect, so the documents folder is still there.
    EXPECT_EQ(manager->backupsCount(), 3);
    EXPECT_TRUE(foundation::FileManager::default_()->fileExists(directory->path()));
}

// The atomic writer's temporary file is ".<name>.tmp-<pid>-<run>-<n>": one of a process that is gone
// (pid 0 never runs) is what a kill during a backup leaves; one of a live process (pid 1) is a write
// in flight.
TEST_F(ContactsManagerTests, TemporaryFilesOfABackupAreNeverListedAndAKilledOnesGoAtStart) {
    // This manager only provides the path. The files are planted after it has started, so the
    // cleaning under test is done by the second manager.
    auto directory = ContactsManagerImp::make()->backupsDirectoryURL();
    ASSERT_TRUE(directory);
    const std::string kept = "2024-01-01 10:00:00 +0000\\3";
    // Same pattern as a real temporary file, with the digits before ".tmp-" belonging to the
    // backup's name and the 0 after it standing for the process.
    const std::string killed = ".2024-01-02 10:00:00 +0000\\345.tmp-0-77-0";
    const std::string inFlight = ".2024-01-03 10:00:00 +0000\\12.tmp-1-77-0";
    for (const auto& name : {kept, killed, inFlight})
        foundation::Data::fromString("archive").write(directory->appendingPathComponent(name));

    auto manager = ContactsManagerImp::make();
    pump();
    auto files = foundation::FileManager::default_();
    EXPECT_FALSE(files->fileExists(directory->appendingPathComponent(killed).path()));
    EXPECT_TRUE(files->fileExists(directory->appendingPathComponent(inFlight).path()));
    auto list = await(manager->fetchBackups()).value.value_or(std::vector<ContactsBackupContentModel>{});
    // The file in flight stays on disk but is neither listed nor counted: its content may be
    // incomplete until the writer renames it.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].backupFileName, kept);
    EXPECT_EQ(manager->backupsCount(), 1);
    EXPECT_THROW(manager->readBackup(inFlight), foundation::Error);
}

TEST_F(ContactsManagerTests, WithoutItsFolderOrItsBookABackupFailsAndNothingElseIsListed) {
    auto manager = ContactsStage::managerWith({named("Anna", "1")});
    auto documents = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::documentDirectory).front();
    // A file in the documents folder itself. If a missing backups folder made the manager fall
    // back to the folder above it, this would turn up as a backup.
    foundation::Data::fromString("cache").write(documents.appendingPathComponent("mail-cache.json"));
    // The pattern matches the backups folder's path, so creating other folders still works.
    foundation::FileFaults::inject(foundation::FileOperation::createDirectory, "*ContactsBackups*");
    EXPECT_TRUE(await(manager->backupContacts()).error);
    auto list = await(manager->fetchBackups());
    EXPECT_FALSE(list.error);
    EXPECT_TRUE(list.value && list.value->empty()) << "the documents folder is never listed as backups";
    // Cleared before the second half, where the failure has to come from the unreadable book and
    // not from the folder.
    foundation::FileFaults::clear();

    ContactStore::Faults::failEnumerations(1);
    EXPECT_TRUE(await(manager->backupContacts()).error) << "an unreadable book is no empty book";
    // An empty file here would later restore to an empty book, so a failed read must leave nothing
    // behind.
    EXPECT_EQ(manager->backupsCount(), 0);
}

// 140 contacts with photos of 500 KB: a backup larger than a read of one file was once allowed.
TEST_F(ContactsManagerTests, ABackupOfLargePhotosIsListedReadBackAndRestored) {
    std::vector<MutableContact> book;
    for (int i = 0; i < 140; ++i) {
        auto c = named("Photo" + std::to_string(i), std::to_string(i));
        // Each photo is filled with its own number, so two photos exchanged on the way would be
        // noticed.
        c.setImageData(foundation::Data(std::vector<uint8_t>(500 * 1024, static_cast<uint8_t>(i))));
        book.push_back(c);
    }
    auto manager = ContactsStage::managerWith(book);
    ASSERT_FALSE(await(manager->backupContacts()).error);
    auto backups = await(manager->fetchBackups()).value.value_or(std::vector<ContactsBackupContentModel>{});
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].contactsCount, "140");
    auto file = std::filesystem::path(manager->backupsDirectoryURL()->path()) / backups[0].backupFileName;
    // 140 photos of 512,000 bytes make 71,680,000 bytes, above the 67,108,864 compared with here;
    // the assertion keeps the test meaningful if the format or the samples change.
    EXPECT_GT(std::filesystem::file_size(file), size_t{64} << 20);

    // The deletion the backup was made to undo.
    SaveRequest deletion;
    for (const auto& c : ContactsStage::stored()) deletion.deleteContact(mutableCopy(c));
    AddressBook::current()->save(deletion);
    // Declared outside because ASSERT_NO_THROW runs its statement in a block of its own, where a
    // variable would not outlast the check.
    ContactList read;
    ASSERT_NO_THROW(read = manager->readBackup(backups[0].backupFileName));
    ASSERT_EQ(read.size(), 140u);
    ASSERT_FALSE(await(manager->restoreBackup(read)).error);
    auto restored = ContactsStage::stored();
    ASSERT_EQ(restored.size(), 140u);
    // The first and the last contact, so a file cut short or shifted would show at one end.
    for (int i : {0, 139}) {
        auto back = std::find_if(restored.begin(), restored.end(),
                                 [&](const Contact& c) { return c.givenName() == "Photo" + std::to_string(i); });
        ASSERT_NE(back, restored.end()) << i;
        EXPECT_EQ(back->imageData(), foundation::Data(std::vector<uint8_t>(500 * 1024, static_cast<uint8_t>(i)))) << i;
    }
}

// A manager whose backups may be at most 1 MB: the bound a backup is read back with is the one it
// is written under, so a book past it is refused when backed up, with nothing listed.
TEST_F(ContactsManagerTests, ABackupPastTheBoundIsRefusedWhenWrittenAndNeverListed) {
    auto photographed = [](const std::string& given, size_t bytes) {
        auto c = named(given, "1");
        c.setImageData(foundation::Data(std::vector<uint8_t>(bytes, 7)));
        return c;
    };
    // Two photos of 614,400 bytes make 1,228,800, past the 1,048,576 allowed below; one alone
    // fits.
    ContactsStage::add({photographed("Anna", 600 * 1024), photographed("Bob", 600 * 1024)});
    pump();
    auto manager = ContactsManagerImp::make(1 << 20);
    pump();
    auto refused = await(manager->backupContacts());
    ASSERT_TRUE(refused.error);
    EXPECT_NE(errorDescription(refused.error).find("too large"), std::string::npos) << errorDescription(refused.error);
    // The refusal leaves no partial file, and the list read next agrees with the count.
    EXPECT_EQ(manager->backupsCount(), 0);
    auto listed = await(manager->fetchBackups());
    EXPECT_TRUE(listed.value && listed.value->empty());

    SaveRequest shrink;
    // Takes Bob out, which brings the same manager back under its bound and shows that the refusal
    // was about size only.
    shrink.deleteContact(mutableCopy(ContactsStage::stored()[1]));
    AddressBook::current()->save(shrink);
    ASSERT_FALSE(await(manager->backupContacts()).error) << "a book under the bound is backed up";
    auto backups = await(manager->fetchBackups()).value.value_or(std::vector<ContactsBackupContentModel>{});
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(manager->readBackup(backups[0].backupFileName).size(), 1u);
}

// Entries another hand put in the folder: a FIFO, a link to another phone's backup outside the
// device, and a copy of that backup of 8 contacts under a name that says 999. Only regular files
// are backups, and a row counts what its file holds.
TEST_F(ContactsManagerTests, OnlyRegularFilesAreBackupsAndARowCountsWhatItsFileHolds) {
    auto manager = ContactsStage::managerWith({named("Anna", "1"), named("Bob", "2"), named("Carl", "3")});
    // A folder outside the device, so that following the link would mean reading someone else's
    // data.
    nimbora::testing::TemporaryDirectory otherPhone;
    std::vector<Contact> theirs;
    for (int i = 0; i < 8; ++i) theirs.push_back(Contact(named("Theirs" + std::to_string(i), "9")));
    ContactArchive::archive(theirs).write(otherPhone.path() / "backup");
    auto directory = std::filesystem::path(manager->backupsDirectoryURL()->path());
    // The names are all well formed, so an entry can only be turned away for what it is. The copy
    // claims 999 contacts and holds 8.
    const std::string fifo = "2020-01-01 00:00:00 +0000\\5", link = "2020-01-02 00:00:00 +0000\\999",
                      copy = "2020-01-03 00:00:00 +0000\\999";
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here does; listing and reading must not wait on it.
    ASSERT_EQ(::mkfifo((directory / fifo).c_str(), 0644), 0);
    std::filesystem::create_symlink(otherPhone.path() / "backup", directory / link);
    std::filesystem::copy_file(otherPhone.path() / "backup", directory / copy);

    auto list = await(manager->fetchBackups()).value.value_or(std::vector<ContactsBackupContentModel>{});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].backupFileName, copy);
    EXPECT_EQ(list[0].contactsCount, "8") << "the file's count, not its name's";
    // The count follows the same rule as the list, so a screen that shows both does not promise
    // entries that never appear.
    EXPECT_EQ(manager->backupsCount(), 1);
    EXPECT_EQ(manager->readBackup(copy).size(), 8u);
    EXPECT_THROW(manager->readBackup(link), foundation::Error) << "a link is not followed";
    EXPECT_THROW(manager->readBackup(fifo), foundation::Error) << "a FIFO is refused without waiting for a writer";
    EXPECT_EQ(ContactsStage::stored().size(), 3u);
}

// The backups folder itself a link to a folder outside the device: nothing is listed, read, written
// or removed through it.
TEST_F(ContactsManagerTests, ABackupsFolderThatIsALinkIsNeitherListedNorWrittenThrough) {
    auto manager = ContactsStage::managerWith({named("Anna", "1")});
    auto directory = std::filesystem::path(manager->backupsDirectoryURL()->path());
    // Works because the folder is still empty: remove does not delete a directory with something
    // in it.
    std::filesystem::remove(directory);
    nimbora::testing::TemporaryDirectory outside;
    // The second name looks like a temporary file of a process that is gone. In a real backups
    // folder it would be deleted when a manager starts.
    const std::string theirs = "2020-01-02 00:00:00 +0000\\1", leftover = ".2020-01-03 00:00:00 +0000\\4.tmp-0-77-0";
    ContactArchive::archive({Contact(named("Theirs", "9"))}).write(outside.path() / theirs);
    foundation::Data::fromString("left").write(outside.path() / leftover);
    std::filesystem::create_symlink(outside.path(), directory);

    // A second manager, so that its cleaning at the start already meets the link.
    auto again = ContactsManagerImp::make();
    pump();
    EXPECT_TRUE(std::filesystem::exists(outside.path() / leftover)) << "nothing is cleaned through the link";
    auto list = await(again->fetchBackups());
    EXPECT_TRUE(list.value && list.value->empty());
    EXPECT_EQ(again->backupsCount(), 0);
    // The file is a complete archive under a proper name, so the link is the reason for the
    // refusal.
    EXPECT_THROW(again->readBackup(theirs), foundation::Error);
    EXPECT_TRUE(await(again->backupContacts()).error);
    again->removeBackup(theirs);
    size_t files = 0;
    // Counts what is left outside: the archive and the leftover. A backup written through the link
    // would make three, a removal one.
    for (const auto& entry : std::filesystem::directory_iterator(outside.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "nothing written or removed there";
}

TEST(ContactsBackupContentModelTests, TheNameIsShownInTheDevicesZoneAndLanguage) {
    // The language and the zone are set because the texts expected below depend on them.
    device::TestDevice device(device::TestDevice::Options{.configure = [](device::DeviceSettings& s) {
        s.locale = "en_US";
        s.timeZone = "Europe/Berlin";
    }});
    ContactsBackupContentModel model("2024-03-05 14:22:01 +0000\\57");
    // The day comes before the month although the device is set to US English, so the pattern is
    // fixed and only the words follow the language.
    EXPECT_EQ(model.backupDate, "5 March 2024");
    // Berlin is one hour ahead of UTC in early March, before summer time starts, so 14:22 becomes
    // 15:22. The combined text further down keeps the name's own UTC form.
    EXPECT_EQ(model.backupTime, "15:22");
    EXPECT_EQ(model.contactsCount, "57");
    EXPECT_EQ(model.backupDateAndTime, "2024-03-05 14:22:01 +0000");
    // Only the part between the first and the second backslash is the count; what follows is
    // ignored.
    ContactsBackupContentModel more("2024-03-05 14:22:01 +0000\\57\\x");
    EXPECT_EQ(more.contactsCount, "57");
}

}  // namespace
}  // namespace vevizor
