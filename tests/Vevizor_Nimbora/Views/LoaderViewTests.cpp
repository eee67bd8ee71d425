/*
 * Checks that a loader view comes with its looping animation already playing, and that a new one
 * starts from the first frame however long another has been running.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/LoaderView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;

struct LoaderViewTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
};

TEST_F(LoaderViewTest, eachLoaderLoopsTheLoaderAnimationFromItsStart) {
    auto first = LoaderView::make();
    ASSERT_TRUE(first->animationView()->animation());
    EXPECT_EQ(first->animationView()->animation()->name(), "loader");
    EXPECT_EQ(first->animationView()->loopMode, ui::LoopMode::loop());
    // Moves the first loader on, so that a position shared between loaders would show as a frame
    // other than 0 in the second.
    stage.advance(7.3);
    EXPECT_TRUE(first->animationView()->isAnimationPlaying());
    auto second = LoaderView::make();
    EXPECT_EQ(second->animationView()->currentFrame(), 0);
    EXPECT_TRUE(second->animationView()->isAnimationPlaying());
}

}  // namespace
