#include "Tools/Console/Screenshot.hpp"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Render/DeclarativeRenderer.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/PlayerLayer.hpp"

namespace console {

namespace fs = std::filesystem;

namespace {

// A player view shows the frame its player is at, as the phone's screen would; one with nothing ready
// to show is left to its layer (its background). A frame that cannot be read is reported and left out.
bool drawPlayerFrame(render::Canvas& canvas, const ui::View& view, const render::DrawContext&) {
    const auto* playerView = dynamic_cast<const ui::PlayerView*>(&view);
    if (!playerView) return false;
    const auto& layer = playerView->playerLayer();
    auto player = layer.player();
    auto item = player ? player->currentItem() : nullptr;
    if (!item || !layer.isReadyForDisplay()) return true;
    try {
        auto generator = media::AssetImageGenerator::make(item->asset());
        generator->appliesPreferredTrackTransform = true;
        imaging::PixelBuffer frame = generator->copyCGImage(player->currentTime());
        ui::ImagePixels pixels{frame.width, frame.height, {}};
        pixels.rgba.reserve(static_cast<size_t>(frame.width) * 4 * static_cast<size_t>(frame.height));
        for (int y = 0; y < frame.height; ++y) {
            const auto* row = frame.bytes.data() + frame.stride * static_cast<size_t>(y);
            pixels.rgba.insert(pixels.rgba.end(), row, row + static_cast<size_t>(frame.width) * 4);
        }
        canvas.drawImage(pixels, layer.videoRect());
    } catch (const std::exception& error) {
        foundation::debugPrint(std::string("The screenshot shows no video frame: ") + error.what());
    }
    return true;
}

}  // namespace

Screenshot takeScreenshot(const std::optional<fs::path>& file) {
    // Hosting views show what they host in the picture, player views their frame.
    static std::once_flag painters;
    std::call_once(painters, [] {
        render::addDeclarativeContentPainter();
        render::addContentPainter(drawPlayerFrame);
    });
    ui::ImagePixels pixels = render::renderScreen().image();
    imaging::PixelBuffer buffer;
    buffer.width = pixels.width;
    buffer.height = pixels.height;
    buffer.stride = static_cast<size_t>(pixels.width) * 4;
    buffer.bytes = std::move(pixels.rgba);
    imaging::EmbeddedMetadata metadata;
    metadata.screenshot = true;
    std::vector<uint8_t> png = imaging::encodePNG(buffer, metadata);
    if (file) foundation::fileio::writeFileAtomically(*file, png);

    foundation::Date now = foundation::Date::now();
    char name[64];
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
        std::error_code ignored;
        fs::remove(staging, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove(staging, ignored);
    return shot;
}

}  // namespace console
