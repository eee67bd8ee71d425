#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace artwork {

class ColorLookup;

// The charging animations the animation storage serves: one looping motif per catalogue entry
// (Triangles, Dream, Blup, Space, Peace, Corn, Hexagon, Spinner, Stars, Lines) on the app's dark page,
// in the palette's colours. The middle stays quiet: the player lays the battery figure over it.
// Portrait, sides in multiples of 16 (frame readers scale whole blocks); every motion has the clip's
// length as its period, so the loop has no seam.
constexpr int chargingClipWidth = 240, chargingClipHeight = 512, chargingClipFramesPerSecond = 30;
constexpr double chargingClipSeconds = 2.0;

// The names, in the catalogue's order.
const std::vector<std::string>& chargingClipNames();

// One frame of the named clip; throws std::invalid_argument for a name it does not know.
imaging::PixelBuffer chargingClipFrame(const std::string& name, int frame, const ColorLookup& colors);
// The encoded clip (H.264 in MP4, no sound). Throws media::MediaError when it cannot be encoded.
std::vector<std::uint8_t> chargingClip(const std::string& name, const ColorLookup& colors);

}  // namespace artwork
