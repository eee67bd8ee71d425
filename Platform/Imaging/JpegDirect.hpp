#pragma once

// Internal to the codec: small decodes of JPEGs straight through libjpeg, without the image library.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Imaging/ImageMetadata.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"

namespace imaging::jpeg {

bool isJPEG(std::span<const std::uint8_t> bytes);

// What the markers before the first frame tell, read without decoding.
struct Header {
    PixelSize stored;  // as the pixels are stored
    int orientation = 1;
    bool hasColourProfile = false;
    bool isPlainColour = false;  // 8-bit YCbCr or grey, which the direct path turns into RGBA
    // The frame's layout, for what a decode must hold: progressive, its components' sampling factors
    // (h << 4 | v, the first four) and how many components the first scan holds (0: not read).
    bool progressive = false;
    int components = 0;
    std::array<std::uint8_t, 4> sampling{};
    int firstScanComponents = 0;
    // The camera's own small JPEG (EXIF IFD1), when there is one: where it lies in `bytes`.
    std::span<const std::uint8_t> embeddedThumbnail;
    // The EXIF IFD's capture date, its sub-second and offset tags and the user comment's text, and the
    // XMP packet: where they lie in `bytes` (empty when absent).
    std::string_view dateTimeOriginal, subsecondsOriginal, offsetOriginal, userComment;
    std::string_view xmp;
};
// The markers up to the frame header.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes);
// True when the markers up to the first scan, frame header included, lie whole within `bytes`.
bool hasScanWithin(std::span<const std::uint8_t> bytes);
// Every marker up to the first scan (what the image library reads for a JPEG's metadata), accepted
// by libjpeg's own header read too; none when it is not whole within `bytes` or is damaged.
std::optional<Header> readWholeHeader(std::span<const std::uint8_t> bytes);

// The memory any decode of the image holds besides its result, as its frame and first scan state it:
// a progressive or multi-scan JPEG keeps every DCT coefficient of the full-size image (two bytes each,
// whatever the scale of the output). Zero for a single-scan sequential JPEG, which is decoded a band
// at a time; none when the markers up to the first scan do not read.
std::optional<std::uint64_t> coefficientBytes(std::span<const std::uint8_t> bytes);

// The upright image stretched to exactly `upright` (area resampled), decoded at the smallest DCT scale
// (1/8, 1/4, 1/2 or 1) that still covers it, libjpeg held to `memoryBudget` bytes. None when the direct
// path does not apply or libjpeg complained in any way (a colour profile, CMYK, damaged or truncated
// data): the image library then decodes it and says what is wrong. An ImagingError (tooLarge) when
// libjpeg needed more than the budget.
std::optional<PixelBuffer> decodeScaled(std::span<const std::uint8_t> bytes, const Header& header, PixelSize upright,
                                        std::size_t memoryBudget);

// An opaque image as a plain JPEG (no metadata), chroma halved or full; none when libjpeg fails.
std::optional<std::vector<std::uint8_t>> encode(const PixelBuffer& image, int quality, bool halveChroma);

// Stored-pixel orientation applied: the upright image.
PixelBuffer orient(const PixelBuffer& stored, int orientation);

}  // namespace imaging::jpeg
