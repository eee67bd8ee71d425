#include <gtest/gtest.h>

#include <cmath>

#include "Vevizor_Nimbora/Views/Layouts/CaruselCollectionViewLayout.hpp"
#include "tests/Vevizor_Nimbora/Views/Layouts/LayoutStage.hpp"

namespace {

using namespace vevizor;
using foundation::CGPoint;
using foundation::CGRect;
using foundation::IndexPath;

struct CaruselFixture : vevizor::testing::LayoutStage<CaruselCollectionViewLayout> {
    explicit CaruselFixture(int items = 20) : LayoutStage({items}, {375, 600}) {
        layout->setMinimumLineSpacing(16);
        view->layoutIfNeeded();
    }
};

TEST(CaruselCollectionViewLayout, preparationMakesEveryItemAPageWithoutSpacing) {
    CaruselFixture f;
    EXPECT_EQ(f.layout->itemSize(), foundation::CGSize(375, 600));
    EXPECT_EQ(f.layout->minimumLineSpacing(), 0);
    EXPECT_EQ(f.layout->minimumInteritemSpacing(), 0);
    EXPECT_EQ(f.layout->scrollDirection(), ui::ScrollDirection::horizontal);
    EXPECT_EQ(f.view->contentInset(), ui::EdgeInsets());
    EXPECT_EQ(f.layout->layoutAttributesForItem(IndexPath(1, 0))->frame(), CGRect(375, 0, 375, 600));
    EXPECT_TRUE(f.layout->shouldInvalidateLayout(CGRect(10, 0, 375, 600)));
}

TEST(CaruselCollectionViewLayout, scalesItemsByTheirDistanceFromTheCentre) {
    const double step = 375;
    struct Case {
        double leftOfCentre, scale;
    };
    // Left of centre the scale stops at 0.9; right of it the item keeps shrinking.
    for (auto c : {Case{0, 1.0}, Case{step / 2, 0.95}, Case{step, 0.9}, Case{3 * step, 0.9}, Case{-step / 2, 0.95},
                   Case{-2 * step, 0.8}}) {
        EXPECT_NEAR(CaruselCollectionViewLayout::scale(c.leftOfCentre, step), c.scale, 1e-12) << c.leftOfCentre;
    }
    // A view of zero width has no step: items stay full size rather than turning into NaN.
    EXPECT_EQ(CaruselCollectionViewLayout::scale(0, 0), 1.0);
    EXPECT_EQ(CaruselCollectionViewLayout::scale(-10, 0), 1.0);

    CaruselFixture f;
    f.view->setContentOffset({187.5, 0});
    for (const auto& a : f.layout->layoutAttributesForElements(f.view->bounds())) {
        // Item 0 sits half a page left of centre, item 1 half a page right.
        EXPECT_NEAR(a->transform().a, 0.95, 1e-12) << a->indexPath().item;
        EXPECT_EQ(a->transform().a, a->transform().d);
    }
}

TEST(CaruselCollectionViewLayout, aDragRestsOnTheVisibleItemNearestTheProposedCentre) {
    CaruselFixture f;
    f.view->setContentOffset({500, 0});
    EXPECT_EQ(f.layout->targetContentOffset({600, 0}, {3, 0}), CGPoint(750, 0));
    // A far fling still moves one page: only visible items are candidates.
    EXPECT_EQ(f.layout->targetContentOffset({5000, 0}, {30, 0}), CGPoint(750, 0));
    // Items 1 and 2 at equal distance from 750: the lower index wins.
    EXPECT_EQ(f.layout->targetContentOffset({562.5, 0}, {0, 0}), CGPoint(375, 0));

    CaruselFixture none(0);
    EXPECT_EQ(none.layout->targetContentOffset({100, 0}, {0, 0}), CGPoint(-187.5, 0));
}

}  // namespace
