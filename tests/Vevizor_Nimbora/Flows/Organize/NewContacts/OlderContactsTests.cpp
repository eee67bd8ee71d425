/*
 * Tests the older contacts list over the address book: sections and search, ticks and select all,
 * deletion, and the empty-state texts of several related models. The fixture opens a book and
 * records the model's outputs; tests then tap or search and read the recorded values or the
 * model's selection. Taps address rows as currently shown, so a search or a change of the book
 * alters what a position means. Deletion is answered with an action that carries the number of
 * contacts to delete.
 */
#include <gtest/gtest.h>

#include <set>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Older/ContactsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Older/MergeContactsViewModel.hpp"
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
using Ticked = std::vector<std::pair<std::string, bool>>;

class OlderContactsTests : public ::testing::Test {
protected:
    testing::ContactsStage stage;
    testing::AppResources resources;
    std::shared_ptr<ContactsManagerImp> manager;
    std::shared_ptr<ContactsViewModel> model;
    // These stay empty until open() runs, and sections() and the tests dereference them unchecked,
    // so open() has to come first.
    std::optional<Recorder<std::vector<FavoritableContactsSection>>> shown;
    std::optional<Recorder<SelectionType>> selectionType;
    std::optional<Recorder<bool>> deleteHidden;

    // The recorders are attached before pump(), so values sent while it runs are captured too.
    void open(const std::vector<MutableContact>& book) {
        manager = testing::ContactsStage::managerWith(book);
        model = ContactsViewModel::make(manager);
        shown.emplace(model->output.filteredItems.asObservable());
        selectionType.emplace(model->output.allSelectionTypeObservable);
        deleteHidden.emplace(model->output.deleteIsHiddenObservable);
        pump();
    }
    // Refers into the recorder's storage, which may move when a new list arrives, so the reference
    // should not be kept across a pump(). Copy an item out if it is needed later.
    const std::vector<FavoritableContactsSection>& sections() const {
        if (shown->values.empty()) ADD_FAILURE() << "no sections";
        return shown->values.back();
    }
    // Sections without items are kept, so a search without a match reads as one unnamed empty
    // section and not as an empty result.
    Shown describe() const {
        Shown result;
        for (const auto& section : sections()) {
            std::vector<std::string> names;
            for (const auto& item : section.items) names.push_back(ContactsHelper::fullName(item->contact));
            result.emplace_back(section.header, names);
        }
        return result;
    }
    // Every shown item with its tick, in shown order.
    Ticked ticks() const {
        Ticked result;
        for (const auto& section : sections())
            for (const auto& item : section.items) result.emplace_back(ContactsHelper::fullName(item->contact), item->isSelected());
        return result;
    }
    // Reads the model's selection and not the shown sections, so ticked items hidden by a search
    // are included.
    std::vector<std::string> selected() const {
        std::vector<std::string> names;
        for (const auto& item : model->selectedContactsSubject.value()) names.push_back(ContactsHelper::fullName(item->contact));
        return names;
    }
    // Pumps before returning, so the caller can read the new sections at once.
    void search(const std::string& text) {
        model->searchValue().accept(text);
        pump();
    }
    // Toggles the item at this place in the shown list. There is no pump(), and the tests read the
    // selection and its type directly afterwards.
    void tap(int64_t row, int64_t section) { model->input.onSelectContact.onNext(foundation::IndexPath::forRow(row, section)); }
    // Reads the book and not the model, so it proves what was really deleted. Equal full names
    // would merge into one entry.
    std::set<std::string> stored() const {
        std::set<std::string> names;
        for (const auto& contact : testing::ContactsStage::stored()) names.insert(ContactsHelper::fullName(contact));
        return names;
    }
};

TEST_F(OlderContactsTests, SectionsAndSearchFollowTheLiveListRules) {
    open({person("Joanna", "Doe"), person("Bob", "Annex"), person(""), person("anna"), person("Cy")});
    EXPECT_EQ(model->viewTitle(), "Organize Contacts");
    // The header is the upper-cased first letter of the full name: "anna" is under "A" and Bob
    // Annex under "B", not under the family name's "A". The contact without a name comes first,
    // under an empty header.
    EXPECT_EQ(describe(), (Shown{{"", {""}}, {"A", {"anna"}}, {"B", {"Bob Annex"}}, {"C", {"Cy"}}, {"J", {"Joanna Doe"}}}));
    search("AN");
    // Case is ignored and a match drops the letter headers. Among the two that merely contain the
    // text, Joanna precedes Bob, which is the order given to open() and not the alphabet.
    EXPECT_EQ(describe(), (Shown{{"", {"anna", "Joanna Doe", "Bob Annex"}}})) << "starts-with before contains";
    search("zz");
    EXPECT_EQ(describe(), (Shown{{"", {}}}));
    search("");
    EXPECT_EQ(describe().size(), 5u);
}

