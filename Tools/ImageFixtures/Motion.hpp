#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "Platform/Imaging/PixelBuffer.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"

// Scenes cut from photographs, and a camera's slow move over one, for the clips of the demo device.
namespace imagefixtures {

// `width` x `height` pixels of `image` from (x, y); the rectangle lies inside the image.
imaging::PixelBuffer cropped(const imaging::PixelBuffer& image, int x, int y, int width, int height);
// `image` scaled to cover exactly `width` x `height` and cut around its centre.
imaging::PixelBuffer filledFrom(const imaging::PixelBuffer& image, int width, int height);
// The photograph's thumbnail covering `width` x `height`, cut around its centre.
imaging::PixelBuffer filled(const std::filesystem::path& photo, int width, int height);

// A window of a picture, in its pixels: the top left corner and the width (the height follows the
// frame's shape).
struct Window {
    double x, y, width;
};
// The frame of `width` x `height` that shows `window` of `scene`, sampled between pixels.
imaging::PixelBuffer framed(const imaging::PixelBuffer& scene, const Window& window, int width, int height);

// Frame n of a slow push in over `scene` (of the frames' shape): from the whole of it to `zoom` times
// closer towards a place `random` picks, eased at both ends, over `frames` frames.
std::function<imaging::PixelBuffer(int)> pushIn(std::shared_ptr<const imaging::PixelBuffer> scene, int width, int height,
                                                int frames, double zoom, Random& random);

}  // namespace imagefixtures
