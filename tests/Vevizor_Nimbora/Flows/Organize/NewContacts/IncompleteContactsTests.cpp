/*
 * Tests the screen that lists contacts with missing details, from showing rows through ticking
 * them to deletion in the address book. The fixture passes a menu model's incomplete contacts into
 * the screen's model; tests push ticks, select-all and delete taps into its inputs and read
 * titles, button states and alerts from its outputs. Deleting takes two steps: a tap raises a
 * question, and the answer goes back through onAlertAction. Tests that change the book or delete
 * contacts call pump() before they check the result.
 */
#include <gtest/gtest.h>

#include <set>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsViewModel.hpp"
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
using Rows = std::vector<IncompleteContactRow>;

// The screen over the live address book, as the flow builds it.
class IncompleteContactsTests : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the manager and the models that work on its
    // book.
    testing::ContactsStage stage;
    testing::AppResources resources;
    std::shared_ptr<ContactsManagerImp> manager;
    std::shared_ptr<NewOrganizeContactsViewModel> menu;
    std::shared_ptr<NewIncompleteContactsViewModel> model;
    // Optional because a Recorder takes its stream when constructed, and this stream exists only
    // once open() has made the menu.
    std::optional<Recorder<std::vector<NewOrganizeContactsViewModel::Section>>> menus;

    // Builds the chain in order of dependence: the manager from the book, the menu from the
    // manager, the screen from the menu's output. It has to run before rows() or tick(), which use
    // the model without a check.
    void open(const std::vector<MutableContact>& book) {
        manager = testing::ContactsStage::managerWith(book);
        menu = NewOrganizeContactsViewModel::make(manager, nullptr);
        menus.emplace(menu->output.options);
        model = NewIncompleteContactsViewModel::make(nullptr, manager, menu->output.incompletedContacts);
    }
    // Joins the items of all sections into one list, so a position here counts across sections.
    // The newest dataSource value is dereferenced unchecked, which relies on the stream sending
    // its current value on subscription.
    Rows rows() const {
        Rows all;
        auto sections = *latest(model->output.dataSource);
        for (const auto& section : sections) all.insert(all.end(), section.items.begin(), section.items.end());
        return all;
    }
    // The recorder lives just for this call, so the result is the last value the stream sends
    // while being subscribed to. A stream that sends nothing at that moment gives nullopt, even if
    // it has sent values before.
    template <class T>
    static std::optional<T> latest(const rx::Observable<T>& stream) {
        Recorder<T> recorder(stream);
        if (recorder.values.empty()) return std::nullopt;
        return recorder.values.back();
    }
    // The row showing `title` over `subtitle`.
    int64_t index(const std::string& title, const std::string& subtitle = "") const {
        // The first match wins, and a row without a subtitle is treated as having "", which is why
        // the argument can be left out for such rows.
        auto all = rows();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->title == title && all[i]->subtitle.value_or("") == subtitle) return static_cast<int64_t>(i);
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with
        // -1.
        ADD_FAILURE() << "no row " << title << " / " << subtitle;
        return -1;
    }
    // Sends the row's position and not the row, so it is looked up afresh on each call. The input
    // toggles: on a ticked row it removes the tick.
    void tick(const std::string& title, const std::string& subtitle = "") { model->input.contactIndexSelection.onNext(index(title, subtitle)); }
    // Reads the book itself, not the screen. The family name is left out, so Dee Lee appears as
    // "Dee", and contacts with equal names merge into one entry, so the size counts contacts only
    // while their names differ.
    std::set<std::string> storedNames() const {
        std::set<std::string> names;
        for (const auto& contact : testing::ContactsStage::stored()) names.insert(contact.givenName() + contact.organizationName());
        return names;
    }
};

TEST_F(IncompleteContactsTests, RowsShowWhatIsMissingAndANewListKeepsTicksWithNewRowsFirst) {
    open({person("", "", {"+49 30 1"}), person("Dee", "Lee", {}, {"d@x.de"}), person("Fay", "", {}, {})});
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& row : rows()) shown.emplace_back(row->title, row->subtitle.value_or("<none>"));
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"No name", "+49 30 1"}, {"Dee Lee", "No phone number"}, {"Fay", "No phone number and email"}}));
    // The missing part is the grey line.
    auto colors = [](const IncompleteContactRow& row) {
        return std::make_pair(*latest(row->output.titleColor), *latest(row->output.subtitleColor));
    };
    EXPECT_EQ(colors(rows()[0]), std::make_pair(UIColor::themed("textTertiary"), UIColor::themed("textPrimary")));
    EXPECT_EQ(colors(rows()[1]), std::make_pair(UIColor::themed("textPrimary"), UIColor::themed("textTertiary")));

    tick("Dee Lee", "No phone number");
    // Taken before the book changes, to be compared with the row found afterwards. Dee Lee starts
    // at index 1 and ends at 2, because Gus enters at 0 and the nameless contact moves to 1.
    auto kept = rows()[index("Dee Lee", "No phone number")];
    // Another app adds one and removes Fay.
    testing::ContactsStage::add({person("Gus", "", {}, {})});
    for (const auto& contact : testing::ContactsStage::stored())
        if (contact.givenName() == "Fay") {
            SaveRequest remove;
            remove.deleteContact(MutableContact(contact));
            AddressBook::current()->save(remove);
        }
    pump();
    auto after = rows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0]->title, "Gus") << "the new entry comes first";
    EXPECT_EQ(after[2], kept) << "a kept row is the same row, ticked";
    EXPECT_TRUE(kept->isSelected);
    EXPECT_TRUE(*latest(kept->output.isSelected));
}

