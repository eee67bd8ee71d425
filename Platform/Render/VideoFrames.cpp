/*
 * Supplies the picture of a video at a given time and paints it for a player layer. Drawing asks
 * for the current item's frame, which comes from a short list of recent frames or else is decoded
 * and added to it. The list is shared by all threads under one mutex and ordered by last use, so
 * the frame unused for longest drops out first.
 */
#include "Platform/Render/VideoFrames.hpp"

#include <algorithm>
#include <deque>
#include <mutex>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Media/Asset.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/PlayerLayer.hpp"

namespace render {

namespace {

// A few frames: a screen shows one or two players, and a test or a tour draws it a few times.
constexpr size_t keptVideoFrames = 8;

struct KeptFrame {
    std::shared_ptr<const media::Asset> asset;  // kept alive, so its address names it
    media::Time time;
    std::shared_ptr<const ui::ImagePixels> pixels;  // none: nothing to show there
};

std::mutex keptFramesMutex;

std::deque<KeptFrame>& keptFrames() {
    static std::deque<KeptFrame> frames;  // most recent first
    return frames;
}

// Any failure to decode is logged and becomes null. The caller keeps that null as well, so a bad
// frame is not decoded again at each draw.
std::shared_ptr<const ui::ImagePixels> decodeFrame(const std::shared_ptr<const media::Asset>& asset, media::Time time) {
    try {
        auto generator = media::AssetImageGenerator::make(asset);
        // Asks for the picture turned the way the track's transform says, so the drawing code need
        // not rotate it.
        generator->appliesPreferredTrackTransform = true;
        imaging::PixelBuffer frame = generator->copyCGImage(time);
        auto pixels = std::make_shared<ui::ImagePixels>();
        pixels->width = frame.width;
        pixels->height = frame.height;
        // Widened before multiplying, so a large frame does not overflow int.
        pixels->rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
        // Rows are packed without gaps: row y starts at y × width × 4, so in a frame 100 wide row
        // 2 starts at 800.
        for (int y = 0; y < frame.height; ++y)
            std::copy_n(frame.row(y), static_cast<size_t>(frame.width) * 4,
                        pixels->rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * frame.width * 4));
        return pixels;
    } catch (const std::exception& e) {
        foundation::debugPrint(std::string("no video frame to draw: ") + e.what());
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const ui::ImagePixels> videoFrame(const std::shared_ptr<const media::Asset>& asset, media::Time time) {
    if (!asset || !time.isNumeric()) return nullptr;
    {
        std::lock_guard lock(keptFramesMutex);
        auto& frames = keptFrames();
        auto found = std::find_if(frames.begin(), frames.end(), [&](const KeptFrame& kept) {
            return kept.asset == asset && kept.time == time;
        });
        if (found != frames.end()) {
            // Copied out first, since erasing invalidates the iterator; moving the entry to the
            // front marks it as just used.
            KeptFrame kept = *found;
            frames.erase(found);
            frames.push_front(kept);
            return kept.pixels;
        }
    }
    // Decoded outside the lock: two threads may decode the same frame once each, never wait on each other.
    auto pixels = decodeFrame(asset, time);
    std::lock_guard lock(keptFramesMutex);
    auto& frames = keptFrames();
    frames.push_front({asset, time, pixels});
    // One entry is added at a time, so removing one is enough to keep the limit.
    if (frames.size() > keptVideoFrames) frames.pop_back();
    return pixels;
}

// Also lets go of the assets the list keeps alive. Pictures already handed out stay valid through
// their own pointers.
void clearVideoFrames() {
    std::lock_guard lock(keptFramesMutex);
    keptFrames().clear();
}

void drawPlayerLayer(Canvas& canvas, const ui::PlayerLayer& layer) {
    if (!layer.isReadyForDisplay()) return;
    auto item = layer.player()->currentItem();
    CGRect rect = layer.videoRect();
    if (!item || rect.width() <= 0 || rect.height() <= 0) return;
    auto pixels = videoFrame(item->asset(), item->currentTime());
    if (!pixels) return;
    canvas.save();
    // The video rectangle may be larger than the layer, so the picture is cut at the layer's
    // bounds.
    canvas.clipRect(layer.bounds());
    canvas.drawImage(*pixels, rect);
    canvas.restore();
}

}  // namespace render
