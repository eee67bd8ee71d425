/*
 * Builds paths as plain lists of elements and measures them. The factory methods start from an
 * empty path and use the same move, add and close methods a caller has, each of which appends one
 * element, so the order of calls is the order of the outline. Curves and arcs are stored as given
 * and not flattened; bounds() later works from their stored points and radii.
 */
#include "Platform/UI/BezierPath.hpp"

#include <cmath>

namespace ui {

BezierPath BezierPath::rect(const CGRect& r) {
    BezierPath path;
    path.move({r.minX(), r.minY()});
    path.addLine({r.maxX(), r.minY()});
    path.addLine({r.maxX(), r.maxY()});
    path.addLine({r.minX(), r.maxY()});
    path.close();
    return path;
}

BezierPath BezierPath::ovalIn(const CGRect& r) {
    // Four quarter curves with the usual circle constant.
    const CGFloat k = 0.5522847498;
    // Both radii are taken separately, so a rect that is not square gives an ellipse.
    CGFloat rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
    BezierPath path;
    path.move({cx + rx, cy});
    // The outline starts at the greatest x and runs through the greatest y, the least x and the
    // least y. For a 100 by 100 rect at the origin this first quarter ends at (50, 100) with
    // controls near (100, 77.6) and (77.6, 100).
    path.addCurve({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    path.addCurve({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    path.addCurve({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    path.addCurve({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    path.close();
    return path;
}

BezierPath BezierPath::roundedRect(const CGRect& r, CGFloat radius, unsigned corners) {
    // Two corners on one side may not overlap, so the radius stops at half the shorter side: 30
    // asked on a 100 by 40 rect becomes 20.
    radius = std::fmin(radius, std::fmin(r.width(), r.height()) / 2);
    auto corner = [&](unsigned which) { return (corners & which) ? radius : 0.0; };
    CGFloat tl = corner(topLeft), tr = corner(topRight), bl = corner(bottomLeft), br = corner(bottomRight);
    BezierPath path;
    path.move({r.minX() + tl, r.minY()});
    path.addLine({r.maxX() - tr, r.minY()});
    // A corner left square has radius 0, and the line before it already ends on the corner point,
    // so no arc is added.
    if (tr > 0) path.addArc({r.maxX() - tr, r.minY() + tr}, tr, -M_PI / 2, 0, true);
    path.addLine({r.maxX(), r.maxY() - br});
    if (br > 0) path.addArc({r.maxX() - br, r.maxY() - br}, br, 0, M_PI / 2, true);
    path.addLine({r.minX() + bl, r.maxY()});
    if (bl > 0) path.addArc({r.minX() + bl, r.maxY() - bl}, bl, M_PI / 2, M_PI, true);
    path.addLine({r.minX(), r.minY() + tl});
    if (tl > 0) path.addArc({r.minX() + tl, r.minY() + tl}, tl, M_PI, 3 * M_PI / 2, true);
    path.close();
    return path;
}

BezierPath BezierPath::arc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    BezierPath path;
    path.addArc(center, radius, startAngle, endAngle, clockwise);
    return path;
}

void BezierPath::move(CGPoint point) { elements.push_back({Op::move, {point}}); }
void BezierPath::addLine(CGPoint point) { elements.push_back({Op::line, {point}}); }
// The end point comes first in the call but last in the stored points, after its controls.
void BezierPath::addQuadCurve(CGPoint end, CGPoint control) { elements.push_back({Op::quadCurve, {control, end}}); }
void BezierPath::addCurve(CGPoint end, CGPoint c1, CGPoint c2) { elements.push_back({Op::curve, {c1, c2, end}}); }
void BezierPath::addArc(CGPoint center, CGFloat radius, CGFloat start, CGFloat end, bool clockwise) {
    Element element{Op::arc, {center}};
    element.radius = radius;
    element.startAngle = start;
    element.endAngle = end;
    element.clockwise = clockwise;
    elements.push_back(element);
}
void BezierPath::close() { elements.push_back({Op::close, {}}); }
// Takes over the elements alone; this path keeps its own lineWidth.
void BezierPath::append(const BezierPath& other) {
    elements.insert(elements.end(), other.elements.begin(), other.elements.end());
}

CGRect BezierPath::bounds() const {
    bool any = false;
    CGFloat minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto add = [&](CGPoint p) {
        // The first point sets both extremes. Starting from the zeros instead would stretch the
        // box of a path lying between (10, 10) and (20, 20) back to the origin.
        if (!any) {
            minX = maxX = p.x, minY = maxY = p.y;
            any = true;
        }
        minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
    };
    for (const auto& e : elements) {
        if (e.op == Op::arc) {
            add({e.points[0].x - e.radius, e.points[0].y - e.radius});
            add({e.points[0].x + e.radius, e.points[0].y + e.radius});
        } else {
            // A close element has no points and so adds nothing to the box.
            for (const auto& p : e.points) add(p);
        }
    }
    // An empty path gives the null rect, which tells it apart from a path that is a single point.
    return any ? CGRect(minX, minY, maxX - minX, maxY - minY) : CGRect::null();
}

}  // namespace ui
