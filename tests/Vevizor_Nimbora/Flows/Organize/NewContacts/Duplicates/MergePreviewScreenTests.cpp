#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewController.hpp"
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

}  // namespace
}  // namespace vevizor
