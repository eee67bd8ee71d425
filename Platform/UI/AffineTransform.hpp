/*
 * Holds a 2D affine map as six numbers and builds, combines, inverts and applies such maps. Its
 * methods return new values and leave the receiver unchanged. Composition goes through
 * concatenating, so the order of its operands decides what happens first.
 */
#pragma once

#include <cmath>

#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
    // With the formula above, a quarter turn takes (1, 0) to (0, 1), which looks clockwise where y
    // grows downwards.
    static AffineTransform rotation(CGFloat radians) {
        CGFloat cosine = std::cos(radians), sine = std::sin(radians);
        return {cosine, sine, -sine, cosine, 0, 0};
    }

    bool isIdentity() const { return *this == identity(); }
    // This transform followed by `other`.
    AffineTransform concatenating(const AffineTransform& other) const {
        return {a * other.a + b * other.c,       a * other.b + b * other.d,
                c * other.a + d * other.c,       c * other.b + d * other.d,
                tx * other.a + ty * other.c + other.tx, tx * other.b + ty * other.d + other.ty};
    }
    // The new step acts before the existing map: translation(10, 0).scaledBy(2, 2) sends x = 1 to
    // 1 * 2 + 10 = 12, whereas concatenating the scale afterwards would give 22.
    AffineTransform scaledBy(CGFloat sx, CGFloat sy) const { return scale(sx, sy).concatenating(*this); }
    AffineTransform rotated(CGFloat radians) const { return rotation(radians).concatenating(*this); }
    AffineTransform translatedBy(CGFloat x, CGFloat y) const { return translation(x, y).concatenating(*this); }
    AffineTransform inverted() const {
        CGFloat det = a * d - b * c;
        // A map that flattens the plane, such as scale(0, 1), has no inverse and comes back
        // unchanged, which avoids dividing by zero.
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    CGRect apply(const CGRect& r) const {
        // All four corners are needed because rotation can make any of them the extreme: a 10 by
        // 20 rectangle at the origin, turned a quarter, becomes x -20 to 0 and y 0 to 10.
        CGPoint corners[4] = {apply(CGPoint{r.minX(), r.minY()}), apply(CGPoint{r.maxX(), r.minY()}),
                              apply(CGPoint{r.minX(), r.maxY()}), apply(CGPoint{r.maxX(), r.maxY()})};
        CGFloat minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
        for (const auto& p : corners) {
            minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
            minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
        }
        return CGRect(minX, minY, maxX - minX, maxY - minY);
    }
    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace ui
