/*
 * Checks the layout of the panel shown when the app may not read the photo library, on a narrow
 * and a wider screen of the same height. Each pass sets the main screen's size and insets, builds
 * and shows the panel, and compares frames in window coordinates. The picture's size and the
 * block's vertical place depend on the width, while the button keeps its distance from the bottom.
 */
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

TEST(NoPhotoAccessEmptyStateView, theIllustrationBlockMovesUpOnNarrowScreensAndTheButtonStaysAtTheBottom) {
    struct Row {
        double width;
        double side;
        // True when the block is centred on the screen's height; false when it ends 100 points
        // above the bottom safe area.
        bool centred;
    };
    for (const auto& row : {Row{375, 175, false}, Row{390, 200, true}}) {
        testing::VideoFixture f;
        // Set before the panel is made, so the panel sees the right width from the start.
        ui::Screen::main().setBounds({0, 0, row.width, 844});
        ui::Screen::main().setSafeAreaInsets({47, 0, 34, 0});
        auto panel = NoPhotoAccessEmptyStateView::make();
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(panel);
        ui::layout(panel).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
        f.stage.show(screen);
        screen->view()->layoutIfNeeded();

        // Frames are relative to each view's own parent. Converting the bounds to no view gives
        // window coordinates, which can be compared with the screen's numbers.
        const auto window = [&](const std::shared_ptr<ui::View>& v) { return v->convertTo(v->bounds(), nullptr); };
        EXPECT_EQ(panel->previewImageView->frame().size, foundation::CGSize(row.side, row.side)) << row.width;
        const auto block = window(panel->containerView);
        if (row.centred)
            EXPECT_DOUBLE_EQ(block.midY(), 844.0 / 2) << row.width;
        else
            EXPECT_DOUBLE_EQ(block.maxY(), 844.0 - 34 - 100) << row.width;
        EXPECT_DOUBLE_EQ(block.minX(), 50);
        const auto button = window(panel->settingsButton);
        // Above the bottom inset of 34 come a margin of 20 and the button's height of 48, so its
        // top is at 742 on both screens.
        EXPECT_EQ(button, foundation::CGRect(16, 844 - 34 - 20 - 48, row.width - 32, 48)) << row.width;
        EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("No Access to Gallery")));
        EXPECT_EQ(panel->titleLabel->textColor(), ColorAssets::white().color());
        EXPECT_EQ(panel->settingsButton->backgroundColor(), UIColor::themed("buttonBackgroundPrimaryActive"));
        EXPECT_EQ(panel->titlesStackView->arrangedSubviews().size(), 2u);
    }
    // The main screen is shared by the whole process, so later tests would inherit these bounds.
    // The checks in the loop do not stop the test when they fail, so this line is still reached.
    ui::Screen::main().reset();
}

}  // namespace
}  // namespace vevizor
