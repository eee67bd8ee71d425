#pragma once

#include <cstdint>
#include <vector>

// Whole pictures larger than a decode may hold at full size, made without holding them.
namespace imagefixtures {

// A baseline JPEG (4:2:0) of `width` x `height` (1...65535 each): red rises from left to right, green
// from top to bottom, blue is 128. Written a row at a time: a 100-megapixel one in about a second, in
// a few megabytes.
std::vector<std::uint8_t> largeJpeg(int width, int height);

}  // namespace imagefixtures
