/*
 * Margins around a rectangle, held either by fixed left and right sides or by reading direction.
 * Directional insets do no geometry themselves: resolved() turns them into EdgeInsets once the
 * direction is known, and inset() applies those to a rectangle.
 */
#pragma once

#include "Platform/Foundation/Geometry.hpp"

namespace ui {

using foundation::CGFloat;
using foundation::CGPoint;
using foundation::CGRect;
using foundation::CGSize;

struct EdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;

    static constexpr EdgeInsets zero() { return {}; }
    static constexpr EdgeInsets all(CGFloat value) { return {value, value, value, value}; }
    CGFloat horizontal() const { return left + right; }
    CGFloat vertical() const { return top + bottom; }
    // `rect` shrunk by the insets (negative insets grow it).
    CGRect inset(const CGRect& rect) const {
        // The origin moves by the near side while the size loses both: width 100 with left 10 and
        // right 20 becomes 70.
        return CGRect(rect.minX() + left, rect.minY() + top, rect.width() - left - right, rect.height() - top - bottom);
    }
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Insets named by reading direction; `leading` is the left in left-to-right layouts.
struct DirectionalEdgeInsets {
    CGFloat top = 0, leading = 0, bottom = 0, trailing = 0;
    EdgeInsets resolved(bool rightToLeft) const {
        // Leading 16 and trailing 8 give left 8, right 16 when right-to-left.
        return rightToLeft ? EdgeInsets{top, trailing, bottom, leading} : EdgeInsets{top, leading, bottom, trailing};
    }
    friend constexpr bool operator==(const DirectionalEdgeInsets&, const DirectionalEdgeInsets&) = default;
};

}  // namespace ui
