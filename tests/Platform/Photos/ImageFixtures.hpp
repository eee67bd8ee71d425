/*
 * Writes gradient pictures to disk as JPEG or PNG and builds the embedded metadata they may carry,
 * giving tests decodable files of known size, colour and date.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>

#include "Platform/Imaging/ImageCodec.hpp"

namespace photos::testing {

// A small real image: a diagonal gradient, so that crops and scales show in the pixels.
inline void writeImage(const std::filesystem::path& path, int width, int height, bool png = false,
                       imaging::EmbeddedMetadata metadata = {}) {
    auto pixels = imaging::PixelBuffer::make(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.pixel(x, y);
            // Red follows x and green follows y, in whole numbers from 0 to below 255: at width
            // 200, x = 100 gives 127.
            p[0] = static_cast<uint8_t>(255 * x / width);
            p[1] = static_cast<uint8_t>(255 * y / height);
            p[2] = 128;
        }
    auto bytes = png ? imaging::encodePNG(pixels, metadata) : imaging::encodeJPEG(pixels, 85, metadata);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed when this statement ends and can be read
    // straight after.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline imaging::EmbeddedMetadata takenAt(int year, int month, int day, int hour, bool screenshot = false) {
    imaging::EmbeddedMetadata metadata;
    metadata.dateTimeOriginal = imaging::ExifDateTime{year, month, day, hour, 0, 0, 0, 0};
    metadata.screenshot = screenshot;
    return metadata;
}

}  // namespace photos::testing