TEST_F(OlderContactsTests, TicksSelectAllAndTheSelectionTypeCoverTheWholeList) {
    open({person("Anna"), person("Bob"), person("Cy")});
    EXPECT_EQ(selectionType->values.back(), SelectionType::select);
    EXPECT_TRUE(deleteHidden->values.back());

    tap(0, 0);                                            // Anna
    tap(5, 1);                                            // past the end: ignored
    // Here the section itself does not exist, while the tap before has a real section but no such
    // row, so both bounds are covered.
    tap(0, 9);
    EXPECT_EQ(selected(), (std::vector<std::string>{"Anna"}));
    EXPECT_FALSE(deleteHidden->values.back());
    tap(0, 1);
    tap(0, 2);
    EXPECT_EQ(selectionType->values.back(), SelectionType::deselect) << "all ticked one by one";
    // The type turns to deselect at 3 of 3, holds at 2 of 3 and is back at select at 0 of 3, so it
    // depends on the path and not just on the current count.
    tap(0, 2);
    EXPECT_EQ(selectionType->values.back(), SelectionType::deselect) << "2 of 3 leaves the type as it was";
    tap(0, 0);
    tap(0, 1);
    EXPECT_EQ(selectionType->values.back(), SelectionType::select) << "the last one deselected";
    EXPECT_TRUE(deleteHidden->values.back());

    // During a search select all still ticks everything, the hidden items too.
    search("bo");
    model->input.onSelectAllTap.onNext(rx::Unit{});
    EXPECT_EQ(selected(), (std::vector<std::string>{"Anna", "Bob", "Cy"}));
    EXPECT_EQ(selectionType->values.back(), SelectionType::deselect);
    // The same input works both ways: with the type at deselect, this second tap clears the
    // selection.
    model->input.onSelectAllTap.onNext(rx::Unit{});
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(selectionType->values.back(), SelectionType::select);
    search("");
    EXPECT_EQ(ticks(), (Ticked{{"Anna", false}, {"Bob", false}, {"Cy", false}}));
}

TEST_F(OlderContactsTests, AnEmptyBookReadsDeselectUntilAContactArrives) {
    open({});
    EXPECT_EQ(selectionType->values.back(), SelectionType::deselect) << "0 selected of 0 is all selected";
    EXPECT_EQ(describe(), Shown{});
    testing::ContactsStage::add({person("Anna")});
    pump();
    EXPECT_EQ(selectionType->values.back(), SelectionType::select) << "nothing of one selected";
    // The type must have left deselect by now, or this tap would clear the selection instead of
    // ticking Anna.
    model->input.onSelectAllTap.onNext(rx::Unit{});
    EXPECT_EQ(selected(), (std::vector<std::string>{"Anna"}));
}

TEST_F(OlderContactsTests, ABookChangeKeepsTheItemsAndTicksOfTheContactsLeft) {
    open({person("Anna"), person("Bob"), person("Cy")});
    tap(0, 0);  // Anna
    tap(0, 1);  // Bob
    // Copied out of the recorded list, so it stays valid when a new list arrives and can be
    // compared with the item shown then.
    const auto anna = sections()[0].items[0];
    Recorder<bool> annaTicks(anna->selection());
    testing::ContactsStage::add({person("Dee")});
    for (const auto& contact : testing::ContactsStage::stored())
        if (contact.givenName() == "Bob") {
            SaveRequest remove;
            remove.deleteContact(MutableContact(contact));
            AddressBook::current()->save(remove);
        }
    pump();
    EXPECT_EQ(ticks(), (Ticked{{"Anna", true}, {"Cy", false}, {"Dee", false}}));
    EXPECT_EQ(sections()[0].items[0], anna) << "the same item";
    EXPECT_EQ(selected(), (std::vector<std::string>{"Anna"})) << "the removed one leaves the selection";
    // The recorder was attached after Anna was ticked, so neither the subscription nor the
    // refreshed list may send her unchanged tick again. The tap that follows gives it its first
    // value.
    EXPECT_TRUE(annaTicks.values.empty());
    tap(0, 0);
    EXPECT_EQ(annaTicks.values, (std::vector<bool>{false}));
}

