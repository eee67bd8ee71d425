/*
 * Checks how sections and their rows are told apart when a list is updated, and how a selectable
 * model toggles. A section is known by its identifier, while equality also looks at the items and
 * their order. The differ uses both to turn a changed row into a single item update. The
 * selectable part uses a model that announces its changes, to show which path a toggle takes.
 */
#include <gtest/gtest.h>

#include "Platform/Rx/Differ.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/AnimatableSection.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Selectable.hpp"

namespace {

using namespace vevizor;

// The identity is the id alone, but equality also compares the value. So {"b", 2} and {"b", 5} are
// the same row with changed content.
struct Row {
    std::string id;
    int value = 0;
    const std::string& identity() const { return id; }
    bool operator==(const Row&) const = default;
};

TEST(AnimatableSection, identityAndEqualityFollowIdentifierAndItemOrder) {
    const AnimatableSection<Row> section({{"a", 1}, {"b", 2}}, "2024-05");
    const AnimatableSection<Row> rebuilt(section, {{"c", 3}});
    EXPECT_EQ(rebuilt.identity(), "2024-05");
    EXPECT_EQ(rebuilt.items, (std::vector<Row>{{"c", 3}}));

    EXPECT_EQ(section, (AnimatableSection<Row>({{"a", 1}, {"b", 2}}, "2024-05")));
    EXPECT_FALSE(section == (AnimatableSection<Row>({{"b", 2}, {"a", 1}}, "2024-05")));
    EXPECT_FALSE(section == (AnimatableSection<Row>({{"a", 1}, {"b", 2}}, "2024-06")));

    // The differ matches sections by the identifier: a changed item reloads, nothing else moves.
    const AnimatableSection<Row> changed({{"a", 1}, {"b", 5}}, "2024-05");
    auto changes = rx::differencesForSectionedView(std::vector{section}, std::vector{changed});
    EXPECT_FALSE(changes.reloadData);
    EXPECT_TRUE(changes.deletedSections.empty() && changes.insertedSections.empty());
    ASSERT_EQ(changes.updatedItems.size(), 1u);
    // Row "b" sits at index 1 and is the one whose value went from 2 to 5.
    EXPECT_EQ(changes.updatedItems[0].item, 1u);
}

class Model final : public Selectable {
public:
    bool isSelected() const override { return selected_; }
    void setIsSelected(bool selected) override {
        // Stored before it is announced, so a subscriber that asks isSelected already gets the new
        // value.
        selected_ = selected;
        changes.onNext(selected);
    }
    rx::PublishSubject<bool> changes;

private:
    bool selected_ = false;
};

TEST(Selectable, togglingGoesThroughTheModelsOwnSetter) {
    Model model;
    std::vector<bool> seen;
    auto subscription = model.changes.subscribe([&](const bool& v) { seen.push_back(v); });
    model.toggleSelection();
    EXPECT_TRUE(model.isSelected());
    // The event proves that the toggle went through the setter, because writing the field directly
    // would announce nothing.
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    model.toggleSelection();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
