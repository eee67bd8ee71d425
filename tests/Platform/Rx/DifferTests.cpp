/*
 * Checks the differ that turns an old and a new list of sections into a changeset for a sectioned
 * view. The first test runs a table of cases through one loop and compares whole changesets, with
 * the log captured so that the duplicate warning is checked too. The second gives the differ rows
 * that record their own comparisons in a shared vector, which shows which pairs were compared, in
 * what order and how often. Both rely on matching by identity first and comparing with equality
 * afterwards.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Rx/Differ.hpp"

namespace {

using rx::Changeset;
using rx::ItemPath;

// Identity is the id alone, while equality covers the value as well. So {"b", 1} and {"b", 2} are
// the same item with changed content, which gives an update and not a delete plus an insert.
struct Item {
    std::string id;
    int value = 0;
    std::string identity() const { return id; }
    bool operator==(const Item&) const = default;
};
using Section = rx::AnimatableSectionModel<std::string, Item>;
using Sections = std::vector<Section>;

Section section(std::string id, std::vector<Item> items) { return Section(std::move(id), std::move(items)); }

struct DiffCase {
    const char* name;
    Sections initial, final;
    Changeset expected;
};

TEST(DifferTests, SectionsAndItemsByIdentityThenEquality) {
    Item a{"a", 1}, b{"b", 1}, c{"c", 1}, d{"d", 1};
    Item b2{"b", 2};
    // Paths are {section, item}. Deletions count in the initial data and insertions in the final
    // data: going from a, b, c to c, a, b deletes c at {0, 2} and inserts it at {0, 0}, while a
    // and b keep their relative order and are not listed.
    const std::vector<DiffCase> cases = {
        {"nothing changed", {section("s", {a, b})}, {section("s", {a, b})}, {}},
        {"item inserted", {section("s", {a, c})}, {section("s", {a, b, c})}, {.insertedItems = {{0, 1}}}},
        {"item deleted", {section("s", {a, b, c})}, {section("s", {a, c})}, {.deletedItems = {{0, 1}}}},
        {"item changed: reloaded at its initial place", {section("s", {a, b})}, {section("s", {a, b2})},
         {.updatedItems = {{0, 1}}}},
        {"item moved: deleted and inserted", {section("s", {a, b, c})}, {section("s", {c, a, b})},
         {.deletedItems = {{0, 2}}, .insertedItems = {{0, 0}}}},
        {"item moved to another section", {section("s", {a, b}), section("t", {c})},
         {section("s", {a}), section("t", {c, b})}, {.deletedItems = {{0, 1}}, .insertedItems = {{1, 1}}}},
        {"section inserted and deleted", {section("s", {a}), section("t", {b})},
         {section("t", {b}), section("u", {d})}, {.deletedSections = {0}, .insertedSections = {1}}},
        {"sections swapped", {section("s", {a}), section("t", {b})}, {section("t", {b}), section("s", {a})},
         {.deletedSections = {0}, .insertedSections = {1}}},
        {"duplicate items in a section", {section("s", {a})}, {section("s", {a, a})}, {.reloadData = true}},
        {"duplicate sections", {section("s", {a}), section("s", {b})}, {section("s", {a})}, {.reloadData = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::LogCapture log;
        EXPECT_EQ(rx::differencesForSectionedView(c.initial, c.final), c.expected);
        // The flag doubles as the expectation for the log: the warning must appear exactly in the
        // cases that fall back to a full reload.
        EXPECT_EQ(log.contains("Duplicate identity"), c.expected.reloadData);
    }
}

// A row whose equality has a side effect, as some list rows have: while `needUpdate` is set it
// compares as changed, and each comparison clears the flag of its left operand.
struct Row {
    std::string id;
    mutable bool needUpdate = false;
    // Shared by the rows of one test, so the entries form a single history in call order.
    std::shared_ptr<std::vector<std::string>> comparisons;
    std::string identity() const { return id; }
    bool operator==(const Row& other) const {
        // Logged before the flag is cleared, so a star marks an operand that was still flagged
        // when compared.
        comparisons->push_back(id + (needUpdate ? "*" : "") + " == " + other.id + (other.needUpdate ? "*" : ""));
        // The result has to be taken before the next line clears the flag, or a flagged left row
        // would compare as unchanged.
        bool equal = id == other.id && !needUpdate && !other.needUpdate;
        needUpdate = false;
        return equal;
    }
};

TEST(DifferTests, EachMatchedPairIsComparedOnceWithTheFinalItemOnTheLeft) {
    auto comparisons = std::make_shared<std::vector<std::string>>();
    auto row = [&](std::string id, bool flagged) {
        return std::make_shared<Row>(Row{std::move(id), flagged, comparisons});
    };
    using RowSection = rx::AnimatableSectionModel<std::string, std::shared_ptr<Row>>;
    auto header = row("header", false);
    auto freshHeader = row("header", true);  // rebuilt for the new data
    auto tile = row("tile", false);
    auto moved = row("moved", false);
    std::vector<RowSection> initial = {RowSection("group", {header, moved, tile})};
    // The last two rows swap places, so the order of the recorded comparisons tells which list the
    // differ walks: it follows this one.
    std::vector<RowSection> final = {RowSection("group", {freshHeader, tile, moved})};

    auto changes = rx::differencesForSectionedView(initial, final);
    EXPECT_EQ(*comparisons, (std::vector<std::string>{"header* == header", "tile == tile", "moved == moved"}));
    EXPECT_EQ(changes.updatedItems, (std::vector<ItemPath>{{0, 0}}));
    EXPECT_FALSE(freshHeader->needUpdate);

    // Diffing the same data again reloads nothing: the flag was cleared by the one comparison.
    comparisons->clear();
    // The same row objects stand on both sides, so each row is compared with itself.
    auto again = rx::differencesForSectionedView(final, final);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(comparisons->size(), 3u);
}

}  // namespace