TEST_F(OlderContactsTests, DeletionAsksFirstAndAFailureIsAnErrorWithTheLoaderOff) {
    open({person("Anna"), person("Bob"), person("Cy")});
    Recorder<Alert> alerts(model->alertObservable());
    Recorder<bool> loading(model->loading().asObservable());
    tap(0, 0);
    tap(0, 2);

    // Set after open(), so the one failure meets the first deletion and leaves the second try
    // alone.
    ContactStore::Faults::failSaves(1);
    model->input.onDeleteSelectedTap.onNext(rx::Unit{});
    ASSERT_EQ(alerts.values.size(), 1u);
    ASSERT_EQ(alerts.values.back().actions.at(0).actionCase(), Action::Case::deleteCount);
    EXPECT_EQ(alerts.values.back().actions.at(0).count(), 2);
    // The action from the alert is sent back unchanged, so the deletion runs with the count of 2
    // that the model put into it.
    model->onAlertAction().onNext(alerts.values.back().actions.at(0));
    pump();
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_EQ(alerts.values.back().actions.at(0).actionCase(), Action::Case::ok) << "the error sheet";
    EXPECT_FALSE(loading.values.back());
    EXPECT_EQ(selected(), (std::vector<std::string>{"Anna", "Cy"})) << "the ticks stay for another try";

    // The pipeline is still there; only the first n selected go.
    model->onAlertAction().onNext(Action::deleteCount(1));
    pump();
    // The selection is Anna, then Cy; a count of 1 takes Anna alone, so Cy stays both in the book
    // and ticked.
    EXPECT_EQ(stored(), (std::set<std::string>{"Bob", "Cy"}));
    EXPECT_FALSE(loading.values.back()) << "the book's change ends the loading";
    // A final false would also hold if loading had never begun, so this requires a true somewhere
    // in the two attempts.
    EXPECT_NE(std::find(loading.values.begin(), loading.values.end(), true), loading.values.end());
    EXPECT_EQ(selected(), (std::vector<std::string>{"Cy"}));
}

TEST(OlderContactsEmptyStateTests, EachModelAnswersItsTitleAndAnimationAndNothingElse) {
    testing::ContactsStage stage;
    testing::AppResources resources;
    auto manager = ContactsManagerImp::make();
    struct Case {
        std::string name;
        // Held through the shared interface, so models of different classes fit one table and
        // their overrides are what gets read.
        std::shared_ptr<InformationViewPresentable> model;
        // Left empty for the organize model, which is expected to offer neither.
        std::optional<std::string> title, animation;
    };
    // Shared by two rows: the plain merge model is expected to answer with the same text as the
    // one for phones.
    const std::string numbers = "No contacts with duplicated phone numbers found";
    const std::vector<Case> cases = {
        {"contacts", ContactsViewModel::make(manager), "No contacts to show", "numbersEmptyState"},
        {"merge", std::make_shared<MergeContactsViewModel>(manager), numbers, "numbersEmptyState"},
        {"merge phones", std::make_shared<MergePhoneContactsViewModel>(manager), numbers, "numbersEmptyState"},
        {"merge names", std::make_shared<MergeNameContactsViewModel>(manager), "No contacts with duplicated names found", "namesEmptyState"},
        {"merge emails", std::make_shared<MergeEmailContactsViewModel>(manager), "No contacts with duplicated emails found", "emailsEmptyState"},
        {"organize", std::make_shared<OrganizeContactsViewModel>(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const InformationViewPresentable& info = *c.model;
        // The case name is appended to each check, since all models run in one loop and a bare
        // failure would not tell which one differed.
        EXPECT_EQ(info.title(), c.title) << c.name;
        EXPECT_EQ(info.animationName(), c.animation) << c.name;
        EXPECT_EQ(info.imageName(), std::nullopt) << c.name;
        EXPECT_EQ(info.image(), nullptr) << c.name;
        EXPECT_EQ(info.subTitle(), std::nullopt) << c.name;
        EXPECT_EQ(info.buttonTitle(), std::nullopt) << c.name;
        EXPECT_FALSE(info.buttonTapObserver().has_value()) << c.name;
        EXPECT_FALSE(info.titleColor().has_value()) << c.name;
    }
}

}  // namespace
}  // namespace vevizor
