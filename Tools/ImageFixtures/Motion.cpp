#include "Tools/ImageFixtures/Motion.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Imaging/ImageCodec.hpp"

namespace imagefixtures {

using imaging::PixelBuffer;

namespace {

PixelBuffer centred(PixelBuffer image, int width, int height, bool shrink) {
    double scale = std::max(static_cast<double>(width) / image.width, static_cast<double>(height) / image.height);
    if (scale > 1 || (shrink && scale < 1)) {
        image = resized(image, std::max(width, static_cast<int>(std::ceil(image.width * scale))),
                        std::max(height, static_cast<int>(std::ceil(image.height * scale))));
    }
    return cropped(image, (image.width - width) / 2, (image.height - height) / 2, width, height);
}

}  // namespace

PixelBuffer cropped(const PixelBuffer& image, int x, int y, int width, int height) {
    PixelBuffer out = PixelBuffer::make(width, height);
    for (int row = 0; row < height; ++row)
        std::copy_n(image.pixel(x, y + row), static_cast<std::size_t>(width) * 4, out.row(row));
    return out;
}

PixelBuffer filledFrom(const PixelBuffer& image, int width, int height) { return centred(image, width, height, true); }

// The thumbnail already covers the size; it is only cut, never shrunk again.
PixelBuffer filled(const std::filesystem::path& photo, int width, int height) {
    return centred(imaging::thumbnailFromFile(photo, {width, height}, imaging::ContentMode::aspectFill), width, height, false);
}

PixelBuffer framed(const PixelBuffer& scene, const Window& window, int width, int height) {
    PixelBuffer out = PixelBuffer::make(width, height);
    const double step = window.width / width;
    for (int row = 0; row < height; ++row) {
        const double y = window.y + (row + 0.5) * step;
        std::uint8_t* target = out.row(row);
        for (int column = 0; column < width; ++column, target += 4) {
            const double x = window.x + (column + 0.5) * step;
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = static_cast<std::uint8_t>(std::lround(sample(scene, x, y, channel)));
            target[3] = 255;
        }
    }
    return out;
}

std::function<PixelBuffer(int)> pushIn(std::shared_ptr<const PixelBuffer> scene, int width, int height, int frames, double zoom,
                                       Random& random) {
    const double endWidth = scene->width / zoom;
    const double endX = random.uniform(0, 1) * (scene->width - endWidth);
    const double endY = random.uniform(0, 1) * (scene->height - endWidth * height / width);
    return [=](int frame) {
        const double t = frames > 1 ? std::clamp(static_cast<double>(frame) / (frames - 1), 0.0, 1.0) : 0;
        const double eased = t * t * (3 - 2 * t);
        return framed(*scene, {endX * eased, endY * eased, scene->width + (endWidth - scene->width) * eased}, width, height);
    };
}

}  // namespace imagefixtures
