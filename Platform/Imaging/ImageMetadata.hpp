#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Date.hpp"

namespace imaging {

enum class ImageFormat { jpeg, png, heif, webp, gif, tiff };

std::string_view name(ImageFormat format);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// How a thumbnail meets its target size: `aspectFit` lies inside it, `aspectFill` covers it (both keep the
// aspect ratio; nothing is cropped, the view that shows the image crops).
enum class ContentMode { aspectFit, aspectFill };

// The camera's wall-clock time of capture, as the photo's metadata records it.
struct ExifDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    std::optional<int> utcOffsetSeconds;  // known only when the file records the offset

    // "YYYY:MM:DD HH:MM:SS", with the sub-second digits ("123") and offset ("+02:00") of their own tags.
    // None when the text is malformed or out of range.
    static std::optional<ExifDateTime> parse(std::string_view dateTime, std::string_view subseconds = {},
                                             std::string_view offset = {});
    // ISO 8601 as XMP writes it: "YYYY-MM-DDTHH:MM:SS[.fff][Z|+HH:MM]".
    static std::optional<ExifDateTime> parseISO8601(std::string_view text);

    std::string dateTimeText() const;         // "YYYY:MM:DD HH:MM:SS"
    std::string subsecondText() const;        // "123"
    std::optional<std::string> offsetText() const;  // "+02:00"
    std::string iso8601Text() const;

    // The instant: the wall-clock time read in the recorded offset, or in `fallbackUtcOffsetSeconds`
    // (the device's time zone) when none is recorded.
    foundation::Date date(int fallbackUtcOffsetSeconds = 0) const;

    bool operator==(const ExifDateTime&) const = default;
};

// What the file says about itself, read without decoding the pixels.
struct ImageMetadata {
    ImageFormat format = ImageFormat::jpeg;
    PixelSize pixelSize;  // upright: width and height after the orientation is applied
    int orientation = 1;  // EXIF orientation 1...8 of the stored pixels
    std::optional<ExifDateTime> dateTimeOriginal;
    bool isScreenshot = false;  // the EXIF or XMP user comment says "Screenshot"
};

// Metadata written by the encoders. JPEG carries all of it in EXIF; PNG carries the date and the
// screenshot mark in XMP and has no orientation.
struct EmbeddedMetadata {
    int orientation = 1;
    std::optional<ExifDateTime> dateTimeOriginal;
    bool screenshot = false;
};

}  // namespace imaging
