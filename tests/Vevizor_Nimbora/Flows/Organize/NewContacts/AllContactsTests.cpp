/*
 * Checks the contact list that offers deletion: how rows are grouped and searched, how ticks
 * survive searches and reloads, and how a deletion passes through its confirmation, the backup
 * proposal and the screen lock. The fixture's open() fills the address book, builds the model and
 * attaches the recorders, so it has to run before anything else in a test. Tests then send events
 * to the model's input and call pump() to let queued work finish before they look at the recorders
 * or the stored contacts. The last test covers a row's avatar by itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/AllContactsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "tests/Vevizor_Nimbora/Services/Contacts/ContactsTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::person;
using testing::pump;
using testing::Recorder;
using Shown = std::vector<std::pair<std::string, std::vector<std::string>>>;

Shown describe(const std::vector<NewContactsSection>& sections) {
    Shown shown;
    for (const auto& section : sections) {
        std::vector<std::string> names;
        for (const auto& row : section.items) names.push_back(ContactsHelper::fullName(row->contact));
        shown.emplace_back(section.header, names);
    }
    return shown;
}

std::vector<NewContactRow> rowsOf(const std::vector<MutableContact>& contacts) {
    std::vector<NewContactRow> rows;
    for (const auto& contact : contacts) rows.push_back(std::make_shared<NewContactCellViewModel>(contact));
    return rows;
}

// The rows without a given name (the first section) go by the name they show: in book order the
// hundred rows of the demo book's first section read unsorted.
TEST(AllContactsSectionsTests, SectionsGoByGivenNameAndASearchListsPrefixesFirst) {
    const auto rows = rowsOf({person("Joanna", "Doe", {"+49 30 55"}), person("anna", "smith"), person("Zed"), person("\xC3\xA9mile"),
                              person("Anna"), person("7even"), person(""), person("Bob", "Anna"),
                              person("", "Zimmer"), person("", "Adler")});
    struct Case {
        std::string search;
        Shown shown;
    };
    // A search keeps the order of rows within its two groups: for "an" the names that start with
    // it, anna smith and Anna, come first, then Joanna Doe and Bob Anna, which hold it further in.
    // Without a search Anna stands before anna smith instead. A search gives a single section,
    // also when nothing matches.
    const std::vector<Case> cases = {
        {"", {{"", {"", "Adler", "Zimmer"}}, {"7", {"7even"}}, {"A", {"Anna", "anna smith"}}, {"B", {"Bob Anna"}},
              {"J", {"Joanna Doe"}}, {"Z", {"Zed"}}, {"\xC3\x89", {"\xC3\xA9mile"}}}},
        {"an", {{"", {"anna smith", "Anna", "Joanna Doe", "Bob Anna"}}}},
        {"AN", {{"", {"anna smith", "Anna", "Joanna Doe", "Bob Anna"}}}},
        // Only names are searched.
        {"+49", {{"", {}}}},
        {" ", {{"", {"Joanna Doe", "anna smith", "Bob Anna"}}}},
        {"zz", {{"", {}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(AllContactsViewModel::sections(rows, c.search)), c.shown) << '"' << c.search << '"';
}

class AllContactsTests : public ::testing::Test {
protected:
    testing::ContactsStage stage;
    testing::AppResources resources;
    std::shared_ptr<ContactsManagerImp> manager;
    std::shared_ptr<AllContactsViewModel> model;
    // Optional because a recorder needs its stream when it is built, and the streams exist only
    // once open() has made the model.
    std::optional<Recorder<Alert>> alerts;
    std::optional<Recorder<rx::Unit>> proposals, completions, deleted;
    std::optional<Recorder<bool>> locks;

    // Injected faults are static state, so they are cleared here even when a test stops early on a
    // failed assertion.
    void TearDown() override { foundation::FileFaults::clear(); }
    void open(const std::vector<MutableContact>& book) {
        manager = testing::ContactsStage::managerWith(book);
        model = AllContactsViewModel::make(manager, manager->contactsSubject().asObservable());
        alerts.emplace(model->alertObservable());
        proposals.emplace(model->output.showBackupProposalModal);
        completions.emplace(model->output.showSuccessfulContactsBackupModal);
        deleted.emplace(model->output.deleteCompleted);
        locks.emplace(model->output.lockScreenForInteractionDuringProcessingBackup);
    }
    // Looks among the rows shown at the moment, so a row hidden by a search has to be fetched
    // before the search is set. A name that is not there fails the test and gives null.
    NewContactRow row(const std::string& name) const {
        for (const auto& candidate : model_rows())
            if (ContactsHelper::fullName(candidate->contact) == name) return candidate;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    std::vector<NewContactRow> model_rows() const {
        // A fresh subscription each time: it relies on dataSource handing a new subscriber its
        // current sections, without which values would be empty and back() invalid.
        Recorder<std::vector<NewContactsSection>> sections(model->output.dataSource);
        std::vector<NewContactRow> all;
        for (const auto& section : sections.values.back()) all.insert(all.end(), section.items.begin(), section.items.end());
        return all;
    }
    // A set drops order and repeats, so comparing sizes works only for books whose full names
    // differ.
    std::set<std::string> stored() const {
        std::set<std::string> names;
        for (const auto& contact : testing::ContactsStage::stored()) names.insert(ContactsHelper::fullName(contact));
        return names;
    }
    // Asks for the deletion and answers the newest alert with its first action, the confirmation.
    // On return the contacts may still be there: until a backup has been made in this model, the
    // deletion waits for resultBackupProposalModal.
    void confirmDeletion() {
        model->input.delete_.onNext(rx::Unit{});
        ASSERT_FALSE(alerts->values.empty());
        model->onAlertAction().onNext(alerts->values.back().actions.at(0));
        pump();
    }
};

TEST_F(AllContactsTests, SelectAllDuringASearchTicksTheFoundRowsAndKeepsTheHiddenOnes) {
    open({person("Anna", "Smith"), person("Joanna", "Doe"), person("Bob"), person("Cy")});
    Recorder<std::string> titles(model->output.deleteButtonTitle);
    Recorder<bool> allSelected(model->output.isSelectionButtonSelected);
    model->input.contactSelection.onNext(row("Bob"));
    model->searchValue().accept("anna");
    EXPECT_FALSE(allSelected.values.back());
    model->input.selectAll.onNext(true);
    // Bob's tick plus the two rows found by "anna" make 3; clearing the selection then unticks
    // those two alone and leaves 1.
    EXPECT_EQ(titles.values.back(), "Delete (3)") << "Bob, hidden by the search, stays ticked";
    model->input.selectAll.onNext(false);
    EXPECT_EQ(titles.values.back(), "Delete (1)");
    model->input.selectAll.onNext(true);
    model->searchValue().accept("zz");
    EXPECT_TRUE(allSelected.values.back()) << "nothing shown counts as all selected";

    model->searchValue().accept("");
    EXPECT_FALSE(allSelected.values.back());
    confirmDeletion();  // the proposal first
    ASSERT_EQ(proposals->values.size(), 1u);
    model->input.resultBackupProposalModal.onNext(false);
    pump();
    EXPECT_EQ(stored(), (std::set<std::string>{"Cy"}));
    EXPECT_EQ(deleted->values.size(), 1u);
}

TEST_F(AllContactsTests, TheBackupIsProposedUntilOneIsMadeAndTheScreenIsLockedMeanwhile) {
    open({person("A"), person("B"), person("C")});
    model->input.contactSelection.onNext(row("A"));
    confirmDeletion();
    ASSERT_EQ(proposals->values.size(), 1u);
    EXPECT_EQ(locks->values, (std::vector<bool>{true}));
    EXPECT_EQ(stored().size(), 3u) << "nothing goes before the answer";
    model->input.resultBackupProposalModal.onNext(false);
    pump();
    EXPECT_EQ(locks->values, (std::vector<bool>{true, false}));
    EXPECT_EQ(stored(), (std::set<std::string>{"B", "C"}));

    model->input.contactSelection.onNext(row("B"));
    confirmDeletion();
    ASSERT_EQ(proposals->values.size(), 2u) << "declining proposes again next time";
    // Accepting adds two stages: the backup is written, then the completion message has to report
    // through backupCompletionModalWasShown that it has gone. Only then are the contacts deleted
    // and the lock released.
    model->input.resultBackupProposalModal.onNext(true);
    pump();
    EXPECT_EQ(manager->backupsCount(), 1);
    ASSERT_EQ(completions->values.size(), 1u);
    EXPECT_EQ(locks->values.back(), true) << "locked until the completion has gone";
    EXPECT_EQ(stored().size(), 2u);
    model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
    pump();
    EXPECT_EQ(locks->values.back(), false);
    EXPECT_EQ(stored(), (std::set<std::string>{"C"}));

    // With a backup made, confirmDeletion() runs the deletion to its end by itself, with no answer
    // to send.
    model->input.contactSelection.onNext(row("C"));
    confirmDeletion();
    EXPECT_EQ(proposals->values.size(), 2u) << "a backup was made on this visit";
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(deleted->values.size(), 3u);
}

TEST_F(AllContactsTests, AFailedBackupDeletesNothingAndUnlocksAndAFailedDeletionIsNoSuccess) {
    open({person("A"), person("B")});
    model->input.contactSelection.onNext(row("A"));
    // Makes the backup's file write fail, so the accepted proposal ends in an error and the chain
    // stops before the deletion.
    foundation::FileFaults::inject(foundation::FileOperation::write, "*ContactsBackups*");
    confirmDeletion();
    model->input.resultBackupProposalModal.onNext(true);
    pump();
    EXPECT_EQ(locks->values, (std::vector<bool>{true, false}));
    EXPECT_TRUE(completions->values.empty());
    EXPECT_EQ(alerts->values.back().actions.at(0).actionCase(), Action::Case::ok) << "the error sheet";
    EXPECT_EQ(stored().size(), 2u);
    foundation::FileFaults::clear();

    // One save of the contact store fails. No row is ticked again beforehand, so this second
    // attempt also shows that the selection outlived the failed backup.
    ContactStore::Faults::failSaves(1);
    confirmDeletion();
    ASSERT_EQ(proposals->values.size(), 2u) << "the chain is still there";
    model->input.resultBackupProposalModal.onNext(false);
    pump();
    EXPECT_TRUE(deleted->values.empty()) << "a refusal is no success";
    EXPECT_EQ(alerts->values.back().actions.at(0).actionCase(), Action::Case::ok);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(row("A")->isSelected) << "the tick stays for another try";
}

// Rows of one given name keep the list's order, so the order of a new list shows: the contact not
// listed before comes first (though its family name sorts last), the others after it as they were.
TEST_F(AllContactsTests, ANewListPutsNewContactsFirstAndKeepsTicks) {
    open({person("Al", "Old1"), person("Al", "Old2"), person("Bo")});
    model->input.contactSelection.onNext(row("Al Old2"));
    auto kept = row("Al Old2");
    testing::ContactsStage::add({person("Al", "Zed")});
    pump();
    Recorder<std::vector<NewContactsSection>> sections(model->output.dataSource);
    EXPECT_EQ(describe(sections.values.back()), (Shown{{"A", {"Al Zed", "Al Old1", "Al Old2"}}, {"B", {"Bo"}}}));
    // Compares pointers: the reload has to reuse the row object of a contact already listed, as
    // the tick lives in that object.
    EXPECT_EQ(row("Al Old2"), kept);
    EXPECT_TRUE(kept->isSelected);
    EXPECT_EQ(*Recorder<std::string>(model->output.deleteButtonTitle).values.rbegin(), "Delete (1)");
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

TEST(ContactAvatarTests, APhotoShowsItselfElseTheInitialsAndBadDataNothing) {
    testing::ContactsStage stage;
    testing::AppResources resources;
    auto bytes = UIImage::gradientImage({ui::Color::blue(), ui::Color::whiteColor()}, ui::CGRect{0, 0, 7, 9})->pngData();
    ASSERT_TRUE(bytes);
    // The expected photo is decoded and encoded once more, as the view's image will be, since the
    // new PNG bytes need not equal the original ones.
    const auto photo = ui::Image::fromData(foundation::Data(*bytes))->pngData();
    const auto initials =
        UIImage::initialsImage(std::string("Ann Lee"), ColorAsset("lightishBlue").color(), ui::Color::whiteColor())->pngData();
    ASSERT_NE(photo, initials);
    struct Case {
        std::string what;
        std::optional<foundation::Data> imageData;
        std::optional<std::vector<uint8_t>> shown;  // none: nothing shown
    };
    for (const auto& c : {Case{"a photo", foundation::Data(*bytes), photo}, Case{"no photo", std::nullopt, initials},
                          Case{"undecodable data", foundation::Data(std::vector<uint8_t>{1, 2, 3}), std::nullopt}}) {
        auto contact = person("Ann", "Lee");
        contact.setImageData(c.imageData);
        // A new view per case, so an image from the case before cannot pass for this one.
        auto view = ui::ImageView::make();
        NewContactCellViewModel::setAvatar(contact, *view);
        pump();
        // Data that cannot be decoded leaves the view empty; it does not fall back to the
        // initials.
        if (!c.shown) {
            EXPECT_FALSE(view->image()) << c.what;
            continue;
        }
        ASSERT_TRUE(view->image()) << c.what;
        EXPECT_EQ(view->image()->pngData(), *c.shown) << c.what;
    }
}

}  // namespace
}  // namespace vevizor
