#pragma once

// Internal to the codec: what a container's own headers say of how its decoder will hold the picture,
// read without the image library, for the decode budget.

#include <cstdint>
#include <optional>
#include <span>

namespace imaging::layout {

// A WebP's chunks: a lossless or animated picture is decoded whole at full size (four bytes a pixel),
// and an alpha plane is decoded at full size whatever the output's scale. None when the chunks do not read.
struct Webp {
    bool lossless = false;
    bool animated = false;
    bool alpha = false;
};
std::optional<Webp> webp(std::span<const std::uint8_t> bytes);

// The tiles of a TIFF's first directory (the page that is decoded); zero sides when it is stored in
// strips. None when the directory does not read (BigTIFF included).
struct TiffTiles {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool tiled() const { return width > 0 && height > 0; }
};
std::optional<TiffTiles> tiffTiles(std::span<const std::uint8_t> bytes);

}  // namespace imaging::layout
