#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

// HEIF files written with libheif itself, as a phone's camera writes them: the picture and, beside it,
// an embedded thumbnail (which the image library's own HEIF writer leaves out).
namespace imagefixtures {

// `picture` as 8-bit RGB (HEVC at `quality`, 1...100) and, when `thumbnailSide` is positive, an embedded
// thumbnail of `thumbnail` (the picture itself when null) scaled to fit a square of that side, which
// must be smaller than the long side of what it is made from. Throws std::runtime_error when libheif
// cannot write it.
std::vector<std::uint8_t> heifWithThumbnail(const imaging::PixelBuffer& picture, int thumbnailSide,
                                            const imaging::PixelBuffer* thumbnail = nullptr, int quality = 50);

}  // namespace imagefixtures
