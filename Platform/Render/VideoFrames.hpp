#pragma once

#include <memory>

#include "Platform/Media/Time.hpp"
#include "Platform/UI/Image.hpp"

namespace media {
class Asset;
}

namespace ui {
class PlayerLayer;
}

namespace render {

class Canvas;

// The upright frame an asset shows at `time`, decoded by the media layer's still-frame generator
// (the path library thumbnails take). The last few frames asked for are kept, so drawing a screen
// twice decodes a clip once. None when the asset has no picture at that time or cannot be read.
// Thread-safe.
std::shared_ptr<const ui::ImagePixels> videoFrame(const std::shared_ptr<const media::Asset>& asset, media::Time time);
// Forgets the kept frames (a test that rewrites a clip in place).
void clearVideoFrames();

// The frame a player layer's current item shows at its current time, in the layer's video rect
// (its gravity), clipped to its bounds; nothing without an item that is ready and readable.
void drawPlayerLayer(Canvas& canvas, const ui::PlayerLayer& layer);

}  // namespace render
