/*
 * Checks the shape cut by the triangle view and the rounded ends of the progress bar. Sample
 * points are tested against the triangle's path with filled, a small winding-number routine, so
 * the test depends on the area that is painted and not on how the path is built.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/UIKit/GradientProgressVeiw.hpp"
#include "Vevizor_Nimbora/Views/UIKit/TriangleView.hpp"

namespace {

using namespace vevizor;
using foundation::CGPoint;
using foundation::CGRect;

// Whether a point is filled by a path of closed polygons under the non-zero winding rule.
bool filled(const ui::BezierPath& path, CGPoint p) {
    int winding = 0;
    std::vector<CGPoint> polygon;
    // Adds the winding of the polygon gathered so far, with its last point joined back to its
    // first, then clears it for the next one.
    auto flush = [&] {
        for (size_t i = 0; i < polygon.size(); ++i) {
            CGPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            // The sign of the cross product tells on which side of the edge from a to b the point
            // lies. An edge counts when one end is at or above p.y in value and the other is
            // strictly across it, so a vertex shared by two edges is not counted twice and a
            // horizontal edge adds nothing.
            double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y && b.y > p.y && cross > 0) ++winding;
            if (a.y > p.y && b.y <= p.y && cross < 0) --winding;
        }
        polygon.clear();
    };
    for (const auto& e : path.elements) {
        if (e.op == ui::BezierPath::Op::close) flush();
        else polygon.push_back(e.points.back());
    }
    // Handles a path that ends without a close; after a close the polygon is empty and this adds
    // nothing.
    flush();
    return winding != 0;
}

TEST(TriangleView, cutsAWindowPointingItsWayAndKeepsThePictureOverPasses) {
    const auto fill = ui::Color::red();
    struct Case {
        TriangleView::State state;
        // Window points must be left unpainted by the fill, and solid points must be painted.
        std::vector<CGPoint> window, solid;
    };
    const Case cases[] = {
        {TriangleView::State::up, {{10, 9}, {10, 2}, {6, 8}}, {{1, 1}, {19, 1}, {0.2, 9.5}}},
        {TriangleView::State::down, {{10, 1}, {10, 8}, {14, 2}}, {{1, 9}, {19, 9}, {18, 8.5}}},
    };
    for (const auto& c : cases) {
        auto view = TriangleView::make(fill, c.state);
        view->setFrame(CGRect(0, 0, 20, 10));
        // The second pass repeats the layout with the same frame, so a path that piled up on the
        // first one and changed the winding would show here.
        for (int pass = 0; pass < 2; ++pass) {
            view->layoutSubviews();
            ASSERT_TRUE(view->shape()->path);
            for (auto p : c.window) EXPECT_FALSE(filled(*view->shape()->path, p)) << p.x << "," << p.y << " pass " << pass;
            for (auto p : c.solid) EXPECT_TRUE(filled(*view->shape()->path, p)) << p.x << "," << p.y << " pass " << pass;
        }
        EXPECT_EQ(view->shape()->fillColor, fill);
        // The last sublayer is drawn on top of its siblings.
        EXPECT_EQ(view->layer()->sublayers().back(), view->shape());
    }
    // A sideways state draws no triangle: the path is empty and no layer is added.
    auto sideways = TriangleView::make(fill, TriangleView::State::left);
    sideways->setFrame(CGRect(0, 0, 20, 10));
    sideways->layoutSubviews();
    EXPECT_TRUE(sideways->path().isEmpty());
    EXPECT_TRUE(sideways->layer()->sublayers().empty());
}

TEST(GradientProgressVeiw, roundsBothEndsToHalfItsHeight) {
    auto bar = GradientProgressVeiw::make();
    bar->setFrame(CGRect(0, 0, 200, 8));
    bar->layoutSubviews();
    // Half of the 8-point height.
    EXPECT_EQ(bar->layer()->cornerRadius(), 4);
    EXPECT_TRUE(bar->layer()->masksToBounds);
}

}  // namespace
