/*
 * Rectangle arithmetic on doubles. Edges and operations work on standardized(), which rewrites a
 * negative size as a positive one covering the same area, so callers may hold either form. The
 * null rectangle is marked by an infinite origin and is sorted out before coordinates are
 * combined, because infinity would spread into the result. Every operation returns a new
 * rectangle; intersects rests on intersection, and the rectangle form of contains on unionWith.
 */
#include "Platform/Foundation/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace foundation {

namespace {
constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();
constexpr CGFloat huge = std::numeric_limits<CGFloat>::max();
}  // namespace

CGRect CGRect::null() { return CGRect(infinity, infinity, 0, 0); }
// Halving the origin keeps the far edge finite: -huge / 2 + huge is huge / 2, so nothing overflows
// and isNull stays false.
CGRect CGRect::infinite() { return CGRect(-huge / 2, -huge / 2, huge, huge); }

// Moves the origin to the opposite edge when a side is negative: (10, 0, -4, 5) becomes (6, 0, 4,
// 5).
CGRect CGRect::standardized() const {
    if (isNull()) return *this;
    CGRect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRect::minX() const { return standardized().origin.x; }
CGFloat CGRect::midX() const {
    auto r = standardized();
    return r.origin.x + r.size.width / 2;
}
CGFloat CGRect::maxX() const {
    auto r = standardized();
    return r.origin.x + r.size.width;
}
CGFloat CGRect::minY() const { return standardized().origin.y; }
CGFloat CGRect::midY() const {
    auto r = standardized();
    return r.origin.y + r.size.height / 2;
}
CGFloat CGRect::maxY() const {
    auto r = standardized();
    return r.origin.y + r.size.height;
}
CGFloat CGRect::width() const { return std::fabs(size.width); }
CGFloat CGRect::height() const { return std::fabs(size.height); }

bool CGRect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
bool CGRect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }
bool CGRect::isInfinite() const { return *this == infinite(); }

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const {
    if (isNull()) return *this;
    auto r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // A side of exactly zero survives: (0, 0, 10, 10) inset by 5 and 5 is the empty (5, 5, 0, 0),
    // while an inset of 6 leaves -2 and gives null.
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
}

CGRect CGRect::offsetBy(CGFloat dx, CGFloat dy) const {
    if (isNull()) return *this;
    auto r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

CGRect CGRect::integral() const {
    if (isNull()) return *this;
    auto r = standardized();
    CGFloat x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    // The far edge is rounded, not the width: x 0.5 with width 1 spans 0 to 2, where rounding the
    // width alone would stop at 1.
    CGFloat x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
    return CGRect(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRect::intersection(const CGRect& other) const {
    if (isNull() || other.isNull()) return null();
    auto a = standardized(), b = other.standardized();
    CGFloat x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    CGFloat x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return null();
    return CGRect(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRect::unionWith(const CGRect& other) const {
    // Null adds nothing to a union. Without these two exits its infinite origin would win the max
    // and stretch the result without end.
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    auto a = standardized(), b = other.standardized();
    CGFloat x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    CGFloat x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return CGRect(x0, y0, x1 - x0, y1 - y0);
}

bool CGRect::contains(CGPoint p) const {
    if (isNull()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool CGRect::contains(const CGRect& other) const {
    if (isNull() || other.isNull()) return false;
    // The other rectangle lies inside exactly when adding it does not make this one grow.
    return unionWith(other) == standardized();
}

bool CGRect::intersects(const CGRect& other) const {
    return !intersection(other).isNull();
}

std::string CGRect::description() const {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g, %g)", origin.x, origin.y, size.width, size.height);
    return buffer;
}

}  // namespace foundation
