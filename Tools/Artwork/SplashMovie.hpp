#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace artwork {

class ColorLookup;
class IconTable;

// The splash screen's clip: the app's logo breathing in a widening ring, on the colour of the page it
// plays on, so no box stands out around it. The splash is built before the start-up's theme command
// runs and keeps the colours it was built with, so its page is always the light one. Square, as the
// splash lays its video out (0.7 of the screen's width each way); 1 s at 10 frames a second, looped
// by the screen; H.264 in MP4.
constexpr int splashMovieSide = 540, splashMovieFramesPerSecond = 10;
constexpr double splashMovieSeconds = 1;
// The catalogue colour it is drawn on.
inline constexpr const char* splashMoviePage = "lightBackgroundPageBackground";

// One frame of it.
imaging::PixelBuffer splashMovieFrame(int frame, const ColorLookup& colors, const IconTable& icons);
// The encoded clip. Throws media::MediaError when it cannot be encoded.
std::vector<std::uint8_t> splashMovie(const ColorLookup& colors, const IconTable& icons);

}  // namespace artwork
