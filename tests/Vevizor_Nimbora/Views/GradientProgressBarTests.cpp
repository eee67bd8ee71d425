/*
 * Checks the fill and the animations of two progress bars. One function template runs the same
 * fill checks on both types, so the shimmering bar has to keep the plain one's geometry and
 * colours. The second test then takes the shimmering bar through its order of calls: set the
 * progress, lay out, start the filling, switch the shimmer on and switch it off. Animations are
 * looked up by key on the layers, and time moves through the stage.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Animation.hpp"
#include "Vevizor_Nimbora/Views/GradientProgressBar.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

template <class Bar>
void checkFill() {
    auto bar = Bar::make();
    bar->setFrame(CGRect(0, 0, 200, 8));
    for (double progress : {0.0, 0.7, 1.0, 1.5}) {
        // Setting the progress marks the layout as stale; the gradient's frame is read after the
        // layout pass. At 0.7 a bar 200 wide gets a fill of 140, at 1.5 one of 300.
        bar->setProgress(progress);
        EXPECT_TRUE(bar->needsLayout());
        bar->layoutIfNeeded();
        // Not clamped: past 1 the filled part is wider than the bar.
        EXPECT_EQ(bar->progressGradientLayer->frame(), CGRect(0, 0, 200 * progress, 8)) << progress;
    }
    // Half of the height of 8, which makes the ends full half circles.
    EXPECT_EQ(bar->progressGradientLayer->cornerRadius(), 4);
    EXPECT_EQ(bar->layer()->cornerRadius(), 4);
    // Both points sit at half height, so the colours run straight from left to right.
    EXPECT_EQ(bar->progressGradientLayer->startPoint, foundation::CGPoint(0, 0.5));
    EXPECT_EQ(bar->progressGradientLayer->endPoint, foundation::CGPoint(1, 0.5));
    EXPECT_EQ(bar->layer()->backgroundColor(), ui::Color::white(1, 0.1));
}

TEST(GradientProgressBar, fillsItsShareOfTheWidthWithRoundEnds) {
    uitest::Stage stage;
    checkFill<GradientProgressBar>();
    checkFill<ShimmeringGradientProgressBar>();
}

TEST(ShimmeringGradientProgressBar, fillsInOnceAndSweepsTwoBandsOneAfterTheOther) {
    uitest::Stage stage;
    auto bar = ShimmeringGradientProgressBar::make();
    bar->setFrame(CGRect(0, 0, 300, 8));
    bar->setProgress(0.5);
    bar->layoutIfNeeded();
    // The fill stays invisible after layout until startFilling is called.
    EXPECT_EQ(bar->progressGradientLayer->opacity(), 0);
    bar->startFilling();
    EXPECT_EQ(bar->progressGradientLayer->opacity(), 1);
    auto filling = std::dynamic_pointer_cast<ui::BasicAnimation>(bar->progressGradientLayer->animation("filling"));
    ASSERT_TRUE(filling);
    // At progress 0.5 the fill is 150 wide, so the animation runs from minus half that width to
    // plus half of it.
    EXPECT_EQ(filling->fromValue, ui::AnimationValue(-75.0));
    EXPECT_EQ(filling->toValue, ui::AnimationValue(75.0));
    EXPECT_EQ(filling->duration, 4);

    // Read before the shimmer starts. The exact comparison with now + 0.3 below needs a clock that
    // stands still between this read and the call.
    const double now = ui::currentMediaTime();
    bar->setShimmering(true);
    for (const auto& layer : {bar->smallerShimmerLayer, bar->biggerShimmerLayer}) EXPECT_EQ(layer->opacity(), 1);
    auto first = std::dynamic_pointer_cast<ui::BasicAnimation>(bar->smallerShimmerLayer->animation("smallerShimmer"));
    auto second = std::dynamic_pointer_cast<ui::BasicAnimation>(bar->biggerShimmerLayer->animation("biggerShimmer"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->fromValue, ui::AnimationValue(0.0));
    // The band crosses the whole bar of 300, not just the filled 150.
    EXPECT_EQ(first->toValue, ui::AnimationValue(300.0));
    EXPECT_EQ(first->duration, 3);
    EXPECT_TRUE(std::isinf(first->repeatCount));
    EXPECT_DOUBLE_EQ(second->beginTime, now + 0.3);
    EXPECT_TRUE(bar->smallerShimmerLayer->animation("smallerOpacity"));
    // Ten seconds is more than three sweeps of 3 seconds, so a sweep with a small finite repeat
    // count would be gone by now.
    stage.advance(10);
    EXPECT_TRUE(bar->smallerShimmerLayer->animation("smallerShimmer"));  // endless

    bar->setShimmering(false);
    for (const auto& layer : {bar->smallerShimmerLayer, bar->biggerShimmerLayer}) EXPECT_EQ(layer->opacity(), 0);
    EXPECT_FALSE(bar->smallerShimmerLayer->animation("smallerShimmer"));
    EXPECT_FALSE(bar->biggerShimmerLayer->animation("biggerShimmer"));
    // The sweeps are removed at once, but the fade is still attached although the layer's own
    // opacity already reads 0.
    auto fadeOut = std::dynamic_pointer_cast<ui::BasicAnimation>(bar->biggerShimmerLayer->animation("biggerOpacity"));
    ASSERT_TRUE(fadeOut);
    EXPECT_EQ(fadeOut->toValue, ui::AnimationValue(0.0));
    EXPECT_EQ(fadeOut->duration, 0.15);
}

}  // namespace
