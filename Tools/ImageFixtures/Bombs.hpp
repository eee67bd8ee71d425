#pragma once

#include <cstdint>
#include <vector>

// Small files whose headers claim a huge picture: what a decoder must refuse before it allocates for it.
namespace imagefixtures {

// A JPEG of a few kilobytes whose frame header says `width` x `height` (4:2:0 colour): progressive
// (libjpeg would keep every coefficient of the full size) or baseline; with `colourProfile`, an ICC
// marker sends it past the codec's own JPEG path to the image library.
std::vector<std::uint8_t> jpegClaiming(int width, int height, bool progressive, bool colourProfile = false);
// A PNG (8-bit grey) whose header says `width` x `height`, its image data a deflate stream of the first
// rows of zeros, cut short.
std::vector<std::uint8_t> pngClaiming(int width, int height);
// A GIF whose screen is `width` x `height` (at most 65535 each), holding one 1 x 1 image.
std::vector<std::uint8_t> gifClaiming(int width, int height);
// A TIFF (8-bit grey, uncompressed, one strip) whose tags say `width` x `height`, with a few bytes of strip.
std::vector<std::uint8_t> tiffClaiming(std::uint32_t width, std::uint32_t height);

}  // namespace imagefixtures