TEST_F(IncompleteContactsTests, TicksAndSelectAllDriveTheButtons) {
    open({person("A"), person("B"), person("C"), person("D"), person("E")});
    Recorder<std::string> titles(model->output.deleteButtonTitle);
    Recorder<bool> enabled(model->output.isDeleteButttonEnabled), allSelected(model->output.isSelectionButtonSelected);
    Recorder<Alert> alerts(model->alertObservable());
    model->input.delete_.onNext(rx::Unit{});
    EXPECT_TRUE(alerts.values.empty()) << "no selection yet: no question";
    // The whole history is compared, not just the last value, so the delete tap with nothing
    // ticked must not have sent another title.
    EXPECT_EQ(titles.values, (std::vector<std::string>{"Delete"}));
    EXPECT_FALSE(enabled.values.back());

    tick("A", "No phone number and email");
    tick("B", "No phone number and email");
    EXPECT_EQ(titles.values.back(), "Delete (2)");
    EXPECT_TRUE(enabled.values.back());
    EXPECT_FALSE(allSelected.values.back());
    for (const auto* name : {"C", "D", "E"}) tick(name, "No phone number and email");
    EXPECT_TRUE(allSelected.values.back()) << "the last row ticked by hand";

    // The value sent is the wanted state, not a toggle: false clears all five ticks, true sets all
    // five.
    model->input.selectAll.onNext(false);
    EXPECT_EQ(titles.values.back(), "Delete");
    EXPECT_FALSE(enabled.values.back());
    model->input.selectAll.onNext(true);
    // All five rows are ticked here, so this takes C out and leaves 4.
    tick("C", "No phone number and email");
    EXPECT_FALSE(allSelected.values.back());
    EXPECT_EQ(titles.values.back(), "Delete (4)");
    model->input.contactIndexSelection.onNext(99);  // no such row
    EXPECT_EQ(titles.values.back(), "Delete (4)");
}

TEST_F(IncompleteContactsTests, DeletingAsksFirstAndRemovesExactlyTheTickedContacts) {
    open({person("A"), person("B"), person("C"), person("D")});
    Recorder<Alert> alerts(model->alertObservable());
    Recorder<rx::Unit> completed(model->output.deleteCompleted);
    // Skipping C shows that the ticked rows are what goes; deleting the first three rows would
    // remove C and leave D.
    for (const auto* name : {"A", "B", "D"}) tick(name, "No phone number and email");
    model->input.delete_.onNext(rx::Unit{});
    ASSERT_EQ(alerts.values.size(), 1u);
    const auto& question = alerts.values[0];
    EXPECT_EQ(question.type, AlertType::bottom);
    EXPECT_EQ(question.title->string(), "Delete selected contacts?");
    ASSERT_EQ(question.actions.size(), 2u);
    EXPECT_EQ(question.actions[0].actionCase(), Action::Case::deleteCount);
    EXPECT_EQ(question.actions[0].count(), 3);
    EXPECT_EQ(question.actions[1].actionCase(), Action::Case::cancel);

    model->onAlertAction().onNext(Action::cancel());
    // Pumped although nothing should happen, so that a deletion started by the cancel would show
    // up in the next check.
    pump();
    EXPECT_EQ(storedNames().size(), 4u);
    // Answered without a second delete tap, so the ticks must have survived the cancel.
    model->onAlertAction().onNext(Action::deleteCount(3));
    pump();
    EXPECT_EQ(storedNames(), (std::set<std::string>{"C"}));
    // Exactly one value, so the cancelled question must not have reported a completion.
    EXPECT_EQ(completed.values.size(), 1u);
    EXPECT_EQ(rows().size(), 1u) << "the list follows the changed book";
    EXPECT_FALSE(*latest(model->output.isDeleteButttonEnabled));
    EXPECT_FALSE(*latest(model->output.isSelectionButtonSelected));
}

