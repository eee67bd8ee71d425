#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// Decoded pixels: RGBA, 8 bits per channel, straight (not premultiplied) alpha, top row first.
// A plain value; `stride` is the distance between rows in bytes (at least 4 * width).
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> bytes;

    // A buffer of `width` x `height` pixels with tightly packed rows, every byte set to `fill`.
    // Non-positive sizes give an empty buffer.
    static PixelBuffer make(int width, int height, std::uint8_t fill = 0) {
        PixelBuffer buffer;
        if (width <= 0 || height <= 0) return buffer;
        buffer.width = width;
        buffer.height = height;
        buffer.stride = static_cast<std::size_t>(width) * 4;
        buffer.bytes.assign(buffer.stride * static_cast<std::size_t>(height), fill);
        return buffer;
    }

    bool empty() const { return width <= 0 || height <= 0; }
    // True when the fields describe a buffer that `bytes` can hold.
    bool isValid() const {
        return width > 0 && height > 0 && stride >= static_cast<std::size_t>(width) * 4 &&
               bytes.size() >= stride * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * 4;
    }

    // Every pixel's alpha is 255 (an empty buffer is opaque).
    bool isOpaque() const {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* line = row(y);
            std::uint8_t all = 255;  // no early exit inside a row: the loop vectorises
            for (int x = 0; x < width; ++x) all &= line[4 * x + 3];
            if (all != 255) return false;
        }
        return true;
    }

    std::uint8_t* row(int y) { return bytes.data() + stride * static_cast<std::size_t>(y); }
    const std::uint8_t* row(int y) const { return bytes.data() + stride * static_cast<std::size_t>(y); }
    std::uint8_t* pixel(int x, int y) { return row(y) + static_cast<std::size_t>(x) * 4; }
    const std::uint8_t* pixel(int x, int y) const { return row(y) + static_cast<std::size_t>(x) * 4; }

    bool operator==(const PixelBuffer&) const = default;
};

}  // namespace imaging
