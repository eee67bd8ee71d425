/*
 * Checks rectangle arithmetic and the order and hashing of index paths. Edges and width come out
 * normalised even when a size is negative, an operation that leaves no area gives the null
 * rectangle, and a rectangle's max edges do not belong to it for points. The expected values are
 * compared exactly.
 */
#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Foundation/IndexPath.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

namespace {

using foundation::CGPoint;
using foundation::CGRect;
using foundation::IndexPath;

TEST(GeometryTests, EdgesAndCentreOfPlainAndNegativeRectangles) {
    struct Case {
        CGRect rect;
        double minX, midX, maxX, minY, midY, maxY;
    };
    // The second rectangle is the first one drawn from its opposite corner: 110 + -100 gives the
    // min x of 10.
    for (const auto& c : std::initializer_list<Case>{{{10, 20, 100, 50}, 10, 60, 110, 20, 45, 70},
                                                     {{110, 70, -100, -50}, 10, 60, 110, 20, 45, 70},
                                                     {CGRect::zero(), 0, 0, 0, 0, 0, 0}}) {
        EXPECT_EQ(c.rect.minX(), c.minX);
        EXPECT_EQ(c.rect.midX(), c.midX);
        EXPECT_EQ(c.rect.maxX(), c.maxX);
        EXPECT_EQ(c.rect.minY(), c.minY);
        EXPECT_EQ(c.rect.midY(), c.midY);
        EXPECT_EQ(c.rect.maxY(), c.maxY);
    }
    EXPECT_EQ(CGRect(110, 70, -100, -50).width(), 100);
}

TEST(GeometryTests, InsetOffsetIntegralAndContainment) {
    CGRect r(0, 0, 100, 50);
    EXPECT_EQ(r.insetBy(10, 5), CGRect(10, 5, 80, 40));
    EXPECT_EQ(r.insetBy(-10, 0), CGRect(-10, 0, 120, 50));
    // Insetting takes 60 from both sides, so the width would be 100 - 120 = -20, which gives null.
    EXPECT_TRUE(r.insetBy(60, 0).isNull());
    EXPECT_EQ(r.offsetBy(5, -5), CGRect(5, -5, 100, 50));
    // The edges round outward, not the size: the max x is 0.4 + 10.2 = 10.6, which becomes 11.
    EXPECT_EQ(CGRect(0.4, 0.6, 10.2, 10.1).integral(), CGRect(0, 0, 11, 11));
    EXPECT_EQ(CGRect(-0.5, -1.5, 1, 1).integral(), CGRect(-1, -2, 2, 2));

    EXPECT_TRUE(r.contains(CGPoint{0, 0}));
    EXPECT_FALSE(r.contains(CGPoint{100, 10})) << "the max edge is outside";
    // For rectangles a shared max edge still counts as inside: 10 + 90 = 100, while 91 overshoots.
    EXPECT_TRUE(r.contains(CGRect(10, 10, 90, 40)));
    EXPECT_FALSE(r.contains(CGRect(10, 10, 91, 40)));
}

TEST(GeometryTests, IntersectionAndUnion) {
    CGRect a(0, 0, 100, 100), b(50, 50, 100, 100), touching(100, 0, 10, 10), apart(200, 200, 1, 1);
    EXPECT_EQ(a.intersection(b), CGRect(50, 50, 50, 50));
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(touching));
    EXPECT_TRUE(a.intersection(touching).isNull());
    EXPECT_TRUE(a.intersection(apart).isNull());
    EXPECT_EQ(a.unionWith(b), CGRect(0, 0, 150, 150));
    EXPECT_EQ(CGRect::null().unionWith(b), b);
    EXPECT_TRUE(CGRect::null().isEmpty());
}

TEST(GeometryTests, IndexPathsSortBySectionThenItem) {
    // The constructor takes the item first, then the section, so (9, 0) sorts ahead of (1, 1).
    std::vector<IndexPath> paths{IndexPath(5, 1), IndexPath(0, 2), IndexPath(9, 0), IndexPath(1, 1)};
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<IndexPath>{IndexPath(9, 0), IndexPath(1, 1), IndexPath(5, 1), IndexPath(0, 2)}));
    EXPECT_EQ(IndexPath::forRow(3, 4).item, 3);
    EXPECT_EQ(IndexPath::forRow(3, 4).section, 4);
    std::unordered_set<IndexPath> set{IndexPath(1, 2), IndexPath(2, 1), IndexPath(1, 2)};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
