#include <gtest/gtest.h>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Device/DeviceFolder.hpp"
#include "Tools/MakeDevice/ContactCounts.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"

namespace {

using vevizor::testing::person;

// The builder's report counts the book as the contacts screens do: groups, not contacts, numbers
// with the same digits as one, and a contact lacking both a number and an address once, in its own
// entry, however the builder meant it.
TEST(ContactCountsTests, theBookIsCountedAsTheAppsContactsScreensCountIt) {
    nimbora::testing::TemporaryDirectory folder;
    contacts::SaveRequest request;
    request.addContact(person("Ann", "Lee", {"+49 171 1234567"}));
    request.addContact(person("Ann", "Lee", {"030 5551234"}));
    request.addContact(person("Bo", "Berg", {"+49 (171) 123 45 67"}, {"team@example.org"}));
    request.addContact(person("Cy", "Moor", {}, {"team@example.org"}));  // no number
    request.addContact(person("Di", "", {}));                            // neither number nor address
    request.addContact(person("", "", {"0176 7654321"}));                // no name
    contacts::AddressBook::at(device::DeviceFolder(folder.path()).addressBookDirectory())->save(request);

    auto counts = devicebuilder::countContactsAsTheAppDoes(folder.path());
    EXPECT_EQ(counts.contacts, 6);
    EXPECT_EQ(counts.nameGroups, 1);
    EXPECT_EQ(counts.phoneGroups, 1) << "+49 171 1234567 and +49 (171) 123 45 67 have the same digits";
    EXPECT_EQ(counts.emailGroups, 1);
    EXPECT_EQ(counts.incompleteEntries, 3);
    EXPECT_NE(counts.summary().find("3 groups of duplicates (1 by name, 1 by phone, 1 by e-mail), 3 incomplete entries"),
              std::string::npos)
        << counts.summary();
}

}  // namespace
