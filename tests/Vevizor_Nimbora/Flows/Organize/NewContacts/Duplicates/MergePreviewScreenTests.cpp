#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsController.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicatesTestSupport.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using testing::members;
using ui::Interaction;

// The rows' "n Contacts Merged" lines, top to bottom.
std::vector<std::string> rowTitles() {
    std::vector<std::string> titles;
    for (const auto& view : Interaction::findAll(ui::ViewQuery::byType("SystemLabel")))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text().value_or("").find("Merged") != std::string::npos)
            titles.push_back(*label->text());
    return titles;
}

TEST(MergePreviewScreenTests, EachRowsCloseControlTakesOutItsOwnRowAlsoAfterAReload) {
    testing::PromptStage stage;
    auto model = MergeContactsPreviewViewModel::make({members("a", 2), members("b", 3), members("c", 4)}, MergeContactType::phone,
                                                     std::make_shared<ContactsManagerImp>());
    auto controller = std::make_shared<MergeContactsPreviewViewController>(model);
    stage.navigation->push(controller, false);
    stage.advance();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4 Contacts Merged", "3 Contacts Merged", "2 Contacts Merged"}));
    EXPECT_EQ(controller->mergeButton->title().value_or(""), "Merge Contacts (3)");
    EXPECT_EQ(controller->navigationDescriptionHeaderLabel->text().value_or(""), "9 Contacts");

    auto closeSecond = [&] {
        auto controls = Interaction::findAll(ui::ViewQuery::byIdentifier("removePreviewContact"));
        ASSERT_GE(controls.size(), 2u);
        ASSERT_TRUE(Interaction::tap(*controls[1]).ok);
        stage.advance();
    };
    closeSecond();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4 Contacts Merged", "2 Contacts Merged"}));
    closeSecond();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4 Contacts Merged"}));
    EXPECT_EQ(controller->mergeButton->title().value_or(""), "Merge Contacts (1)");
    EXPECT_EQ(controller->navigationDescriptionHeaderLabel->text().value_or(""), "4 Contacts");
}

// Both merge screens, over the ad banner: the count under the bar, the table between it and the
// button's panel (the groups edge to edge, the preview's cards inset), the button 24 points inside
// its panel.
TEST(MergePreviewScreenTests, BothMergeScreensFrameTheTableBetweenTheCountAndTheMergeButton) {
    struct Screen {
        std::string name;
        std::shared_ptr<ViewController> controller;
        ui::Label* count;
        ui::TableView* table;
        ui::View* panel;
        ui::Button* merge;
        foundation::CGFloat inset;
    };
    testing::PromptStage stage;
    auto preview = std::make_shared<MergeContactsPreviewViewController>(
        MergeContactsPreviewViewModel::make({members("a", 2)}, MergeContactType::phone, std::make_shared<ContactsManagerImp>()));
    auto groups = std::make_shared<NewMergeContactsController>(NewMergeContactsViewModel::make(
        {MergeContactType::phone, rx::Observable<DuplicateGroups>::just(DuplicateGroups{{"1", members("a", 2)}})}));
    const std::vector<Screen> screens = {
        {"preview", preview, preview->navigationDescriptionHeaderLabel.get(), preview->tableView.get(),
         preview->mergeButtonContainerView.get(), preview->mergeButton.get(), 16},
        {"groups", groups, groups->navigationDescriptionHeaderLabel.get(), groups->tableView.get(), groups->mergeButtonContainerView.get(),
         groups->mergeButton.get(), 0},
    };
    for (const auto& screen : screens) {
        stage.navigation->push(screen.controller, false);
        stage.advance();
        // The screen's content stands over the ad banner.
        const auto view = screen.controller->containerView->bounds();
        const auto count = screen.count->frame(), table = screen.table->frame(), panel = screen.panel->frame(),
                   merge = screen.merge->frame();
        for (ui::View* part : std::initializer_list<ui::View*>{screen.count, screen.table, screen.panel, screen.merge})
            EXPECT_EQ(part->superview(), screen.controller->containerView) << screen.name;
        EXPECT_DOUBLE_EQ(count.minX(), 16) << screen.name;
        EXPECT_DOUBLE_EQ(table.minX(), screen.inset) << screen.name;
        EXPECT_DOUBLE_EQ(table.maxX(), view.width() - screen.inset) << screen.name;
        EXPECT_DOUBLE_EQ(table.minY(), count.maxY() + 8) << screen.name;
        EXPECT_DOUBLE_EQ(table.maxY(), panel.minY()) << screen.name;
        EXPECT_DOUBLE_EQ(merge.minY(), panel.minY() + 24) << screen.name;
        EXPECT_DOUBLE_EQ(panel.maxY(), view.height()) << screen.name;
        EXPECT_GT(table.height(), 0) << screen.name;
        EXPECT_EQ(screen.controller->backButton->frame().size, (foundation::CGSize{28, 28})) << screen.name;
        EXPECT_TRUE(Interaction::isVisible(*screen.controller->backButton)) << screen.name << "\n" << Interaction::outline();
        stage.navigation->popViewController(false);
        stage.advance();
    }
}

}  // namespace
}  // namespace vevizor
