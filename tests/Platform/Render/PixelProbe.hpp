#pragma once

#include <cmath>
#include <functional>

#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/Image.hpp"

namespace nimbora::testing {

// One pixel of straight RGBA rows, as 0…255 channels.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    bool near(const Pixel& other, int tolerance = 2) const {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance && std::abs(a - other.a) <= tolerance;
    }
};

inline Pixel pixelAt(const ui::ImagePixels& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The pixel under a point given in points of a canvas at any scale.
inline Pixel at(const render::Canvas& canvas, double x, double y) {
    return pixelAt(canvas.image(), static_cast<int>(x * canvas.scale()),
                   static_cast<int>(y * canvas.scale()));
}

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// The smallest pixel box holding every pixel for which `inked` holds; empty (width 0) when none.
struct PixelBox {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool empty() const { return maxX < minX; }
};

inline PixelBox inkBox(const ui::ImagePixels& image, const std::function<bool(const Pixel&)>& inked) {
    PixelBox box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (inked(pixelAt(image, x, y))) {
                box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            }
    return box;
}

}  // namespace nimbora::testing
