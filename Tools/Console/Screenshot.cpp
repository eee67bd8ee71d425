/*
 * Renders the current screen, encodes it as a PNG and files it in the photo library as a
 * screenshot. Pixels move from the renderer into a codec buffer and become one set of PNG bytes,
 * which serves both the caller's optional file and a temporary file handed to the library. The
 * caller's file is written first, so a refusal there leaves the library untouched.
 */
#include "Tools/Console/Screenshot.hpp"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Render/DeclarativeRenderer.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Tools/Console/Command.hpp"

namespace console {

namespace fs = std::filesystem;

namespace {
// The file asked for, or a refusal that says why it could not be written.
void writeScreenshot(const fs::path& file, const std::vector<uint8_t>& png) {
    try {
        foundation::fileio::writeFileAtomically(file, png);
    } catch (const foundation::FileError& error) {
        std::error_code ignored;
        // A bare name such as "shot.png" has an empty parent path, so the current folder is
        // checked instead.
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        std::string why = error.localizedDescription();
        // The error_code overloads keep these checks from throwing while the write failure is
        // being reported.
        if (!fs::exists(folder, ignored)) why = "there is no folder " + folder.string();
        else if (!fs::is_directory(folder, ignored)) why = folder.string() + " is not a folder";
        throw ConsoleError("the screenshot could not be written to " + file.string() + ": " + why);
    }
}
}  // namespace

Screenshot takeScreenshot(const std::optional<fs::path>& file) {
    // Hosting views show what they host in the picture (the renderer draws player views' frames).
    static std::once_flag painters;
    // Must run before the screen is rendered; the once_flag registers the painter a single time
    // however many screenshots are taken.
    std::call_once(painters, [] { render::addDeclarativeContentPainter(); });
    ui::ImagePixels pixels = render::renderScreen().image();
    imaging::PixelBuffer buffer;
    buffer.width = pixels.width;
    buffer.height = pixels.height;
    // Rows are packed at four bytes a pixel, so a width of 390 gives a stride of 1560.
    buffer.stride = static_cast<size_t>(pixels.width) * 4;
    buffer.bytes = std::move(pixels.rgba);
    imaging::EmbeddedMetadata metadata;
    metadata.screenshot = true;
    // Encoded for speed: a person waits for the picture; the pixels are the same.
    std::vector<uint8_t> png = imaging::encodePNG(buffer, metadata, imaging::PNGEffort::fast);
    if (file) writeScreenshot(*file, png);

    foundation::Date now = foundation::Date::now();
    char name[64];
    // "%.0f" drops the fraction, so 1700000000.4 gives "Screenshot 1700000000.PNG".
    std::snprintf(name, sizeof name, "Screenshot %.0f.PNG", now.timeIntervalSince1970());
    // The library copies the picture in from a file of its own.
    fs::path staging = fs::path(foundation::NSTemporaryDirectory()) / ("nimbora-screenshot-" + std::to_string(::getpid()) + ".png");
    foundation::fileio::writeFileAtomically(staging, png);
    photos::TestAsset asset;
    asset.record.mediaType = photos::AssetMediaType::image;
    asset.record.mediaSubtypes = photos::AssetMediaSubtype::photoScreenshot;
    asset.record.creationDate = now;
    asset.record.modificationDate = now;
    asset.record.pixelWidth = buffer.width;
    asset.record.pixelHeight = buffer.height;
    asset.main = {staging, static_cast<int64_t>(png.size()), name};
    Screenshot shot{{}, buffer.width, buffer.height};
    try {
        photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { shot.localIdentifier = editor.add(asset); });
    } catch (...) {
        // Removal must not throw here, or it would replace the library's error that is about to be
        // rethrown.
        std::error_code ignored;
        fs::remove(staging, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove(staging, ignored);
    return shot;
}

}  // namespace console
