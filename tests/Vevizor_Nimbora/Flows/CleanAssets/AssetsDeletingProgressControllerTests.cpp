/*
 * Checks the deletion progress screen as a user meets it: its layout, the progress bar, and the
 * sheet that asks whether to stop. The fixture feeds a real view model two hand-driven subjects
 * for failure and success, shows the controller on a stage with a controlled clock, and records
 * what the model's close output emits. Tests move time through the stage, so bar values and sheet
 * transitions are read at chosen moments. Taps go through Interaction, and the stage has to
 * advance after a tap before the result is looked up.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressController.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

using ui::Interaction;
using Close = AssetsDeletingProgressViewModel::Close;

class AssetsDeletingProgressControllerTests : public ::testing::Test {
protected:
    testing::VideoFixture f;
    rx::PublishSubject<rx::Unit> failed;
    rx::PublishSubject<rx::Unit> finished;
    // Members initialise in declaration order, so the subjects exist before make receives them and
    // the model exists before the screen is built on it. The 100 is the asset count, which sets
    // how many timer ticks the bar gets.
    std::shared_ptr<AssetsDeletingProgressViewModel> model = AssetsDeletingProgressViewModel::make(100, failed, finished);
    std::shared_ptr<AssetsDeletingProgressController> screen = std::make_shared<AssetsDeletingProgressController>(model);
    std::vector<Close> closes;
    rx::DisposeBag bag;

    void SetUp() override {
        // Subscribed before the screen is shown, so a close value emitted during showing would be
        // recorded too.
        model->output.close.subscribe([this](Close close) { closes.push_back(close); }).disposed(bag);
        f.stage.show(screen);
    }
    // The presenter is shared by the whole process, so anything it still holds when a test stops
    // early would carry over into the next one.
    void TearDown() override { ui::MessagePresenter::shared().reset(); }
    static std::shared_ptr<AssetsDeletingProgressController::TerminateDeletingView> sheet() {
        // The loop returns on its first pass and so yields the first match; with no match the body
        // does not run and the caller gets null. The static cast is unchecked and relies on the
        // type name in the query.
        for (const auto& view : Interaction::findAll(ui::ViewQuery::byType("TerminateDeletingView")))
            return std::static_pointer_cast<AssetsDeletingProgressController::TerminateDeletingView>(view);
        return nullptr;
    }
};

TEST_F(AssetsDeletingProgressControllerTests, ScreenLayoutImageAndColours) {
    const auto bounds = screen->view()->bounds();
    EXPECT_EQ(screen->view()->backgroundColor(), UIColor::themed("backgroundBottomSheet"));
    // The base's back button, 28 points square in the top leading corner.
    EXPECT_EQ(screen->backButton->superview(), screen->view());
    EXPECT_EQ(screen->backButton->frame(), foundation::CGRect(16, 16, 28, 28));
    EXPECT_EQ(screen->backButton->accessibilityLabel, "Back");

    ASSERT_TRUE(screen->trashImageView->image());
    EXPECT_EQ(screen->trashImageView->image()->assetName(), UIImage::themed("illustrationBin")->assetName());
    EXPECT_EQ(screen->trashImageView->contentMode, ui::ContentMode::scaleAspectFit);

    // Image, bar and title stacked 16 apart, 32 inside the sides, the stack centred on the view.
    const auto stack = screen->progressBar->superview();
    // All three views must share one parent, as the gaps below subtract their frames directly and
    // a frame is relative to its parent. The fatal assertion keeps those sums from running on
    // unrelated coordinates.
    ASSERT_EQ(stack, screen->titleLabel->superview());
    ASSERT_EQ(stack, screen->trashImageView->superview());
    EXPECT_DOUBLE_EQ(stack->frame().minX(), 32);
    EXPECT_DOUBLE_EQ(bounds.width() - stack->frame().maxX(), 32);
    EXPECT_DOUBLE_EQ(stack->frame().midY(), bounds.midY());
    EXPECT_DOUBLE_EQ(screen->progressBar->frame().minY() - screen->trashImageView->frame().maxY(), 16);
    EXPECT_DOUBLE_EQ(screen->titleLabel->frame().minY() - screen->progressBar->frame().maxY(), 16);
    EXPECT_DOUBLE_EQ(screen->progressBar->frame().height(), 8);

    // The caption at the foot of the safe area.
    const auto safe = screen->view()->safeAreaInsets();
    // Measured from the safe area, not from the view's edge: view height less the bottom inset
    // less the caption's lower edge must leave 16.
    EXPECT_DOUBLE_EQ(bounds.height() - safe.bottom - screen->captionLabel->frame().maxY(), 16);
    EXPECT_DOUBLE_EQ(screen->captionLabel->frame().minX(), 16 + safe.left);

    for (const auto& label : {screen->titleLabel, screen->captionLabel}) {
        EXPECT_EQ(label->font(), ui::Font::systemFont(16, ui::FontWeight::regular));
        EXPECT_EQ(label->textColor(), UIColor::themed("textPrimary"));
        EXPECT_EQ(label->numberOfLines(), 0);
        EXPECT_EQ(label->textAlignment, ui::TextAlignment::center);
    }
    EXPECT_EQ(screen->titleLabel->text(), L10n::AssetsDeleting::cleaningUp());
    EXPECT_EQ(screen->captionLabel->text(), L10n::AssetsDeleting::recentlyDeletedAlbum());
    EXPECT_EQ(screen->progressBar->progressGradientLayer->colors,
              (std::vector<ui::Color>{UIColor::themed("backgroundToggleOn"), UIColor::themed("buttonGradient1Onboarding")}));
}

TEST_F(AssetsDeletingProgressControllerTests, BarFollowsTheTimerAndTheEndSignal) {
    const auto& bar = *screen->progressBar;
    // The timer ticks once per millisecond, so 40.5 ms gives 40 ticks out of 100 assets, hence
    // 0.40. The extra half millisecond keeps the reading away from the edge of a tick.
    f.stage.advance(0.0405);
    EXPECT_DOUBLE_EQ(bar.progress(), 0.40);
    EXPECT_EQ(bar.accessibilityValue, "40%");
    // The other 60 ticks run out within this second, yet the timer alone leaves the bar at 0.8;
    // the last fifth waits for the end signal.
    f.stage.advance(1);
    EXPECT_DOUBLE_EQ(bar.progress(), 0.8);
    finished.onNext({});
    f.stage.settle();
    EXPECT_DOUBLE_EQ(bar.progress(), 1.0);
    EXPECT_EQ(bar.accessibilityValue, "100%");
    // The filled part spans the bar at the next layout pass.
    screen->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bar.progressGradientLayer->frame().width(), bar.bounds().width());
}

// Back opens the sheet; its buttons close it, and only "Terminate" ends the screen.
TEST_F(AssetsDeletingProgressControllerTests, TerminateSheetThroughItsButtons) {
    ASSERT_FALSE(sheet());
    ASSERT_TRUE(Interaction::tap(*screen->backButton));
    // Gives the sheet time to finish appearing, since the lookup and the frame checks below read
    // its settled state.
    f.stage.advance(1);
    auto shown = sheet();
    ASSERT_TRUE(shown) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText(L10n::AssetsDeleting::doYouWantToTerminate())));
    // Covered by the sheet's dimming: the screen behind takes no tap.
    EXPECT_FALSE(Interaction::reachability(*screen->backButton));

    EXPECT_EQ(shown->backgroundColor(), UIColor::themed("backgroundBottomSheet"));
    EXPECT_EQ(shown->layer()->cornerRadius(), 16);
    EXPECT_EQ(shown->layer()->maskedCorners, ui::topLeft | ui::topRight);
    EXPECT_EQ(shown->titleLabel->font(), ui::Font::systemFont(20, ui::FontWeight::bold));
    EXPECT_EQ(shown->descriptionLabel->font(), ui::Font::systemFont(16, ui::FontWeight::regular));
    EXPECT_EQ(shown->descriptionLabel->textColor(), UIColor::themed("textSecondary"));
    auto& terminate = *shown->terminateButton;
    auto& keep = *shown->keepDeletingButton;
    EXPECT_EQ(terminate.backgroundColor(), UIColor::themed("buttonBackgroundDestructive"));
    EXPECT_EQ(keep.backgroundColor(), UIColor::themed("buttonBackgroundSecondary"));
    EXPECT_EQ(terminate.titleColor(ui::stateNormal), UIColor::themed("textButtonPrimary"));
    EXPECT_EQ(terminate.titleLabel()->font(), ui::Font::systemFont(17, ui::FontWeight::medium));
    EXPECT_EQ(terminate.layer()->cornerRadius(), 12);
    EXPECT_GE(terminate.frame().height(), 52);
    EXPECT_DOUBLE_EQ(keep.frame().height(), terminate.frame().height());
    EXPECT_DOUBLE_EQ(keep.frame().minY() - terminate.frame().maxY(), 8);
    // Inside the margins: 20 above the title, 16 at the sides.
    EXPECT_DOUBLE_EQ(shown->titleLabel->convertTo(shown->titleLabel->bounds(), shown.get()).minY(), 20);
    // The button's bounds are converted into the sheet's space because its own frame is relative
    // to whichever container holds it.
    EXPECT_DOUBLE_EQ(terminate.convertTo(terminate.bounds(), shown.get()).minX(), 16);

    ASSERT_TRUE(Interaction::tapText(L10n::AssetsDeleting::keepDeleting()));
    f.stage.advance(1);
    EXPECT_FALSE(sheet()) << Interaction::outline();
    // Keep deleting only dismisses the sheet: the model emits no close value, so the screen stays.
    EXPECT_TRUE(closes.empty());

    // The back button must work a second time, now that the first sheet has gone.
    ASSERT_TRUE(Interaction::tap(*screen->backButton));
    f.stage.advance(1);
    ASSERT_TRUE(sheet());
    ASSERT_TRUE(Interaction::tapText(L10n::AssetsDeleting::terminate()));
    f.stage.advance(1);
    EXPECT_FALSE(sheet());
    // Exactly one value over both rounds, which also shows that the first answer left nothing
    // behind to fire later.
    EXPECT_EQ(closes, std::vector<Close>{Close::terminated});
}

}  // namespace
}  // namespace vevizor
