/*
 * Draws the splash clip and has it encoded. splashMovie sets size, rate and length and passes a
 * callback that turns a frame number into a picture through splashMovieFrame. A frame depends on
 * its number and the two lookups alone, so nothing is carried from one frame to the next.
 */
#include "Tools/Artwork/SplashMovie.hpp"

#include <cmath>

#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Tools/Artwork/Clips.hpp"
#include "Tools/Artwork/ColorLookup.hpp"
#include "Tools/Artwork/Icons.hpp"

namespace artwork {

namespace {

using foundation::CGRect;
constexpr auto splashLook = ui::UserInterfaceStyle::light;

}  // namespace

imaging::PixelBuffer splashMovieFrame(int frame, const ColorLookup& colors, const IconTable& icons) {
    const double side = splashMovieSide;
    // At 10 frames a second frame 5 is at t = 0.5, where the pulse is 1, and frame 9 has the same
    // pulse as frame 1.
    const double t = static_cast<double>(frame) / splashMovieFramesPerSecond;
    // 0 at the loop's ends, 1 in its middle, so the loop has no seam.
    const double pulse = 0.5 - 0.5 * std::cos(2 * M_PI * t / splashMovieSeconds);
    render::Canvas canvas(side, side, 1);
    canvas.fillRect({{0, 0}, {side, side}}, colors(splashMoviePage, splashLook));

    const foundation::CGPoint centre{side / 2, side / 2};
    // The logo's blue, the accent of the dark look (the light look's accent is too pale on its page).
    ui::RGBA ring = colors("darkTextAccent", splashLook);
    // The ring fades as it widens: 0.45 of the colour's own alpha at pulse 0, 0.45 * 0.4 = 0.18 of
    // it at pulse 1.
    ring.alpha *= 0.45 * (1 - 0.6 * pulse);
    render::StrokeStyle stroke;
    stroke.width = side * 0.012;
    // For a side of 540 this runs from 145.8 to 189, which keeps the ring outside the logo's
    // square at every pulse.
    const double radius = side * (0.27 + 0.08 * pulse);
    canvas.strokePath(ui::BezierPath::ovalIn({{centre.x - radius, centre.y - radius}, {radius * 2, radius * 2}}), ring, stroke);

    const double logoSide = side * (0.34 + 0.02 * pulse);
    render::Canvas logo(logoSide, logoSide, 1);
    icons.draw("icon40PxVevizorLogo", logo, colors);
    canvas.drawImage(logo.image(), {{centre.x - logoSide / 2, centre.y - logoSide / 2}, {logoSide, logoSide}});
    return frameOf(canvas);
}

std::vector<std::uint8_t> splashMovie(const ColorLookup& colors, const IconTable& icons) {
    mediafixtures::ClipSettings settings;
    settings.width = splashMovieSide;
    settings.height = splashMovieSide;
    settings.framesPerSecond = splashMovieFramesPerSecond;
    settings.duration = splashMovieSeconds;
    // Holds references only, so the settings must not be used after colors and icons are gone.
    settings.pictures = [&colors, &icons](int frame) { return splashMovieFrame(frame, colors, icons); };
    return encodedClip(settings);
}

}  // namespace artwork
