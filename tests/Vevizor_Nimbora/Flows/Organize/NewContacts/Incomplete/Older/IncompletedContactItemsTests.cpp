/*
 * Checks the view models for contacts that lack a name, a number, or both a number and an email
 * address, together with the collection cell that displays them. One test builds each kind from a
 * contact through a factory, reads its texts through the presentable interface and then compares
 * them with what a configured cell shows. The other moves one cell between two items and changes
 * their ticks, to see which item the box follows. Cells are set up before they are configured, and
 * pass through prepareForReuse before they get another item.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/Older/IncompletedContactCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/Older/IncompletedContactViewModel.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"

namespace vevizor {
namespace {

using testing::person;
using Item = std::shared_ptr<IncompletedContactViewModel>;

// Returns a factory instead of an object, so one column of the case table can hold different view
// model classes and each item is built inside the loop from its own case.
template <class Kind>
std::function<Item(const contacts::Contact&)> kind() {
    return [](const contacts::Contact& contact) { return std::make_shared<Kind>(contact); };
}

class IncompletedContactItemsTests : public ::testing::Test {
protected:
    // Constructed before the test body and destroyed after it, so it outlives the cells and items
    // created there.
    testing::AppResources resources;

    static std::shared_ptr<IncompletedContactCollectionCell> makeCell() {
        auto cell = std::make_shared<IncompletedContactCollectionCell>();
        cell->setupView();
        return cell;
    }
    static const ui::Color& dusk() { return ColorAssets::dusk().color(); }
    static const ui::Color& grey() { return ColorAssets::lightBlueGrey().color(); }
};

TEST_F(IncompletedContactItemsTests, EachKindShowsItsTextsAndColoursTheLineOfWhatItLacks) {
    struct Case {
        const char* what;
        std::function<Item(const contacts::Contact&)> make;
        contacts::MutableContact contact;
        IncompletedType type;
        std::string title;
        // Empty when the model offers no second line; the cell's label is then expected to read as
        // empty text.
        std::optional<std::string> subtitle;
        // True puts the title in dusk and the detail line in grey, false swaps them. It is true
        // for the two cases without a name.
        bool nameInDusk;
    };
    // Of several numbers or addresses only the first is expected, and " Fay " with "Orr" must come
    // out as "Fay Orr", without the padding.
    const std::vector<Case> cases = {
        {"no name, first of two numbers", kind<IncompletedNameContactViewModel>(), person("", "", {"+49 30 1", "+49 30 2"}),
         IncompletedType::name, "No name", "+49 30 1", true},
        {"no name, no number", kind<IncompletedNameContactViewModel>(), person("", "", {}, {"a@x.de"}), IncompletedType::name,
         "No name", std::nullopt, true},
        {"no number, first of two addresses", kind<IncompletedNumberContactViewModel>(), person("Dee", "Lee", {}, {"d@x.de", "e@x.de"}),
         IncompletedType::number, "Dee Lee", "d@x.de", false},
        {"no number, no address", kind<IncompletedNumberContactViewModel>(), person("Fay"), IncompletedType::number, "Fay",
         "No phone number", false},
        {"no number and no address", kind<IncompletedNumberEmailContactViewModel>(), person(" Fay ", "Orr"),
         IncompletedType::emailNumber, "Fay Orr", "No phone number and email", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto item = c.make(c.contact);
        // Read through the protocols the host holds, so each kind's override must be the one read.
        const IncompletedContactCellPresentable& shown = *item;
        EXPECT_EQ(shown.type(), c.type);
        EXPECT_EQ(shown.title(), c.title);
        EXPECT_EQ(shown.subtitle(), c.subtitle);
        EXPECT_EQ(shown.contact(), c.contact);

        auto cell = makeCell();
        cell->configure(shown);
        EXPECT_EQ(cell->title->text().value_or(""), c.title);
        // Falling back to "" on both sides treats a label without text and one with empty text
        // alike.
        EXPECT_EQ(cell->detailLabel->text().value_or(""), c.subtitle.value_or(""));
        EXPECT_EQ(cell->title->textColor(), c.nameInDusk ? dusk() : grey());
        EXPECT_EQ(cell->detailLabel->textColor(), c.nameInDusk ? grey() : dusk());
    }
}

TEST_F(IncompletedContactItemsTests, TheBoxFollowsTheShownItemOnlyUntilReuse) {
    IncompletedNameContactViewModel first(person("", "", {"+49 30 1"}));
    IncompletedNumberContactViewModel second(person("Dee", "Lee"));
    // Ticked before the cell ever sees it, so configure has to read the current state and not just
    // wait for the next change.
    second.setIsSelected(true);
    // The tick is stored before it is sent, so a listener reading it back sees the new value.
    std::vector<bool> readBack;
    // Declared after first and readBack, so it is destroyed before them and ends the subscription
    // while the objects captured by reference still exist.
    rx::DisposeBag bag;
    first.selection().subscribe([&first, &readBack](const bool&) { readBack.push_back(first.isSelected()); }).disposed(bag);

    auto cell = makeCell();
    cell->configure(first);
    EXPECT_FALSE(cell->checkBox->isChecked);
    first.setIsSelected(true);
    EXPECT_TRUE(cell->checkBox->isChecked);
    EXPECT_EQ(cell->checkBox->accessibilityValue, "selected");
    first.toggleSelection();
    EXPECT_FALSE(cell->checkBox->isChecked);
    // One entry for the set and one for the toggle; the subscription itself must add none.
    EXPECT_EQ(readBack, (std::vector<bool>{true, false}));

    // Reused for an item of the other kind: its tick shows, the former item no longer reaches the
    // box, and the name line loses the former item's "dusk".
    cell->prepareForReuse();
    cell->configure(second);
    EXPECT_TRUE(cell->checkBox->isChecked);
    // The box shows second's true at this point, so a false from first that still reached it would
    // be visible.
    first.setIsSelected(false);
    EXPECT_TRUE(cell->checkBox->isChecked);
    second.setIsSelected(false);
    EXPECT_FALSE(cell->checkBox->isChecked);
    EXPECT_EQ(cell->title->textColor(), grey());
    EXPECT_EQ(cell->detailLabel->textColor(), dusk());
    // The box only shows the tick; taps belong to the host.
    EXPECT_FALSE(cell->checkBox->isUserInteractionEnabled());
}

}  // namespace
}  // namespace vevizor
