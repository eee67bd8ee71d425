/*
 * Checks the contacts screen's model against a staged address book: how the menu counts, how
 * incomplete contacts fall into kinds, when the counts are computed again and when the no-access
 * state shows. The first two tests call the model's static functions on what the stage has stored;
 * the other two build a model over a manager and watch its outputs through recorders. The book is
 * reached through static stage calls, so a test that goes through several books must empty it in
 * between.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Diagnostics.hpp"

#include "Platform/Foundation/Clock.hpp"

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::person;
using testing::pump;
using testing::Recorder;
using Option = NewOrganizeContactsViewModel::Option;

// The menu as "header: kind=count" lines.
std::vector<std::string> describe(const std::vector<NewOrganizeContactsViewModel::Section>& sections) {
    std::vector<std::string> lines;
    for (const auto& section : sections) {
        std::string line = section.header + ":";
        for (const auto& option : section.items) line += " " + option.title() + "=" + std::to_string(option.count());
        lines.push_back(line);
    }
    return lines;
}

// Pairs each entry's kind with a short name: the given name, then the first e-mail address in
// angle brackets if there is one. A contact with neither gives an empty string, so only the kind
// tells such entries apart.
std::vector<std::pair<IncompletedType, std::string>> describe(const std::vector<IncompletedContact>& list) {
    std::vector<std::pair<IncompletedType, std::string>> entries;
    for (const auto& entry : list) {
        auto emails = entry.value.emailAddresses();
        entries.emplace_back(entry.type, entry.value.givenName() + (emails.empty() ? "" : "<" + emails[0].value + ">"));
    }
    return entries;
}

class OrganizeContactsTests : public ::testing::Test {
protected:
    testing::ContactsStage stage;
};

TEST_F(OrganizeContactsTests, TheMenuCountsGroupsEntriesContactsAndBackups) {
    struct Case {
        std::string what;
        std::vector<MutableContact> book;
        int64_t backups;
        std::vector<std::string> menu;
    };
    const std::vector<Case> cases = {
        {"an empty book", {}, 3,
         {"Contacts to Manage: Duplicates=0 Incomplete Contacts=0", "Full Directory: All Contacts=0", "Safekeeping: Backups=3"}},
        // One name group and one phone group; the e-mails differ.
        {"two groups over the same two contacts",
         {person("Anna", "Smith", {"+49 30 1234567"}, {"a@x.de"}), person("Anna", "Smith", {"+49 30 1234567"}, {"b@x.de"})},
         0,
         {"Contacts to Manage: Duplicates=2 Incomplete Contacts=0", "Full Directory: All Contacts=2", "Safekeeping: Backups=0"}},
        {"one group of three counts once",
         {person("Bo", "", {"+49 30 1"}), person("Bo", "", {"+49 30 2"}), person("Bo", "", {"+49 30 3"}), person("Cy", "", {"+49 30 9"})},
         1,
         {"Contacts to Manage: Duplicates=1 Incomplete Contacts=0", "Full Directory: All Contacts=4", "Safekeeping: Backups=1"}},
        // Nameless without a phone: two entries each.
        {"incomplete entries",
         {person("", "", {}, {"n@x.de"}), person("", "", {}, {}), person("Dee", "", {}, {}), person("Eve", "", {"+49 30 5"})},
         0,
         {"Contacts to Manage: Duplicates=0 Incomplete Contacts=5", "Full Directory: All Contacts=4", "Safekeeping: Backups=0"}},
    };
    for (const auto& c : cases) {
        // The cases share one stage, so the contacts of the case before are deleted first; left in
        // place, the four of the third case would turn the last case's All Contacts from 4 into 8.
        for (const auto& contact : testing::ContactsStage::stored()) {
            SaveRequest remove;
            remove.deleteContact(MutableContact(contact));
            AddressBook::current()->save(remove);
        }
        testing::ContactsStage::add(c.book);
        EXPECT_EQ(describe(NewOrganizeContactsViewModel::menu(testing::ContactsStage::stored(), c.backups).options), c.menu) << c.what;
    }
}

TEST_F(OrganizeContactsTests, IncompleteEntriesComeByWhatIsMissingAndNeverAsBothNumberKinds) {
    testing::ContactsStage::add({person("", "", {}, {"n@x.de"}), person("Dee", "", {}, {}), person("", "", {}, {}),
                                 person("Fay", "", {}, {"f@x.de"}), person("", "", {"+49 30 7"})});
    auto list = NewOrganizeContactsViewModel::incompleteContacts(testing::ContactsStage::stored());
    using T = IncompletedType;
    // Names first, then no phone with an e-mail address, then neither.
    std::vector<std::pair<IncompletedType, std::string>> expected = {
        {T::name, "<n@x.de>"}, {T::name, ""}, {T::name, ""}, {T::number, "<n@x.de>"}, {T::number, "Fay<f@x.de>"},
        {T::emailNumber, "Dee"}, {T::emailNumber, ""}};
    auto got = describe(list);
    // The store's order among equals is its own: compare each kind's entries as a set.
    auto sorted = [](auto entries) {
        std::stable_sort(entries.begin(), entries.end());
        return entries;
    };
    EXPECT_EQ(sorted(got), sorted(expected));
    // The sorted comparison can't see the order of the kinds, so it is checked on the list as it
    // came. Starting at 1 keeps i - 1 in range, also for an empty list.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].type, list[i].type) << "kinds out of order at " << i;
}

TEST_F(OrganizeContactsTests, TheMenuFollowsTheBookAndRecomputesOnlyForAChangedBackupsCount) {
    auto manager = testing::ContactsStage::managerWith(
        {person("Anna", "", {"+49 30 1"}), person("Anna", "", {"+49 30 2"})});
    // Made before the model exists, so the first computation finds a count of 1.
    ASSERT_FALSE(testing::await(manager->backupContacts()).error);
    auto model = NewOrganizeContactsViewModel::make(manager, nullptr);
    Recorder<ContactList> all(model->output.allContacts);
    EXPECT_TRUE(all.values.empty()) << "nothing runs before the menu is subscribed";

    Recorder<std::vector<NewOrganizeContactsViewModel::Section>> menus(model->output.options);
    ASSERT_EQ(menus.values.size(), 1u);
    EXPECT_EQ(menus.values[0][2].items[0].count(), 1) << "the first computation reads the real backups count";
    Recorder<DuplicateGroups> names(model->output.duplicatedContactNames);
    // Starts after the first computation and before the incomplete list is subscribed, so the
    // lines captured match the values that recorder receives, the replayed one included.
    foundation::LogCapture console;
    Recorder<std::vector<IncompletedContact>> incomplete(model->output.incompletedContacts);
    ASSERT_EQ(names.values.size(), 1u) << "the lists replay to a late subscriber";
    EXPECT_EQ(names.values[0].size(), 1u);
    EXPECT_TRUE(incomplete.values[0].empty());

    model->input.updateBackupCounterIfNeeded.onNext(rx::Unit{});
    EXPECT_EQ(menus.values.size(), 1u) << "an unchanged count recomputes nothing";
    stage.device.clock()->advance(1);  // a backup's name holds the second
    ASSERT_FALSE(testing::await(manager->backupContacts()).error);
    model->input.updateBackupCounterIfNeeded.onNext(rx::Unit{});
    // The first signal finds 2 where 1 was used and recomputes; the second finds 2 again and does
    // nothing, which leaves two menus in all.
    model->input.updateBackupCounterIfNeeded.onNext(rx::Unit{});
    ASSERT_EQ(menus.values.size(), 2u);
    EXPECT_EQ(menus.values[1][2].items[0].count(), 2);

    // A contact without name, phone and e-mail is two incomplete entries and joins no group:
    // Duplicates stays 1, Incomplete Contacts becomes 2 and the list of all contacts grows from 2
    // to 3.
    testing::ContactsStage::add({person("", "", {}, {})});
    pump();
    ASSERT_EQ(menus.values.size(), 3u) << "a change of the book recomputes";
    EXPECT_EQ(describe(menus.values[2])[0], "Contacts to Manage: Duplicates=1 Incomplete Contacts=2");
    EXPECT_EQ(all.values.back().size(), 3u);
    EXPECT_EQ(incomplete.values.back().size(), 2u);
    // The incomplete contacts' events are written to the console as they come.
    size_t traced = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
    for (const auto& line : console.lines()) traced += line.rfind("incompletedContacts -> Event next(", 0) == 0;
    EXPECT_EQ(traced, incomplete.values.size());
}

TEST_F(OrganizeContactsTests, TheNoAccessStateShowsUnlessAccessIsGranted) {
    struct Case {
        ContactsAuthorizationStatus status;
        bool denied;
    };
    for (const auto& c : {Case{ContactsAuthorizationStatus::authorized, false}, Case{ContactsAuthorizationStatus::denied, true},
                          Case{ContactsAuthorizationStatus::restricted, true}}) {
        auto system = Permissions::deviceSystem();
        // The status is replaced before the manager and the model are made, so they see it from
        // the start.
        system.contactsStatus = [c] { return c.status; };
        Permissions::setSystem(system);
        auto model = NewOrganizeContactsViewModel::make(ContactsManagerImp::make(), nullptr);
        Recorder<bool> denied(model->output.showAccessDenied);
        pump();
        ASSERT_EQ(denied.values.size(), 1u);
        EXPECT_EQ(denied.values[0], c.denied);
    }
    // Puts the device's own answers back, since the replaced system would otherwise outlive the
    // test.
    Permissions::setSystem(Permissions::deviceSystem());
}

}  // namespace
}  // namespace vevizor
