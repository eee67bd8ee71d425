/*
 * Draws the widget tutorial as a picture of one moment and has the clip encoded. tutorialMovie
 * passes a callback that draws the frame of a given number; tutorialMovieFrame turns the number
 * into seconds and compares them with the fixed times of the story, so a frame can be drawn
 * without those before it. What is drawn later covers what came earlier: background, icons, placed
 * widget, plus button, sheet, finger. A change to one time usually needs the matching times of the
 * finger and the buttons changed too.
 */
#include "Tools/Artwork/TutorialMovie.hpp"

#include <cmath>
#include <string>

#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/Font.hpp"
#include "Tools/Artwork/Clips.hpp"
#include "Tools/Artwork/ColorLookup.hpp"

namespace artwork {

namespace {

using foundation::CGRect;
constexpr auto movieLook = ui::UserInterfaceStyle::dark;

// The colours of one frame, looked up together so that the drawing helpers need no ColorLookup.
struct MoviePalette {
    ui::RGBA top, bottom, sheet, card, accent, accentEnd, white, ring, bar, finger;
    std::vector<ui::RGBA> icons;
};

MoviePalette moviePalette(const ColorLookup& colors) {
    MoviePalette p;
    p.top = colors("cerulean", movieLook);
    p.bottom = colors("purpleishBlue", movieLook);
    p.sheet = colors("darkTwo", movieLook);
    p.card = colors("black", movieLook);
    p.accent = colors("lightishBlueTwo", movieLook);
    p.accentEnd = colors("purpleishBlue", movieLook);
    p.white = colors("white", movieLook);
    p.ring = colors("amber", movieLook);
    p.bar = colors("sunflowerYellow", movieLook);
    p.finger = ui::RGBA{p.white.red, p.white.green, p.white.blue, 0.55};
    // The order decides which icon gets which colour, since icons take these by their index modulo
    // the list's size.
    for (const char* name : {"azure", "wintergreen", "tangerine", "barbiePink", "lightishBlue", "sunflowerYellow"})
        p.icons.push_back(colors(name, movieLook));
    return p;
}

// The storage widget as the sheet and the home screen show it: a ring and two bars on a dark card.
void drawMovieWidget(render::Canvas& canvas, const CGRect& rect, const MoviePalette& p) {
    canvas.fillRoundedRect(rect, 16, p.card);
    // Leaves 12 points around the ring: a widget 110 high gives a side of 86.
    const double side = rect.size.height - 24;
    const foundation::CGPoint centre{rect.origin.x + 12 + side / 2, rect.origin.y + 12 + side / 2};
    render::StrokeStyle ring;
    ring.width = side * 0.16;
    ring.cap = render::LineCap::round;
    // One full turn that starts at the top, the point the trimmed stroke below is measured from.
    // The radius is cut by half the line's width so that the ring's outer edge stays inside the
    // square.
    auto circle = ui::BezierPath::arc(centre, side / 2 - ring.width / 2, -M_PI / 2, 1.5 * M_PI, true);
    canvas.strokePath(circle, ui::RGBA{1, 1, 1, 0.25}, ring);
    // The same circle again, stopped at 82 per cent of its length, over the pale full ring.
    ring.trimEnd = 0.82;
    canvas.strokePath(circle, p.ring, ring);
    // For a widget at x = 17 that is 236 wide and 110 high, the bars start at 17 + 86 + 28 = 131
    // and are 108 wide, which leaves 14 free at the right edge.
    const double x = rect.origin.x + side + 28, width = rect.origin.x + rect.size.width - 14 - x;
    for (int i = 0; i < 2; ++i) {
        // The bars' tops lie at 0.38 and 0.70 of the height.
        const double y = rect.origin.y + rect.size.height * (0.38 + 0.32 * i);
        canvas.fillRoundedRect({{x, y}, {width, 8}}, 4, ui::RGBA{1, 1, 1, 0.25});
        canvas.fillRoundedRect({{x, y}, {width * (i == 0 ? 0.2 : 0.8), 8}}, 4, p.bar);
    }
}

void drawFinger(render::Canvas& canvas, foundation::CGPoint at, double pressed, const MoviePalette& p) {
    // Pressed runs from 0 to 1 and shrinks the fingertip from 16 to 12.
    const double radius = 16 - 4 * pressed;
    canvas.fillPath(ui::BezierPath::ovalIn({{at.x - radius, at.y - radius}, {radius * 2, radius * 2}}), p.finger);
}

}  // namespace

imaging::PixelBuffer tutorialMovieFrame(int frame, const ColorLookup& colors) {
    const MoviePalette p = moviePalette(colors);
    const double w = tutorialMovieWidth, h = tutorialMovieHeight;
    // Both this quotient and the decimal literals below are rounded to the nearest double, so
    // frame 24 gives exactly 2.4 and meets t >= 2.4.
    const double t = static_cast<double>(frame) / tutorialMovieFramesPerSecond;
    render::Canvas canvas(w, h, 1);
    canvas.fillRect({{0, 0}, {w, h}}, render::LinearGradient::make({p.top, p.bottom}, {0, 0}, {0, h}));

    const bool placed = t >= 5.5;
    // The finger goes down at 0.4, so the icons start to move after 0.4 s of pressing. They stop
    // in the frame that shows the widget placed.
    const bool jiggling = t >= 0.8 && !placed;
    // The home screen's icons; once the widget stands at the top they move down a block.
    const double gridTop = placed ? 190 : 70;
    // Five rows of four before the widget is placed, three after it: the rows then start at 190,
    // below the widget's lower edge at 170.
    for (int i = 0; i < (placed ? 12 : 20); ++i) {
        const double x = 17 + (i % 4) * 64, y = gridTop + (i / 4) * 70;
        canvas.save();
        // Moves the origin to the middle of the icon so that it turns about its own centre; save
        // and restore keep the moves from adding up.
        canvas.translate(x + 22, y + 22);
        // Icons next to each other lean opposite ways and swap in the next frame. The angle is in
        // radians, about 3.4 degrees.
        if (jiggling) canvas.rotate(((frame + i) % 2 ? 1 : -1) * 0.06);
        canvas.fillRoundedRect({{-22, -22}, {44, 44}}, 11, p.icons[static_cast<size_t>(i) % p.icons.size()]);
        canvas.restore();
    }
    // From 17 to 253, the same span as the grid, whose last column ends at 17 + 3 * 64 + 44 = 253.
    if (placed) drawMovieWidget(canvas, {{17, 60}, {236, 110}}, p);

    // The "+" that jiggle mode shows in the corner.
    if (jiggling) {
        // The finger drawn at the end slides to this same point: it appears at 1.9 s at (94, 196)
        // and arrives at 2.3 s, just before the press.
        const foundation::CGPoint plus{30, 36};
        const bool pressed = t >= 2.4 && t < 3.0;
        canvas.fillPath(ui::BezierPath::ovalIn({{plus.x - 13, plus.y - 13}, {26, 26}}), pressed ? p.accentEnd : p.accent);
        canvas.fillRect({{plus.x - 7, plus.y - 1.5}, {14, 3}}, p.white);
        canvas.fillRect({{plus.x - 1.5, plus.y - 7}, {3, 14}}, p.white);
    }
    // The widget sheet rises, offers the widget, and goes with the tap on "Add Widget".
    if (t >= 3.3 && !placed) {
        // Goes from 0 at 3.3 s to 1 at 3.7 s and stays there, so the sheet's top moves from 480 up
        // to 180.
        const double rise = std::min(1.0, (t - 3.3) / 0.4);
        const double top = h - 300 * rise;
        // The sheet is 320 high but rises only 300, so its square lower edge stays below the
        // picture.
        canvas.fillRoundedRect({{0, top}, {w, 320}}, 20, p.sheet, ui::topLeft | ui::topRight);
        drawMovieWidget(canvas, {{17, top + 40}, {236, 110}}, p);
        const CGRect button{{17, top + 190}, {236, 44}};
        canvas.fillRoundedRect(button, 22, render::LinearGradient::inRect({p.accent, p.accentEnd}, button, {0, 0}, {1, 1}));
        auto label = render::TextBlock::plain("Add Widget", ui::Font::systemFont(16, ui::FontWeight::semibold), p.white);
        label.alignment = render::TextAlignment::center;
        canvas.drawText(label, {{button.origin.x, button.origin.y + 12}, {button.size.width, 20}});
        // The point lies at half the button's height, 190 + 22 below the sheet's top. The press
        // lasts from 5.0 s until the sheet goes at 5.5 s.
        if (t >= 4.6) drawFinger(canvas, {190, top + 212}, t >= 5.0 ? 1 : 0, p);
    }
    // The long press on an empty place, then the finger on the "+".
    if (t < 1.5) drawFinger(canvas, {200, 440}, t >= 0.4 ? 1 : 0, p);
    else if (t >= 1.9 && t < 3.1) drawFinger(canvas, {30 + 160 * std::max(0.0, 2.3 - t), 36 + 400 * std::max(0.0, 2.3 - t)}, t >= 2.4 ? 1 : 0, p);

    return frameOf(canvas);
}

std::vector<std::uint8_t> tutorialMovie(const ColorLookup& colors) {
    mediafixtures::ClipSettings settings;
    settings.width = tutorialMovieWidth;
    settings.height = tutorialMovieHeight;
    settings.framesPerSecond = tutorialMovieFramesPerSecond;
    settings.duration = tutorialMovieSeconds;
    // Refers to the caller's colors, so the settings must not outlive them.
    settings.pictures = [&colors](int frame) { return tutorialMovieFrame(frame, colors); };
    return encodedClip(settings);
}

}  // namespace artwork
