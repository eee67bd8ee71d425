#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace artwork {

class ColorLookup;

// The widget tutorial's clip: a home screen whose icons start to jiggle under a long press, the "+"
// in its corner tapped, the widget sheet rising with a storage widget and its "Add Widget" button
// tapped, and the widget standing on the home screen. 6.5 s at 10 frames a second (its end falls
// between two whole seconds), H.264 in MP4, drawn in the palette's colours.
constexpr int tutorialMovieWidth = 270, tutorialMovieHeight = 480, tutorialMovieFramesPerSecond = 10;
constexpr double tutorialMovieSeconds = 6.5;

// One frame of it.
imaging::PixelBuffer tutorialMovieFrame(int frame, const ColorLookup& colors);
// The encoded clip. Throws media::MediaError when it cannot be encoded.
std::vector<std::uint8_t> tutorialMovie(const ColorLookup& colors);

}  // namespace artwork
