/*
 * Shows the sorting sheet for a category of assets and checks which order is ticked, what a tap
 * stores and what Apply sends. The ticked row comes from the stored order or, with nothing stored,
 * from the category's default. Tapping a row writes to storage at once, while the subject sends
 * when Apply is tapped. The fixture collects what was sent so that the two steps can be told
 * apart.
 */
#include "Vevizor_Nimbora/Views/Sheets/AssetsSortingView.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

struct AssetsSortingViewTest : ::testing::Test {
    testing::VideoFixture f;
    std::vector<AssetsSortType> applied;
    // Declared last and so destroyed first: the subscription ends before the list it writes to.
    rx::DisposeBag bag;

    std::shared_ptr<AssetsSortingView> show(DeletedAssetsType category) {
        auto sheet = AssetsSortingView::make(category, DefaultStorage::shared());
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(sheet);
        ui::layout(sheet).make([](ui::ConstraintMaker& make) { (make.left + make.right + make.bottom).equalToSuperview(); });
        f.stage.show(screen);
        // Subscribed before the sheet is handed back, so no tap made by a test can be missed.
        sheet->applySortSubject.subscribe([this](const AssetsSortType& order) { applied.push_back(order); }).disposed(bag);
        return sheet;
    }
    // Each row's title, with "*" on the ticked ones.
    static std::vector<std::string> rows(const AssetsSortingView& sheet) {
        std::vector<std::string> out;
        for (const auto& view : sheet.buttonsStackView->arrangedSubviews()) {
            auto row = std::dynamic_pointer_cast<RightSelectionButton>(view);
            // An unexpected kind of view gives a list that matches no expected rows, so the test
            // fails with a readable text and not on a null row.
            if (!row) return {"not a selection row"};
            out.push_back(row->outlineText() + (row->checkBoxImageView->image() == row->selectedImage ? "*" : ""));
        }
        return out;
    }
};

TEST_F(AssetsSortingViewTest, theStoredOrderIsTickedAndApplyWithoutATapSendsIt) {
    auto videos = show(DeletedAssetsType::videos);
    EXPECT_EQ(rows(*videos), (std::vector<std::string>{"Largest*", "Newest", "Oldest"}));
    ASSERT_TRUE(ui::Interaction::tapText("Apply"));
    EXPECT_EQ(applied, std::vector<AssetsSortType>{AssetsSortType::largest});
}

TEST_F(AssetsSortingViewTest, aRowTapMovesTheTickAndStoresTheOrderBeforeApply) {
    auto photos = show(DeletedAssetsType::similar);
    EXPECT_EQ(rows(*photos), (std::vector<std::string>{"Newest*", "Oldest"}));
    ASSERT_TRUE(ui::Interaction::tapText("Oldest"));
    EXPECT_EQ(rows(*photos), (std::vector<std::string>{"Newest", "Oldest*"}));
    EXPECT_EQ(foundation::UserDefaults::standard()->stringForKey("similarPhotosSortingType"), "oldest");
    EXPECT_TRUE(applied.empty()) << "only Apply sends";
    // The first sheet goes before another is made, so the tick on the new one has to come from
    // storage.
    photos->removeFromSuperview();

    auto again = show(DeletedAssetsType::similar);
    EXPECT_EQ(rows(*again), (std::vector<std::string>{"Newest", "Oldest*"}));
}

}  // namespace
}  // namespace vevizor
