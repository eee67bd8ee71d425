#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "Platform/Imaging/ImageMetadata.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"

// One codec for the photo library, the UI's images and the analysis. Formats: JPEG, PNG, HEIF/HEIC,
// WebP, GIF (first frame) and TIFF; anything else is refused. Every decode is upright (the EXIF
// orientation applied) and in sRGB. All functions are thread-safe and throw ImagingError on failure.
namespace imaging {

PixelBuffer decodeFile(const std::filesystem::path& path);
PixelBuffer decodeData(std::span<const std::uint8_t> bytes);

// Decodes at about `targetSize`, shrinking while loading (a JPEG is decoded at 1/2, 1/4 or 1/8 scale
// first, which is what makes it fast). Never enlarges: a smaller image comes back at its own size.
PixelBuffer thumbnailFromFile(const std::filesystem::path& path, PixelSize targetSize, ContentMode mode);
PixelBuffer thumbnailFromData(std::span<const std::uint8_t> bytes, PixelSize targetSize, ContentMode mode);

// Reads the header and the metadata only.
ImageMetadata metadataOfFile(const std::filesystem::path& path);
ImageMetadata metadataOfData(std::span<const std::uint8_t> bytes);

// How a JPEG stores colour: `automatic` keeps full chroma at quality 90 and above and halves it in
// both directions below; `halved` always halves it, as phone cameras write their photos.
enum class ChromaSubsampling { automatic, halved };
// JPEG has no alpha: transparent pixels are composited over black. `quality` is 1...100.
std::vector<std::uint8_t> encodeJPEG(const PixelBuffer& image, int quality = 90, const EmbeddedMetadata& metadata = {},
                                     ChromaSubsampling chroma = ChromaSubsampling::automatic);
// Opaque images are written without an alpha channel.
std::vector<std::uint8_t> encodePNG(const PixelBuffer& image, const EmbeddedMetadata& metadata = {});

}  // namespace imaging