TEST_F(IncompleteContactsTests, AContactListedTwiceIsCountedAndDeletedOnce) {
    // No name and no phone: a "No name" row and a "No phone number" row.
    auto nameless = person("", "", {}, {"n@x.de"});
    nameless.setOrganizationName("");
    open({nameless, person("Dee")});
    // Two contacts give 3 rows: two for the nameless one, which lacks both a name and a phone, and
    // one for Dee. The menu counts rows and says 3, while the delete title and the question count
    // contacts and say 2.
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(menus->values.back()[0].items[1].count(), 3) << "the menu counts entries";
    Recorder<std::string> titles(model->output.deleteButtonTitle);
    Recorder<Alert> alerts(model->alertObservable());
    model->input.selectAll.onNext(true);
    EXPECT_EQ(titles.values.back(), "Delete (2)");
    model->input.delete_.onNext(rx::Unit{});
    ASSERT_EQ(alerts.values.size(), 1u);
    EXPECT_EQ(alerts.values[0].actions[0].count(), 2);
    // Emptied after open() has filled the book, so the single entry expected below can come only
    // from the deletion.
    ContactStore::clearSaveLog();
    model->onAlertAction().onNext(Action::deleteCount(2));
    pump();
    auto log = ContactStore::saveLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].succeeded);
    EXPECT_EQ(log[0].operations.size(), 2u) << "each contact once in the one request";
    EXPECT_TRUE(storedNames().empty());
}

TEST_F(IncompleteContactsTests, ARefusedDeletionIsAnErrorAndTheNextOneWorks) {
    open({person("A"), person("B")});
    Recorder<Alert> alerts(model->alertObservable());
    Recorder<rx::Unit> completed(model->output.deleteCompleted);
    model->input.selectAll.onNext(true);
    // Armed after open(), so the one failure meets the deletion's save and the retry below goes
    // through.
    ContactStore::Faults::failSaves(1);
    // The answer is sent without a delete tap, so no question is raised and the one alert recorded
    // is the error sheet.
    model->onAlertAction().onNext(Action::deleteCount(2));
    pump();
    ASSERT_EQ(alerts.values.size(), 1u);
    ASSERT_EQ(alerts.values[0].actions.size(), 1u);
    EXPECT_EQ(alerts.values[0].actions[0].actionCase(), Action::Case::ok) << "the error sheet";
    EXPECT_TRUE(completed.values.empty()) << "a refusal is no success";
    EXPECT_EQ(storedNames().size(), 2u);
    EXPECT_EQ(*latest(model->output.deleteButtonTitle), "Delete (2)") << "the ticks stay";

    // An error that travelled down the stream would end it in rx, so a second answer that works
    // shows the failure was handled inside the pipeline.
    model->onAlertAction().onNext(Action::deleteCount(2));
    pump();
    EXPECT_EQ(completed.values.size(), 1u);
    EXPECT_TRUE(storedNames().empty());
}

// Another app gives a ticked contact a phone number: it leaves the list, and with it the selection,
// whether that happens before "Delete (N)" is tapped or while its question is up.
class IncompleteContactLeavingTests : public IncompleteContactsTests, public ::testing::WithParamInterface<bool> {
protected:
    // Saves a changed copy straight to the address book, past the screen's model, as an outside
    // edit would be. It does not pump, so the caller must do so before reading the list.
    static void givePhone(const std::string& given) {
        for (const auto& contact : testing::ContactsStage::stored())
            if (contact.givenName() == given) {
                MutableContact changed(contact);
                changed.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {"+49 30 2"})});
                SaveRequest request;
                request.updateContact(changed);
                AddressBook::current()->save(request);
            }
    }
};

TEST_P(IncompleteContactLeavingTests, ATickedContactThatLeavesTheListIsNotDeleted) {
    // True raises the question while Dee is still ticked and listed; false waits with the tap
    // until Dee has gone.
    const bool whileAsked = GetParam();
    open({person("A"), person("Dee", "Lee", {}, {"d@x.de"}), person("C")});
    Recorder<Alert> alerts(model->alertObservable());
    tick("A", "No phone number and email");
    tick("Dee Lee", "No phone number");
    if (whileAsked) model->input.delete_.onNext(rx::Unit{});
    givePhone("Dee");
    pump();
    ASSERT_EQ(rows().size(), 2u) << "Dee has left the list";
    if (!whileAsked) {
        EXPECT_EQ(*latest(model->output.deleteButtonTitle), "Delete (1)");
        model->input.delete_.onNext(rx::Unit{});
    }
    // One alert in both runs: when the question is already up, Dee's leaving must not raise
    // another.
    ASSERT_EQ(alerts.values.size(), 1u);
    // The count comes from the question itself. In the WhileAsked run it was raised with two
    // contacts ticked, yet only A is still selected when the answer arrives, so a count larger
    // than the selection must not bring Dee back into the deletion.
    model->onAlertAction().onNext(Action::deleteCount(alerts.values[0].actions[0].count()));
    pump();
    EXPECT_EQ(storedNames(), (std::set<std::string>{"C", "Dee"}));
}

// The names replace the default 0 and 1, so a failure tells which order of events broke.
INSTANTIATE_TEST_SUITE_P(When, IncompleteContactLeavingTests, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WhileAsked" : "BeforeTheTap"; });

}  // namespace
}  // namespace vevizor
