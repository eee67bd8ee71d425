/*
 * Shows the delete confirmation sheet on a screen, taps its two buttons and checks that each one
 * sends on its own subject. The sheet's labels, colours and margins are then read from the
 * laid-out views. It is pinned at the left, right and bottom with no top or height, so its height
 * has to come from its content.
 */
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

TEST(DeleteAssetsConfirmationView, eachButtonReportsOnlyItsOwnTapAndTheTextsWrapCentred) {
    testing::VideoFixture f;
    auto sheet = DeleteAssetsConfirmationView::make();
    auto screen = std::make_shared<ui::ViewController>();
    screen->view()->addSubview(sheet);
    ui::layout(sheet).make([](ui::ConstraintMaker& make) { (make.left + make.right + make.bottom).equalToSuperview(); });
    f.stage.show(screen);
    int confirmed = 0, cancelled = 0;
    rx::DisposeBag bag;
    sheet->deleteConfirmedSubject.subscribe([&](const rx::Unit&) { ++confirmed; }).disposed(bag);
    sheet->cancelTapSubject.subscribe([&](const rx::Unit&) { ++cancelled; }).disposed(bag);

    ASSERT_TRUE(ui::Interaction::tapText("Delete"));
    // Both counters are checked after each tap, so a button that also fired the other subject
    // would show up here.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    ASSERT_TRUE(ui::Interaction::tapText("Cancel"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 1);

    for (const auto& label : {sheet->titleLabel, sheet->messageLabel}) {
        // Zero means no limit on the number of lines, which is what lets a long text wrap.
        EXPECT_EQ(label->numberOfLines(), 0);
        EXPECT_EQ(label->textAlignment, ui::TextAlignment::center);
        EXPECT_EQ(label->textColor(), UIColor::themed("textPrimary"));
    }
    EXPECT_EQ(sheet->deleteButton->frame().size.height, 48);
    EXPECT_EQ(sheet->cancelButton->frame().size.height, 48);
    EXPECT_EQ(sheet->deleteButton->backgroundColor(), UIColor::themed("buttonBackgroundDestructive"));
    EXPECT_EQ(sheet->cancelButton->backgroundColor(), UIColor::themed("buttonBackgroundSecondary"));
    // Inside the margins: 16 on the sides, 16 under the last button above the home indicator.
    const auto stack = sheet->cancelButton->superview();
    EXPECT_DOUBLE_EQ(sheet->cancelButton->frame().minX(), 16);
    // Frames are given in the superview's coordinates, so the gap is measured from the bottom of
    // the stack that holds the button. It grows with the safe area: an inset of 34 would make it
    // 50.
    EXPECT_DOUBLE_EQ(stack->bounds().height() - sheet->cancelButton->frame().maxY(), 16 + stack->safeAreaInsets().bottom);
    EXPECT_DOUBLE_EQ(sheet->titleLabel->frame().minY(), 24);
}

}  // namespace
}  // namespace vevizor
