/*
 * Checks that a loading overlay keeps a fixed square tile in the middle of whatever container it
 * fills, and that its spinner runs while it is in the container and stops on removal. Two screen
 * sizes show that the tile does not scale.
 */
#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Views/LoaderBlurView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

struct LoaderBlurViewTest : vevizor::testing::ResourcesTest {
    uitest::Stage stage;
};

TEST_F(LoaderBlurViewTest, keepsItsTileCentredAtOneHundredPointsAndStopsWhenRemoved) {
    for (auto size : {foundation::CGSize{390, 844}, foundation::CGSize{320, 568}}) {
        auto container = ui::View::make(CGRect({0, 0}, size));
        auto loader = LoaderBlurView::make();
        container->addSubview(loader);
        ui::layout(loader).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
        container->layoutIfNeeded();
        // In the 390 by 844 container this is a tile at (145, 372).
        EXPECT_EQ(loader->background->frame(), CGRect(size.width / 2 - 50, size.height / 2 - 50, 100, 100));
        EXPECT_TRUE(loader->loader->isAnimating());
        // A view's centre is given in its superview's coordinates, so the conversion starts there.
        // 50 is half the tile's width.
        EXPECT_NEAR(loader->loader->superview()->convertTo(loader->loader->center(), loader->background.get()).x, 50, 1e-6);
        loader->removeFromSuperview();
        EXPECT_FALSE(loader->loader->isAnimating());
    }
}

}  // namespace
