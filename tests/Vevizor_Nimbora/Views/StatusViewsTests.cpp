/*
 * Lays out the message bubble, the done card and the updating and success panels on a screen and
 * checks their sizes, texts and animation state. Each view is made, filled into the same screen
 * and read after a forced layout. Where a test shows several in turn, it removes one before adding
 * the next. The done card also needs the stage's clock to move on for its animation to end.
 */
#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/BluredMessageView.hpp"
#include "Vevizor_Nimbora/Views/DoneAnimationView.hpp"
#include "Vevizor_Nimbora/Views/SuccessView.hpp"
#include "Vevizor_Nimbora/Views/UpdatingView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

struct StatusViewsTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();

    void SetUp() override {
        // The base class sets up first, so that its part is done before the screen is shown.
        ResourcesTest::SetUp();
        stage.show(screen);
    }
    void fill(const std::shared_ptr<ui::View>& view) {
        // The view needs a superview before its edges can be tied to one, and the layout has to
        // run before a test reads any frame.
        screen->view()->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
        screen->view()->layoutIfNeeded();
    }
};

TEST_F(StatusViewsTest, aBlurredMessageKeepsItsWidthAndShrinksALongTextToTwoLines) {
    // One short and one long text: the width must be the same for both, so the long one has to
    // shrink and not stretch the bubble.
    for (const char* text : {"Done", "Your account has been deleted, together with everything that was stored for it"}) {
        auto bubble = BluredMessageView::make(text);
        fill(bubble);
        // 32 / 0.15 is about 213.33, and the stack inside is 32 narrower, about 181.33. Neither is
        // a whole number, hence the small tolerance.
        EXPECT_NEAR(bubble->blurView->frame().size.width, 32 / 0.15, 1e-6) << text;
        EXPECT_NEAR(bubble->contentStack->frame().size.width, 32 / 0.15 - 32, 1e-6);
        EXPECT_NEAR(bubble->blurView->center().x, screen->view()->bounds().size.width / 2, 1e-6);
        EXPECT_EQ(bubble->title->numberOfLines(), 2);
        EXPECT_TRUE(bubble->title->adjustsFontSizeToFitWidth());
        EXPECT_DOUBLE_EQ(bubble->blurView->effectFraction(), 0.6) << "the blur is held part-way";
        EXPECT_EQ(bubble->blurView->effect(), ui::BlurEffect{ui::BlurEffect::Style::systemChromeMaterialDark});
        bubble->removeFromSuperview();
    }
}

TEST_F(StatusViewsTest, theDoneCardPlaysItsAnimationOnceAndShowsBothTexts) {
    auto done = DoneAnimationView::make("Changes Saved!", "You're all set!");
    fill(done);
    ASSERT_TRUE(done->animationView()->animation());
    EXPECT_EQ(done->animationView()->loopMode, ui::LoopMode::playOnce());
    EXPECT_TRUE(done->animationView()->isAnimationPlaying());
    EXPECT_EQ(done->animationView()->frame().size.height, 146);
    // Three seconds outlast the animation; as it plays once, it must then stand still and not
    // begin again.
    stage.advance(3);
    EXPECT_FALSE(done->animationView()->isAnimationPlaying());
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("Changes Saved!")));
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("You're all set!")));
}

TEST_F(StatusViewsTest, statusPanelsShowTheirFixedTexts) {
    auto updating = UpdatingView::make();
    fill(updating);
    EXPECT_EQ(updating->detailLabel->text(), "duplicate files found");
    // The indicator is not started when the panel is made, and while it stands still it is hidden
    // but keeps its place and size.
    EXPECT_FALSE(updating->activityView->isAnimating());
    EXPECT_TRUE(updating->activityView->isHidden());
    EXPECT_EQ(updating->activityView->frame().size, foundation::CGSize(50, 50));
    EXPECT_EQ(updating->activityView->superview(), updating);
    updating->removeFromSuperview();

    auto success = SuccessView::make();
    fill(success);
    EXPECT_EQ(success->detailLabel->text(), "All Cleaned");
    EXPECT_EQ(success->detailLabel->textColor(), ColorAssets::lightishBlue().color());
    ASSERT_TRUE(success->imageView->image());
    // This mode draws the image in its own colours, whatever the tint of the view around it.
    EXPECT_EQ(success->imageView->image()->renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
}

}  // namespace
