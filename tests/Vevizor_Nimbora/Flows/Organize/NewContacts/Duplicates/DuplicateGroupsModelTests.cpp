/*
 * Checks the view models behind the duplicate-contacts screens without any UI: contact rows, a
 * group of duplicates, the merge screen that lists the groups, and the menu above it. Taps are
 * pushed into a model's input subjects, and Recorders subscribed to its outputs keep the emitted
 * values, so a test can compare the latest value or the whole sequence. Ticks travel upwards: a
 * row changes, its group recomputes its selection, and the merge screen derives the button's title
 * and state from its groups. Recorders have to be attached before the input under test, because
 * several streams do not replay earlier values.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsViewModel.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicatesTestSupport.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::members;
using testing::person;
using testing::Recorder;

// Keeps the list's order, so comparing the result checks the order of the contacts as well as
// which ones are there.
std::vector<std::string> givenNames(const ContactList& list) {
    std::vector<std::string> names;
    for (const auto& c : list) names.push_back(c.givenName());
    return names;
}

// Rows are held by base pointer, so each expectation goes through the same calls the cell makes,
// whichever class the row has. The detail depends on that class: number and name rows list phone
// numbers, email rows show the matched address.
TEST(ContactRowTests, SecondLinePerRowKind) {
    // The first number appears twice on purpose. Unmerged rows list it both times, while the
    // merged name row drops the repeat and gives "+49 30 1 / 030 2".
    const Contact twoPhones = person("Ann", "", {"+49 30 1", "030 2", "+49 30 1"});
    struct Row {
        std::shared_ptr<ContactCellViewModel> row;
        std::string detail;
    };
    for (const Row& row : {
             Row{std::make_shared<ContactCellViewModel>(twoPhones, true, "4930"), "+49 30 1 / 030 2 / +49 30 1"},
             Row{std::make_shared<NameContactCellViewModel>(twoPhones, true, "ann"), "+49 30 1 / 030 2 / +49 30 1"},
             Row{std::make_shared<MergedNameContactCellViewModel>(twoPhones, false, "ann"), "+49 30 1 / 030 2"},
             Row{std::make_shared<EmailContactCellViewModel>(twoPhones, true, "a@x.org"), "a@x.org"},
             Row{std::make_shared<MergedEmailContactCellViewModel>(twoPhones, false, "a@x.org"), "a@x.org"},
             Row{std::make_shared<ContactCellViewModel>(person("Bo"), true, "1"), ""},
         }) {
        EXPECT_EQ(row.row->contactDetail(), row.detail) << row.row->dublicatedNumber;
        EXPECT_EQ(row.row->contactTitle(), row.row->contact().givenName());
        // The list item's two lines, as the contact cell reads them.
        EXPECT_EQ(row.row->subtitle(), row.detail) << row.row->dublicatedNumber;
        EXPECT_EQ(row.row->title(), row.row->contact().givenName());
    }
}

// Writing the same value again is not filtered out: two writes of true and one toggle give three
// emissions. The initial false is absent because this observable does not replay the current state
// to a new subscriber.
TEST(ContactRowTests, EveryWriteOfTheSelectionIsEmitted) {
    ContactCellViewModel row(person("Ann"), false, "1");
    Recorder<bool> emitted(row.selectionObservable());
    row.setIsSelected(true);
    row.setIsSelected(true);
    row.toggleSelection();
    EXPECT_EQ(emitted.values, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(row.isSelected());
}

// Walks a group of three through ticks and unticks. The group itself counts as chosen from two
// ticked members, while the section counts as selected only when all three are ticked.
TEST(DuplicateGroupTests, TickingFollowsTheMembersAndTheGroupCountsFromTwo) {
    auto group = MergeContactDublicatesCellViewModel::make("1", members("m", 3));
    Recorder<ContactList> selected(group->output.selectedContacts);
    Recorder<bool> section(group->output.isSectionSelected), some(group->output.someItemSelected), chosen(group->selectionSubject);
    Recorder<int64_t> count(group->selectedCountObservable);
    // Unlike selectionSubject, this output delivers its current value on subscription, so there is
    // one empty list before any tap.
    ASSERT_EQ(selected.values.size(), 1u);
    EXPECT_TRUE(selected.values.back().empty());

    // What is expected after tapping one row; the steps build on each other, since a tap toggles
    // the row and the group keeps its state between steps.
    struct Step {
        int64_t row;
        std::vector<std::string> selected;
        bool section, groupChosen, someItem;
    };
    // Ticking row 2 and then row 0 gives {"m0", "m2"}: the selection follows the members' order,
    // not the order of the taps. The fourth step unticks row 0 and expects someItem false although
    // m1 and m2 stay ticked, because that output reports the new state of the tapped row, not
    // whether any tick is left.
    for (const Step& step : {Step{2, {"m2"}, false, false, true}, Step{0, {"m0", "m2"}, false, true, true},
                             Step{1, {"m0", "m1", "m2"}, true, true, true}, Step{0, {"m1", "m2"}, false, true, false},
                             Step{2, {"m1"}, false, false, false}}) {
        group->input.onSelectCheckBoxIndexPath.onNext(foundation::IndexPath::forItem(step.row, 0));
        EXPECT_EQ(givenNames(selected.values.back()), step.selected) << "row " << step.row;
        EXPECT_EQ(section.values.back(), step.section) << "row " << step.row;
        EXPECT_EQ(group->isSelected(), step.groupChosen) << "row " << step.row;
        EXPECT_EQ(some.values.back(), step.someItem) << "row " << step.row;
        ASSERT_FALSE(count.values.empty());
        EXPECT_EQ(count.values.back(), static_cast<int64_t>(step.selected.size())) << "row " << step.row;
    }
    // One value per tap and none for the subscription: the tick counts 1, 2, 3, 2, 1 give false,
    // true, true, true, false. The repeated trues show that unchanged results are emitted too.
    EXPECT_EQ(chosen.values, (std::vector<bool>{false, true, true, true, false}));

    // A stale index changes nothing.
    group->input.onSelectCheckBoxIndexPath.onNext(foundation::IndexPath::forItem(7, 0));
    EXPECT_EQ(givenNames(selected.values.back()), (std::vector<std::string>{"m1"}));
}

// The order matters to a listener of allSelected: it is told of the request while the group still
// has its old ticks.
TEST(DuplicateGroupTests, SelectAllIsPassedOnBeforeTheRowsChangeAndATapOnlyOpensTheCard) {
    auto group = MergeContactDublicatesCellViewModel::make("1", members("m", 2));
    Recorder<ContactList> selected(group->output.selectedContacts);
    Recorder<contacts::Contact> opened(group->output.contactSelectedForSystemPreview);
    // Declared before the bag, so the subscription that writes to it by reference is disposed of
    // first when the test ends.
    std::vector<std::pair<bool, size_t>> seen;  // the request and the ticks at that moment
    rx::DisposeBag bag;
    group->output.allSelected
        .subscribe([&](const GroupSelectAll& request) { seen.emplace_back(request.isSelected, selected.values.back().size()); })
        .disposed(bag);

    group->input.onSelectAll.onNext({true, true});
    // At the moment of the request no row was ticked yet, hence the 0; once onNext has returned,
    // both rows are.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, size_t>>{{true, 0}}));
    EXPECT_EQ(selected.values.back().size(), 2u);
    EXPECT_TRUE(group->isSelected());

    group->input.onSelectIndexPath.onNext(foundation::IndexPath::forItem(1, 0));
    ASSERT_EQ(opened.values.size(), 1u);
    EXPECT_EQ(opened.values[0].givenName(), "m1");
    EXPECT_EQ(selected.values.back().size(), 2u) << "a tap on the row keeps the ticks";

    // Deselecting goes through the same input with isSelected false, and the group drops out of
    // the chosen state together with its rows.
    group->input.onSelectAll.onNext({false, false});
    EXPECT_TRUE(selected.values.back().empty());
    EXPECT_FALSE(group->isSelected());
}

TEST(DuplicateGroupTests, RowsOfEachKindAndTheStoredNumber) {
    const ContactList group{person("Ann", "", {"+49 (30) 123-4"}), person("Ann", "", {"555"})};
    // The comparison ignores formatting: "+49 (30) 123-4" reduces to the digits 49301234, which
    // equal the key, so the number is returned as the contact stores it. The second contact has
    // only "555", so the key itself comes back.
    EXPECT_EQ(MergeContactDublicatesCellViewModel::matchingNumber(group[0], "49301234"), "+49 (30) 123-4");
    EXPECT_EQ(MergeContactDublicatesCellViewModel::matchingNumber(group[1], "49301234"), "49301234");

    // The template argument picks the row class, and with it the second line: the same two
    // contacts show the shared address in one group and their own numbers in the other.
    auto byEmail = MergeContactDublicatesCellViewModel::make<EmailDublicatedContactCellViewModel>("ann@x.org", group);
    auto byName = MergeContactDublicatesCellViewModel::make<NameDublicatedContactCellViewModel>("ann", group);
    std::vector<ContactRowSection> email, name;
    rx::DisposeBag bag;
    byEmail->output.dataSource.subscribe([&](const auto& s) { email = s; }).disposed(bag);
    byName->output.dataSource.subscribe([&](const auto& s) { name = s; }).disposed(bag);
    // The sections are read only after the pump, whereas selectedContacts can be read straight
    // after subscribing.
    testing::pump();
    ASSERT_EQ(email.size(), 1u);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(email[0].header, "Duplicate Contact");
    for (const auto& row : email[0].items) EXPECT_EQ(row->contactDetail(), "ann@x.org");
    EXPECT_EQ(name[0].items[0]->contactDetail(), "+49 (30) 123-4");
    EXPECT_EQ(name[0].items[1]->contactDetail(), "555");

    // The merged section folds the group into a single row: the numbers of both contacts are
    // joined, and the row offers no tick because it is a result, not a choice.
    auto merged = byName->makeMergedSection("ann", group);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].header, "Merged Contact");
    ASSERT_EQ(merged[0].items.size(), 1u);
    EXPECT_FALSE(merged[0].items[0]->isSelectionAvailable());
    EXPECT_EQ(merged[0].items[0]->contactDetail(), "+49 (30) 123-4 / 555");
}

// Each test gets a fresh screen over three groups of 2, 4 and 3 members. Members are initialised
// in the order they are declared, so the source has to come before the model and the model before
// its recorders.
class MergeScreenTests : public ::testing::Test {
protected:
    rx::BehaviorSubject<DuplicateGroups> groups{DuplicateGroups{{"a", members("a", 2)}, {"b", members("b", 4)}, {"c", members("c", 3)}}};
    std::shared_ptr<NewMergeContactsViewModel> model = NewMergeContactsViewModel::make({MergeContactType::phone, groups});
    Recorder<NewMergeContactsViewModel::Groups> data{model->output.dataSource};
    Recorder<std::string> title{model->output.mergeButtonTitle};
    Recorder<bool> enabled{model->output.isMergeButttonEnabled}, button{model->output.isSelectionButtonSelected};

    // Indexes the most recently emitted list, so the group number is the position on screen,
    // sorted by size: 0 is "b", 1 is "c" and 2 is "a".
    void tick(size_t group, int64_t row) {
        data.values.back()[group]->input.onSelectCheckBoxIndexPath.onNext(foundation::IndexPath::forItem(row, 0));
    }
};

TEST_F(MergeScreenTests, LargestGroupsFirstAndTheButtonCountsOnlyGroupsWithTwoTicks) {
    ASSERT_EQ(data.values.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& group : data.values.back()) keys.push_back(group->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c", "a"}));
    // With nothing to merge the title has no number but keeps its trailing space.
    EXPECT_EQ(title.values.back(), "See Merge Preview ");
    EXPECT_FALSE(enabled.values.back());
    EXPECT_FALSE(button.values.back());

    struct Step {
        size_t group;
        int64_t row;
        std::string title;
        bool enabled;
    };
    // After the first two steps "b" and "c" hold one tick each, so nothing counts yet. Then b has
    // 2, giving (2); c has 2, giving (4); c has 3, giving (5). The last step unticks b0, leaving b
    // with one, so b drops out entirely and the title says 3, not 4.
    for (const Step& step : {Step{0, 0, "See Merge Preview ", false}, Step{1, 0, "See Merge Preview ", false},
                             Step{0, 1, "See Merge Preview (2)", true}, Step{1, 2, "See Merge Preview (4)", true},
                             Step{1, 1, "See Merge Preview (5)", true}, Step{0, 0, "See Merge Preview (3)", true}}) {
        tick(step.group, step.row);
        EXPECT_EQ(title.values.back(), step.title) << step.group << "/" << step.row;
        EXPECT_EQ(enabled.values.back(), step.enabled) << step.group << "/" << step.row;
    }

    // The preview receives only groups with at least two ticks. Here that is "c" with all three
    // members; b1 is still ticked but is not passed on.
    Recorder<std::pair<std::vector<ContactList>, MergeContactType>> preview(model->output.showMergeContactsPreview);
    model->input.mergePreview.onNext(rx::Unit{});
    ASSERT_EQ(preview.values.size(), 1u);
    ASSERT_EQ(preview.values[0].first.size(), 1u) << "the group with one tick stays out";
    EXPECT_EQ(givenNames(preview.values[0].first[0]), (std::vector<std::string>{"c0", "c1", "c2"}));
    EXPECT_EQ(preview.values[0].second, MergeContactType::phone);
}

TEST_F(MergeScreenTests, SelectAllTicksEveryGroupAndTheButtonFollowsGroupsFallingBelowTwo) {
    // Separates three sources of a selection change: the screen's select-all, a group's own
    // select-all, and a single row. Each has its own stream, and an action must show up only in
    // the one it belongs to.
    Recorder<bool> grand(model->selectAll()), section(model->sectionSelected()), contact(model->someItemSelected());
    model->input.selectAll.onNext(true);
    EXPECT_TRUE(button.values.back());
    // 4 + 3 + 2 members.
    EXPECT_EQ(title.values.back(), "See Merge Preview (9)");
    EXPECT_EQ(grand.values, (std::vector<bool>{true}));
    EXPECT_TRUE(section.values.empty()) << "the screen's select-all is no group header tap";

    tick(1, 0);  // the group of three keeps two
    EXPECT_TRUE(button.values.back());
    tick(2, 0);  // the group of two falls to one
    EXPECT_FALSE(button.values.back());
    // Two values for the two row taps, both false because both removed a tick; the ticks set by
    // select-all did not pass through here.
    EXPECT_EQ(contact.values, (std::vector<bool>{false, false}));

    data.values.back()[0]->input.onSelectAll.onNext({false, true});
    EXPECT_EQ(section.values, (std::vector<bool>{false}));
    // Group "b" is now empty and "a" has a single tick, so only the two left in "c" count.
    EXPECT_EQ(title.values.back(), "See Merge Preview (2)");
}

TEST_F(MergeScreenTests, ChangedGroupsStartAfreshAndAnUnchangedRecomputationKeepsTheTicks) {
    tick(2, 0);
    tick(2, 1);
    // Sends an equal value again. The screen must not rebuild its groups for it, since new group
    // models would lose the ticks.
    groups.onNext(groups.value());
    EXPECT_EQ(data.values.size(), 1u);
    EXPECT_EQ(title.values.back(), "See Merge Preview (2)");

    // Group "a" has the same members as before, yet its ticks are gone: any change of the set of
    // groups builds new models that start unticked.
    groups.onNext(DuplicateGroups{{"a", members("a", 2)}});
    ASSERT_EQ(data.values.size(), 2u);
    EXPECT_EQ(title.values.back(), "See Merge Preview ");
    EXPECT_FALSE(enabled.values.back());
    // The old cards no longer reach the screen.
    data.values[0][0]->input.onSelectAll.onNext({true, true});
    EXPECT_EQ(title.values.back(), "See Merge Preview ");

    Recorder<bool> empty(model->output.showEmptyState);
    groups.onNext({});
    EXPECT_TRUE(empty.values.back());
}

TEST(MergeScreenTypeTests, TextsPerKind) {
    struct Row {
        MergeContactType type;
        std::string title, empty, image;
    };
    for (const Row& row : {Row{MergeContactType::name, "Duplicated Names", "No contacts with duplicated names found",
                               "illustrationEmptyStateDuplicatedNames"},
                           Row{MergeContactType::phone, "Duplicated Numbers", "No contacts with duplicated phone numbers found",
                               "illustrationEmptyStateDuplicates"},
                           Row{MergeContactType::phoneEmail, "Duplicated Emails", "No contacts with duplicated emails found",
                               "illustrationEmptyStateDuplicatedEmails"}}) {
        // A stream with a single empty result is enough here, as the texts depend on the kind
        // alone.
        auto model = NewMergeContactsViewModel::make({row.type, rx::Observable<DuplicateGroups>::just({})});
        EXPECT_EQ(model->viewTitle(), row.title);
        EXPECT_EQ(model->output.emptyTitle, row.empty);
        EXPECT_EQ(model->output.emptyImageName, row.image);
    }
}

TEST(DuplicatesMenuTests, ThreeRowsInOrderWithGroupCountsAndEachKindsStream) {
    rx::BehaviorSubject<DuplicateGroups> names{DuplicateGroups{{"ann", members("a", 5)}, {"bo", members("b", 2)}}};
    rx::BehaviorSubject<DuplicateGroups> phones{DuplicateGroups{}};
    // A PublishSubject has no starting value, unlike the two BehaviorSubjects above, so the menu
    // has to wait for the first e-mail result before it can combine the three.
    rx::PublishSubject<DuplicateGroups> emails;
    DuplicateContactsViewModel model(names, phones, emails);
    Recorder<std::vector<DuplicateContactsOption>> options(model.output.options);
    EXPECT_TRUE(options.values.empty()) << "no rows until every kind has groups";
    emails.onNext(DuplicateGroups{{"x@y", members("e", 2)}});
    ASSERT_EQ(options.values.size(), 1u);
    using Kind = DuplicateContactsOption::Kind;
    const auto& rows = options.values.back();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, Kind::duplicatedNames);
    // Counts groups, not contacts: the two groups hold seven contacts between them.
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[1].kind, Kind::duplicatedNumbers);
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(rows[2].kind, Kind::duplicatedEmails);
    EXPECT_EQ(rows[2].count, 1);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& option : rows) shown.emplace_back(DuplicateContactsOptionRow(option).title(), DuplicateContactsOptionRow(option).imageName());
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Duplicated Names", "icon28PxDuplicatesNames"},
                                                                      {"Duplicated Numbers", "icon28PxDuplicatesNophone"},
                                                                      {"Duplicated Emails", "icon28PxDuplicatesEmail"}}));
    EXPECT_FALSE(DuplicateContactsOptionRow(rows[0]).subtitle());

    names.onNext({});
    EXPECT_EQ(options.values.back()[0].count, 0) << "the counts follow the groups";

    // Subscribing replays nothing here, so the earlier "x@y" result is not recorded and the only
    // value is the next one.
    Recorder<DuplicateGroups> emailGroups(model.groups(Kind::duplicatedEmails));
    emails.onNext(DuplicateGroups{{"z@y", members("z", 3)}});
    ASSERT_EQ(emailGroups.values.size(), 1u);
    EXPECT_EQ(emailGroups.values[0].begin()->first, "z@y");
}

}  // namespace
}  // namespace vevizor
