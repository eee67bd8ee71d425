#pragma once

#include <string>

namespace foundation {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0, y = 0;
    static constexpr CGPoint zero() { return {}; }
    friend constexpr bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
    CGFloat width = 0, height = 0;
    static constexpr CGSize zero() { return {}; }
    friend constexpr bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGVector {
    CGFloat dx = 0, dy = 0;
    friend constexpr bool operator==(const CGVector&, const CGVector&) = default;
};

// A rectangle. The min/mid/max accessors, width and height read the standardised rectangle, so a
// negative size works like a positive one, as on the platform.
struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint origin, CGSize size) : origin(origin), size(size) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}

    static constexpr CGRect zero() { return {}; }
    // The "no rectangle" value: what the intersection of two disjoint rectangles gives.
    static CGRect null();
    static CGRect infinite();

    CGFloat minX() const;
    CGFloat midX() const;
    CGFloat maxX() const;
    CGFloat minY() const;
    CGFloat midY() const;
    CGFloat maxY() const;
    CGFloat width() const;
    CGFloat height() const;
    bool isNull() const;
    bool isEmpty() const;
    bool isInfinite() const;

    CGRect standardized() const;
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const;
    // Rounds outwards to whole numbers.
    CGRect integral() const;
    // Null when the rectangles share no area (rectangles that only touch included).
    CGRect intersection(const CGRect& other) const;
    CGRect unionWith(const CGRect& other) const;
    // Points on the max edges are outside.
    bool contains(CGPoint point) const;
    bool contains(const CGRect& other) const;
    bool intersects(const CGRect& other) const;

    std::string description() const;
    friend constexpr bool operator==(const CGRect&, const CGRect&) = default;
};

inline bool CGRectEqualToRect(const CGRect& a, const CGRect& b) { return a.standardized() == b.standardized(); }

}  // namespace foundation
