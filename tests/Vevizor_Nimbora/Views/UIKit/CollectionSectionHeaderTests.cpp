/*
 * Checks the two collection section headers: the select-all button that reports its state through
 * a callback, and the inset of the plain title. The first test needs a stage, because it taps the
 * button by its text, while the second only lays the header out.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CollectionSectionHeader.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;

struct CollectionSectionHeaderTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
};

TEST_F(CollectionSectionHeaderTest, selectAllReportsEachNewStateToTheOwner) {
    auto header = CollectionDuplicateContactsSectionHeader::make(foundation::CGRect(0, 0, 375, 44));
    std::vector<bool> states;
    // The callback receives the state after the tap, so two taps from the unselected start give
    // true, then false.
    header->didSelectButton = [&](bool selected) { states.push_back(selected); };
    header->titleLabel->setText("John Appleseed");
    auto screen = std::make_shared<ui::ViewController>();
    screen->view()->addSubview(header);
    stage.show(screen);
    ASSERT_TRUE(ui::Interaction::tapText("Select All"));
    ASSERT_TRUE(ui::Interaction::tapText("Select All"));
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(header->selectAllButton->isSelected());
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("John Appleseed")));
}

TEST_F(CollectionSectionHeaderTest, aPlainHeaderInsetsItsTitleSixteenPoints) {
    auto header = CollectionSectionHeader::make(foundation::CGRect(0, 0, 375, 40));
    header->titleLabel->setText("Duplicates");
    header->layoutIfNeeded();
    // The inset applies on both sides: 375 - 2 * 16 = 343 points are left for the title.
    EXPECT_EQ(header->titleLabel->frame(), foundation::CGRect(16, 0, 343, 40));
}

}  // namespace
