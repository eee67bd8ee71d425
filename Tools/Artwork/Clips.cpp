/*
 * Turns a drawn canvas into a frame for the clip writer, and clip settings into encoded bytes by
 * way of a temporary file that is read back and removed.
 */
#include "Tools/Artwork/Clips.hpp"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "Platform/Foundation/FileIO.hpp"

namespace artwork {

imaging::PixelBuffer frameOf(const render::Canvas& canvas) {
    const ui::ImagePixels pixels = canvas.image();
    imaging::PixelBuffer buffer = imaging::PixelBuffer::make(pixels.width, pixels.height);
    // Replaces the buffer's own bytes, so it relies on both types laying out pixels alike.
    buffer.bytes = pixels.rgba;
    return buffer;
}

std::vector<std::uint8_t> encodedClip(const mediafixtures::ClipSettings& settings) {
    // The writer muxes to a file; one name per process and call.
    static std::atomic<int> serial{0};
    const auto file = std::filesystem::temp_directory_path() /
                      ("artwork-clip-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".mp4");
    mediafixtures::writeClip(file, settings);
    auto bytes = foundation::fileio::readFile(file);
    std::filesystem::remove(file);
    return bytes;
}

}  // namespace artwork
