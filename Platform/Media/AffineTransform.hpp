#pragma once

#include "Platform/Foundation/Geometry.hpp"

namespace media {

// A track's display matrix: a point (x, y) of a decoded frame is shown at
// (a·x + c·y + tx, b·x + d·y + ty). An upright phone video (recorded with the phone held upright,
// stored lying) has a = 0, b = 1, c = −1, d = 0, tx = the frame's height.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    constexpr bool isIdentity() const { return *this == identity(); }
    constexpr foundation::CGPoint apply(foundation::CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace media
