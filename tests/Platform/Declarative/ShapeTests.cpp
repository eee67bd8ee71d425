/*
 * Checks the points that shapes and paths produce: outlines against hand-worked rectangles, arcs
 * by end point and element count, and trims through to the laid-out node. Arc results go through a
 * small tolerance, while the others are compared exactly. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Declarative/Layout.hpp"

using namespace declarative;

namespace {

void expectNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Walks backwards past elements that carry no points, and gives a default point when no element
// has one.
CGPoint endOf(const Path& path) {
    for (auto it = path.elements().rbegin(); it != path.elements().rend(); ++it)
        if (!it->points.empty()) return it->points.back();
    return {};
}

}  // namespace

TEST(DeclarativeShapes, outlinesFollowTheirRectangle) {
    struct Case {
        const char* name;
        Shape shape;
        CGRect rect;
        CGRect bounds;  // of the outline's points, control points included
    };
    // The circle takes the short side, 40, as its diameter, so it starts at x = (100 - 40) / 2 =
    // 30. The fixed path is shifted by the rectangle's origin, 1 + 10 and 2 + 10, and keeps its
    // own size.
    const std::vector<Case> cases = {
        {"a rectangle", Rectangle(), {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"a circle is centred in a wide rectangle", Circle(), {0, 0, 100, 40}, {30, 0, 40, 40}},
        {"a capsule rounds the short side fully", Capsule(), {0, 0, 100, 40}, {0, 0, 100, 40}},
        {"a corner radius is clamped to half the short side", RoundedRectangle(50), {0, 0, 100, 40}, {0, 0, 100, 40}},
        {"a fixed path moves with its rectangle", PathShape(Path::rect({1, 2, 3, 4})), {10, 10, 50, 50}, {11, 12, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.geometry().path(c.rect).boundingRect(), c.bounds);
    }
}

TEST(DeclarativeShapes, arcsRunTheWayThePlatformsFlippedCoordinatesSay) {
    // Without `clockwise` the angle grows, which with y pointing down turns clockwise on screen.
    Path down;
    down.addArc({50, 50}, 10, Angle::degrees(0), Angle::degrees(90), false);
    expectNear(down.elements().front().points.back(), {60, 50});
    expectNear(endOf(down), {50, 60});
    EXPECT_EQ(down.elements().size(), 2u) << "a move and one quarter curve";

    Path around;
    // Same end points, but the angle now runs backwards through 270 degrees, reaching y = 50 - 10
    // = 40 at the top.
    around.addArc({50, 50}, 10, Angle::degrees(0), Angle::degrees(90), true);
    expectNear(endOf(around), {50, 60});
    EXPECT_EQ(around.elements().size(), 4u) << "the long way: three quarters";
    EXPECT_NEAR(around.boundingRect().minY(), 40, 1e-9) << "passing through twelve o'clock";
}

TEST(DeclarativeShapes, trimsStayWithinTheOutline) {
    // Fractions are clamped to 0...1, so -0.5 becomes 0 and 1.5 becomes 1.
    auto trimmed = Circle().trim(-0.5, 1.5);
    EXPECT_EQ(trimmed.trimFrom(), 0);
    EXPECT_EQ(trimmed.trimTo(), 1);
    auto tree = layout(Circle().trim(0, 0.4).stroke(Color::black(), 3), CGRect(0, 0, 40, 40));
    ASSERT_TRUE(tree.shape);
    EXPECT_EQ(tree.shape->trimTo, 0.4);
    EXPECT_FALSE(tree.shape->fill) << "a stroked shape is not filled";
    EXPECT_EQ(tree.shape->strokeStyle.lineWidth, 3);
}
