/*
 * Tests how contacts are saved to the device's address book, read back and packed into archives.
 * The fixture sets up a test device whose contacts prompt answers "allow", clears the store's
 * faults and save log, and waits for access before a test body runs. Contacts go in through a
 * SaveRequest and are read back through a newly made ContactStore, so a comparison covers what the
 * book holds and not an object the test still has in hand. The archive tests at the end need no
 * device and work on bytes alone.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Contacts/ContactArchive.hpp"
#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/KeyedArchive.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ContactSamples.hpp"

namespace {

using namespace contacts;

// The default answer settles the prompt by itself, so a request for access completes without a
// test having to answer a pending prompt.
device::TestDevice grantedDevice() {
    return device::TestDevice(device::TestDevice::Options{
        .configure = [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, "allow"); }});
}

// Waits for the access reply whatever it says: the granted flag is ignored, so the test with a
// denying device can use this too. The callback writes to a local by reference, so this must not
// return before the reply has come. The flag is atomic because the reply may arrive on another
// thread while the main run loop is being turned here.
void grant() {
    std::atomic<bool> done{false};
    ContactStore::make()->requestAccess(EntityType::contacts, [&](bool, auto) { done = true; });
    foundation::RunLoop::main().runUntil([&] { return done.load(); });
}

// Collects the contacts in the order the store hands them over. An error thrown by the enumeration
// passes through to the caller, which the fault test and the test without access rely on.
std::vector<Contact> fetchAll(const std::vector<ContactKey>& keys) {
    std::vector<Contact> out;
    ContactStore::make()->enumerateContacts(FetchRequest{keys, std::nullopt},
                                            [&](const Contact& contact, bool&) { out.push_back(contact); });
    return out;
}

// Puts all the contacts into one request, so they are saved together, and returns the new
// identifiers in the order the contacts were given: ids[1] belongs to contacts[1]. It saves
// through AddressBook, not ContactStore::execute, because the tests need these identifiers.
std::vector<std::string> addAll(const std::vector<MutableContact>& contacts) {
    SaveRequest request;
    for (const auto& contact : contacts) request.addContact(contact);
    return AddressBook::current()->save(request);
}

class AddressBookTests : public ::testing::Test {
protected:
    // The device member is constructed before SetUp runs, so the request made by grant() goes to
    // it. Faults and the save log are static and would otherwise carry over from an earlier test
    // in the same process.
    void SetUp() override {
        ContactStore::Faults::reset();
        ContactStore::clearSaveLog();
        grant();
    }
    device::TestDevice device = grantedDevice();
};

TEST_F(AddressBookTests, EveryFieldComesBackFromAnotherHandleAndOnlyFetchedKeysAreReadable) {
    auto second = testsupport::fullContact(2);
    auto ids = addAll({testsupport::fullContact(1), second});
    ASSERT_EQ(ids.size(), 2u);
    auto all = fetchAll(everyContactKey());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].identifier(), ids[0]) << "store order is insertion order";
    // The expected contact takes its identifier from the save and its fields from the sample, with
    // every key marked as available, as a fetch of everyContactKey() returns it.
    auto expected = Contact::make(ids[1], second.fieldsForStorage(), Contact::everyKey());
    EXPECT_EQ(all[1], expected);

    // Only two keys are fetched. imageDataAvailable is a key of its own, so a caller can learn
    // that there is a picture while imageData itself stays unavailable.
    auto names = fetchAll({ContactKey::givenName, ContactKey::imageDataAvailable});
    EXPECT_EQ(names[0].givenName(), "Given1");
    EXPECT_TRUE(names[0].imageDataAvailable());
    EXPECT_FALSE(names[0].isKeyAvailable(ContactKey::note));
    EXPECT_FALSE(names[0].isKeyAvailable(ContactKey::imageData));
    // This style starts the test program afresh for a death test instead of only forking, which
    // matters when other threads may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Reading a key that was not fetched ends the process with the key's name, so it cannot be
    // mistaken for an empty value.
    EXPECT_DEATH((void)names[0].note(), "not fetched: note");
    EXPECT_DEATH((void)names[0].phoneNumbers(), "not fetched: phoneNumbers");
}

TEST_F(AddressBookTests, ASaveIsAllOrNothingAndAnUpdateWritesOnlyItsKeys) {
    auto ids = addAll({testsupport::fullContact(1), testsupport::fullContact(2)});
    // Both are fetched with givenName alone, so the mutable copies made below carry no other key.
    // The later check that note and phone numbers survive an update depends on this.
    auto first = ContactStore::make()->unifiedContact(ids[0], {ContactKey::givenName});
    auto second = ContactStore::make()->unifiedContact(ids[1], {ContactKey::givenName});

    // One contact deleted twice, or a missing one updated, fails the request and writes nothing.
    struct Row {
        const char* name;
        std::function<void(SaveRequest&)> fill;
    };
    MutableContact ghost;
    for (const Row& row : {Row{"deleted twice",
                               [&](SaveRequest& r) {
                                   // The add stands before the step that fails. If changes were
                                   // written one by one, the book would hold a third contact
                                   // afterwards and the size check of 2 would fail.
                                   r.addContact(testsupport::fullContact(3));
                                   r.deleteContact(mutableCopy(first));
                                   r.deleteContact(mutableCopy(first));
                               }},
                           Row{"missing updated", [&](SaveRequest& r) {
                                   // Here too the valid steps come first: a partly written request
                                   // would leave one contact, named "Changed", instead of two with
                                   // "Given1" in front.
                                   r.deleteContact(mutableCopy(second));
                                   auto changed = mutableCopy(first);
                                   changed.setGivenName("Changed");
                                   r.updateContact(changed);
                                   r.updateContact(MutableContact(Contact::make("no-such-id", {}, {})));
                               }}}) {
        SaveRequest request;
        row.fill(request);
        EXPECT_THROW(ContactStore::make()->execute(request), ContactStoreError) << row.name;
        auto after = fetchAll(everyContactKey());
        ASSERT_EQ(after.size(), 2u) << row.name;
        EXPECT_EQ(after[0].givenName(), "Given1") << row.name;
    }

    // The same change that was refused as part of the request above goes through when it stands
    // alone.
    auto changed = mutableCopy(first);
    changed.setGivenName("Changed");
    SaveRequest update;
    update.updateContact(changed);
    ContactStore::make()->execute(update);
    auto stored = ContactStore::make()->unifiedContact(ids[0], everyContactKey());
    EXPECT_EQ(stored.givenName(), "Changed");
    EXPECT_EQ(stored.note(), "Note\nline two 1") << "fields the update did not fetch are kept";
    EXPECT_EQ(stored.phoneNumbers().size(), 2u);

    // A value the book could not read back is refused with the whole request.
    MutableContact broken;
    // The bytes C3 AD are a valid character, but FF cannot occur in UTF-8. The literal is split
    // because the "a" would otherwise be read as part of the hex escape before it.
    broken.setGivenName("Sof\xC3\xAD" "a\xFF");
    SaveRequest refused;
    refused.addContact(broken);
    try {
        ContactStore::make()->execute(refused);
        ADD_FAILURE() << "stored text that is not UTF-8";
    } catch (const ContactStoreError& error) {
        EXPECT_EQ(error.code(), ContactStoreError::validationFailed);
    }
    EXPECT_EQ(fetchAll({ContactKey::givenName}).size(), 2u);

    // The log has one entry for each call of execute: the two refused rows at 0 and 1, the update
    // at 2 and the refused text at 3. The contacts saved by addAll went through AddressBook::save
    // and are not among them.
    auto log = ContactStore::saveLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_FALSE(log[0].succeeded);
    EXPECT_TRUE(log[2].succeeded);
}

TEST_F(AddressBookTests, EverySuccessfulSavePostsTheChangeOffMainAndFaultsFailWithoutWriting) {
    std::atomic<int> posts{0};
    std::atomic<bool> onMain{false};
    auto token = foundation::NotificationCenter::defaultCenter()->addObserver(
        foundation::CNContactStoreDidChangeNotification, nullptr, nullptr, [&](const foundation::Notification&) {
            // Once true, the flag stays true, so a later post cannot hide an earlier one on the
            // main thread. It is set before the count goes up, so it is already decided when the
            // wait below sees the post.
            onMain = onMain || foundation::isMainThread();
            ++posts;
        });
    SaveRequest request;
    request.addContact(testsupport::fullContact(1));
    ContactStore::make()->execute(request);
    foundation::RunLoop::main().runUntil([&] { return posts.load() == 1; });
    EXPECT_EQ(posts.load(), 1);
    EXPECT_FALSE(onMain.load());

    // Each fault is used up by one call: the next execute throws, then the next enumeration, and
    // the fetch after that reads the book again.
    ContactStore::Faults::failSaves(1);
    EXPECT_THROW(ContactStore::make()->execute(request), ContactStoreError);
    ContactStore::Faults::failEnumerations(1);
    EXPECT_THROW(fetchAll({ContactKey::givenName}), ContactStoreError);
    EXPECT_EQ(fetchAll({ContactKey::givenName}).size(), 1u) << "the failed save wrote nothing";
    // A post that must not come cannot be waited for, so the loop is run until idle before the
    // count is checked.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts.load(), 1) << "a failed save posts nothing";
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope.
    foundation::NotificationCenter::defaultCenter()->removeObserver(token);
}

TEST_F(AddressBookTests, WithoutAccessTheStoreRefuses) {
    // This device takes over from the fixture's, which was already granted access. It has no
    // decision yet, so grant() asks again and gets "deny".
    device::TestDevice denied(device::TestDevice::Options{
        .configure = [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, "deny"); }});
    grant();
    try {
        fetchAll({ContactKey::givenName});
        FAIL() << "enumerated without access";
    } catch (const ContactStoreError& error) {
        EXPECT_EQ(error.code(), ContactStoreError::authorizationDenied);
    }
}

TEST(ContactArchiveTests, ArchivesRoundTripEveryAvailableKeyAndRefuseDamage) {
    auto full = Contact::make("A:ABPerson", testsupport::fullContact(7).fieldsForStorage(), Contact::everyKey());
    auto partial = Contact::make("B:ABPerson", testsupport::fullContact(8).fieldsForStorage(),
                                 Contact::keySet({ContactKey::givenName, ContactKey::imageDataAvailable}));
    auto data = ContactArchive::archive({full, partial});
    auto back = ContactArchive::unarchive(data);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], full);
    EXPECT_EQ(back[1].givenName(), "Given8");
    // The key set travels with the contact: note is not among partial's two keys, so after the
    // round trip it is still unavailable and not an empty text.
    EXPECT_TRUE(back[1].imageDataAvailable());
    EXPECT_FALSE(back[1].isKeyAvailable(ContactKey::note));

    using foundation::Value;
    // Three kinds of damage inside a well-formed archive: a number where givenName needs text, a
    // key that no contact has, and a text in place of the array.
    auto wrongKind = foundation::KeyedArchive::object(
        "CNContact", {{"identifier", "X"}, {"availableKeys", Value(std::vector<std::string>{"givenName"})}, {"givenName", 5}});
    auto unknownKey = foundation::KeyedArchive::object(
        "CNContact", {{"identifier", "X"}, {"availableKeys", Value(std::vector<std::string>{"shoeSize"})}});
    for (const auto& bad : {Value(Value::Array{wrongKind}), Value(Value::Array{unknownKey}), Value("not an array")})
        EXPECT_THROW(ContactArchive::unarchive(foundation::KeyedArchiver::archivedData(bad)), foundation::ArchiveError);
    auto cut = data.bytes();
    cut.resize(cut.size() / 2);
    EXPECT_THROW(ContactArchive::unarchive(foundation::Data(cut)), foundation::ArchiveError);
}

// A backup's row counts its contacts from the archive's first bytes alone.
TEST(ContactArchiveTests, TheCountComesFromTheFirstBytesOfAnArchiveOfContacts) {
    auto contact = [](int n) { return Contact::make("C" + std::to_string(n), testsupport::fullContact(n).fieldsForStorage(), Contact::everyKey()); };
    std::vector<Contact> many;
    for (int i = 0; i < 300; ++i) many.push_back(contact(i));  // a count of two bytes
    // Takes at most the given number of bytes. The std::min keeps an archive shorter than that
    // from being read past its end.
    auto head = [](const foundation::Data& data, size_t bytes = ContactArchive::headBytes) {
        return std::vector<uint8_t>(data.bytes().begin(), data.bytes().begin() + std::min(bytes, data.count()));
    };
    using foundation::Value;
    struct Row {
        const char* what;
        std::vector<uint8_t> head;
        // No value means that the bytes do not tell a count of contacts, which is different from
        // 0, the count of an empty archive.
        std::optional<uint64_t> count;
    };
    // An array's length is not enough: two nulls or another kind of object give no count, while an
    // empty array gives 0. With only 7 bytes of the archive of 300, the count is cut short and no
    // partial number may come out.
    for (const Row& row : {Row{"300 contacts", head(ContactArchive::archive(many)), 300},
                           Row{"one", head(ContactArchive::archive({contact(1)})), 1},
                           Row{"none", head(ContactArchive::archive({})), 0},
                           Row{"an array of nulls", head(foundation::KeyedArchiver::archivedData(Value(Value::Array{nullptr, nullptr}))), std::nullopt},
                           Row{"an array of other objects",
                               head(foundation::KeyedArchiver::archivedData(Value(Value::Array{foundation::KeyedArchive::object("Note", {})}))),
                               std::nullopt},
                           Row{"no array", head(foundation::KeyedArchiver::archivedData(Value("text"))), std::nullopt},
                           Row{"cut inside the count", head(ContactArchive::archive(many), 7), std::nullopt},
                           Row{"no archive", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}, std::nullopt}})
        EXPECT_EQ(ContactArchive::archivedCount(row.head), row.count) << row.what;
}

}  // namespace
