#pragma once

#include <cstdint>
#include <vector>

// Small files whose headers claim a huge picture: what a decoder must refuse before it allocates for it.
namespace imagefixtures {

// A JPEG of a few kilobytes whose frame header says `width` x `height` (4:2:0 colour): progressive
// (libjpeg would keep every coefficient of the full size) or baseline; with `colourProfile`, an ICC
// marker sends it past the codec's own JPEG path to the image library.
std::vector<std::uint8_t> jpegClaiming(int width, int height, bool progressive, bool colourProfile = false);
// A PNG (8-bit RGB, interlaced or not) whose header says `width` x `height`, its image data a deflate
// stream of the first rows of zeros, cut short.
std::vector<std::uint8_t> pngClaiming(int width, int height, bool interlaced = false);
// A GIF whose screen is `width` x `height` (at most 65535 each), holding one image of 1 x 1 or, with
// `imageFillsScreen`, of the whole screen, its data cut short after the first pixel.
std::vector<std::uint8_t> gifClaiming(int width, int height, bool imageFillsScreen = false);
// A WebP (lossy or lossless, no alpha) whose frame header says `width` x `height` (at most 16383 each),
// with a few bytes of frame.
std::vector<std::uint8_t> webpClaiming(int width, int height, bool lossless);
// A TIFF (8-bit grey, uncompressed) whose tags say `width` x `height`: one strip, or square tiles of
// `tileSide` (a multiple of 16), with a few bytes of image data.
std::vector<std::uint8_t> tiffClaiming(std::uint32_t width, std::uint32_t height, std::uint32_t tileSide = 0);
// `heif` (an encoded HEIF) with every image's spatial extents made to say `width` x `height`; with
// `ofWidth` x `ofHeight`, only those that said that (the picture's and not its thumbnail's).
std::vector<std::uint8_t> heifClaiming(std::vector<std::uint8_t> heif, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t ofWidth = 0, std::uint32_t ofHeight = 0);

}  // namespace imagefixtures
