#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Imaging/ImageMetadata.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"

// One codec for the photo library, the UI's images and the analysis. Formats: JPEG, PNG, HEIF/HEIC,
// WebP, GIF (first frame) and TIFF; anything else is refused. Every decode is upright (the EXIF
// orientation applied) and in sRGB. All functions are thread-safe and throw ImagingError on failure.
namespace imaging {

// What one decode may take on, read from the image's own header before any pixel is decoded: a stated
// size of more pixels than `maximumPixels` (a 200-megapixel camera's photo fits), or a decode that would
// hold more than `decoderMemoryBudget` bytes at its peak (its result, see `DecodeCost`), is refused with
// ImagingError `tooLarge`. libjpeg is held to the same budget.
inline constexpr long long maximumPixels = 200'000'000;
// The largest photos a phone's camera writes must decode at any size: a 48-megapixel HEIF without an
// embedded thumbnail large enough is decoded whole by libheif, counted at six bytes a pixel (275 MiB)
// even for a 200 x 200 thumbnail. A decode that passes holds at most this much (HEIF up to about 67
// megapixels; a 64-megapixel one took 399 MiB when its decoder went uncounted), so the analysis' one
// decode per processor is no worse at its worst than it was then.
inline constexpr std::size_t decoderMemoryBudget = std::size_t(384) << 20;

// What a decode holds at its peak, counted from the header: its result (RGBA, held once) and what the
// decoder holds besides it. That is a progressive or multi-scan JPEG's coefficients at full size,
// whatever the output's scale; the whole picture of a format whose decoder keeps one (an interlaced
// PNG, a HEIF (unless made from its embedded thumbnail, counted at that one's size), a GIF's frame, a lossless or animated WebP's, a WebP's alpha plane); a WebP's frame at
// the size it is decoded at; two rows of a tiled TIFF's tiles; and for a turned image the copy it is
// turned from. A sequential JPEG, a plain PNG and a TIFF in strips are decoded a band at a time.
struct DecodeCost {
    PixelSize result;  // upright
    std::uint64_t resultBytes = 0;
    std::uint64_t workingBytes = 0;
    std::uint64_t total() const { return resultBytes + workingBytes; }
};
// The cost of `decodeData(bytes)` (no target) or of `thumbnailFromData(bytes, *target, mode)`. Throws as
// they do for data that does not read, and `tooLarge` beyond `maximumPixels`; a total beyond
// `decoderMemoryBudget` is what they refuse.
DecodeCost decodeCostOfData(std::span<const std::uint8_t> bytes, std::optional<PixelSize> target = std::nullopt,
                            ContentMode mode = ContentMode::aspectFit);

PixelBuffer decodeFile(const std::filesystem::path& path);
PixelBuffer decodeData(std::span<const std::uint8_t> bytes);

// Decodes at `thumbnailSize(upright size, targetSize, mode)`, shrinking while loading: a JPEG without a
// colour profile is decoded by libjpeg at the smallest DCT scale (1/8, 1/4, 1/2) that still covers that
// size, straight into RGBA, then area-resampled and turned upright; a HEIF whose embedded thumbnail
// covers that size and has the picture's proportions (within a pixel) is made from that thumbnail
// (and counted at its size); other images go through the image library. Never enlarges: a smaller
// image comes back at its own size.
PixelBuffer thumbnailFromFile(const std::filesystem::path& path, PixelSize targetSize, ContentMode mode);
PixelBuffer thumbnailFromData(std::span<const std::uint8_t> bytes, PixelSize targetSize, ContentMode mode);

// The size of a thumbnail of an upright image of `image` pixels: scaled to lie inside (fit) or cover
// (fill) `target`, rounded, at least 1 x 1, never larger than the image.
PixelSize thumbnailSize(PixelSize image, PixelSize target, ContentMode mode);

// The upright image stretched to exactly `size` (area resampled, from the smallest JPEG DCT scale that
// covers it): for a small copy whose proportions were rounded, brought to the proportions of its original.
PixelBuffer scaledFromData(std::span<const std::uint8_t> bytes, PixelSize size);

// A thumbnail (aspect fit inside `targetSize`) for keeping: from the camera's own EXIF thumbnail of a JPEG,
// or a HEIF's embedded one, when that one is at least as large as the result and has the photo's
// proportions (within a pixel), else from one decode of the image.
struct KeptThumbnail {
    PixelBuffer image;
    PixelSize originalSize;  // upright
    bool fromEmbeddedThumbnail = false;
};
KeptThumbnail thumbnailForKeepingFromData(std::span<const std::uint8_t> bytes, PixelSize targetSize);

// Reads the header and the metadata only.
ImageMetadata metadataOfFile(const std::filesystem::path& path);
ImageMetadata metadataOfData(std::span<const std::uint8_t> bytes);
// The same read by the image library alone, without the codec's own JPEG header reading (which must
// agree with it).
ImageMetadata metadataThroughImageLibrary(std::span<const std::uint8_t> bytes);

// How a JPEG stores colour: `automatic` keeps full chroma at quality 90 and above and halves it in
// both directions below; `halved` always halves it, as phone cameras write their photos.
enum class ChromaSubsampling { automatic, halved };
// JPEG has no alpha: transparent pixels are composited over black. `quality` is 1...100.
std::vector<std::uint8_t> encodeJPEG(const PixelBuffer& image, int quality = 90, const EmbeddedMetadata& metadata = {},
                                     ChromaSubsampling chroma = ChromaSubsampling::automatic);
// How hard a PNG is compressed: `compact` for the files a library keeps; `fast` for a picture a
// person waits for (a screenshot): about four times faster, the file about a fifth larger, the
// pixels the same.
enum class PNGEffort { compact, fast };
// Opaque images are written without an alpha channel.
std::vector<std::uint8_t> encodePNG(const PixelBuffer& image, const EmbeddedMetadata& metadata = {},
                                    PNGEffort effort = PNGEffort::compact);

}  // namespace imaging
