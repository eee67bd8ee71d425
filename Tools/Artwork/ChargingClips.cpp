/*
 * Draws looping charging animations frame by frame and has them encoded. chargingClip hands the
 * clip writer a callback; for each frame asked for, chargingClipFrame turns the frame number into
 * a phase from 0 up to 1, paints a page gradient and calls the motif that clipDesigns lists under
 * the name. A motif draws from the phase and palette alone and keeps nothing between frames:
 * scattered positions come from a generator reseeded with the same number on each call. Frames can
 * therefore be drawn in any order.
 */
#include "Tools/Artwork/ChargingClips.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Tools/Artwork/Clips.hpp"
#include "Tools/Artwork/ColorLookup.hpp"

namespace artwork {

namespace {

using foundation::CGPoint;
using foundation::CGRect;
constexpr auto clipLook = ui::UserInterfaceStyle::dark;
constexpr double width = chargingClipWidth, height = chargingClipHeight;
constexpr CGPoint centre{width / 2, height / 2};
constexpr double turn = 2 * M_PI;
// The battery figure sits here: motifs keep out of this radius.
constexpr double quietRadius = 54;

struct ClipPalette {
    ui::RGBA page, card, blue, violet, azure, cerulean, green, teal, yellow, orange, amber, pink, white;
};

// Looks up every colour for each frame, whichever motif runs, so one name missing from the
// catalogue makes all clips throw.
ClipPalette clipPalette(const ColorLookup& colors) {
    ClipPalette p;
    p.page = colors("darkBackgroundPageBackground", clipLook);
    p.card = colors("darkBackgroundList", clipLook);
    p.blue = colors("lightishBlueTwo", clipLook);
    p.violet = colors("purpleishBlue", clipLook);
    p.azure = colors("azure", clipLook);
    p.cerulean = colors("cerulean", clipLook);
    p.green = colors("wintergreen", clipLook);
    p.teal = colors("darkIconIconAccent", clipLook);
    p.yellow = colors("sunflowerYellow", clipLook);
    p.orange = colors("tangerine", clipLook);
    p.amber = colors("amber", clipLook);
    p.pink = colors("barbiePink", clipLook);
    p.white = colors("white", clipLook);
    return p;
}

// Replaces the alpha the colour had; it does not multiply it.
ui::RGBA withAlpha(ui::RGBA color, double alpha) {
    color.alpha = alpha;
    return color;
}
// f is not clamped: 0 gives a, 1 gives b, and alpha is blended too. Callers keep it within 0 and
// 1.
ui::RGBA mix(ui::RGBA a, ui::RGBA b, double f) {
    return {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f,
            a.alpha + (b.alpha - a.alpha) * f};
}
// 0…1, one full wave per `cycles` of the loop: every motion repeats with the clip.
double wave(double phase, double cycles, double offset = 0) {
    // cycles has to be whole for the value at phase 1 to equal that at phase 0; offset shifts the
    // wave by a share of one cycle. With one cycle and no offset, phase 0 gives 0.5, 0.25 gives 1
    // and 0.75 gives 0.
    return 0.5 + 0.5 * std::sin(turn * (phase * cycles + offset));
}
double fraction(double value) { return value - std::floor(value); }

// The same scatter on every frame: a small generator seeded per motif.
struct Scatter {
    std::uint32_t state;
    double next() {
        // Unsigned overflow wraps, which makes this a generator modulo 2 to the 32nd. The low
        // eight bits, the weakest of such a generator, are dropped, and the other 24 divided by 2
        // to the 24th give 0 up to but not including 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
    double between(double low, double high) { return low + (high - low) * next(); }
};

CGPoint away(double angle, double radius) { return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}; }

ui::BezierPath polygon(CGPoint middle, double radius, int sides, double rotation) {
    ui::BezierPath path;
    for (int i = 0; i < sides; ++i) {
        const double angle = rotation + turn * i / sides;
        const CGPoint point{middle.x + radius * std::cos(angle), middle.y + radius * std::sin(angle)};
        if (i == 0) path.move(point);
        else path.addLine(point);
    }
    path.close();
    return path;
}

ui::BezierPath star(CGPoint middle, double radius, double rotation) {
    ui::BezierPath path;
    for (int i = 0; i < 10; ++i) {
        // Even corners lie on the outer radius, odd ones at 0.42 of it; the quarter turn taken off
        // puts the first tip at the top.
        const double angle = rotation - M_PI / 2 + turn * i / 10, r = i % 2 ? radius * 0.42 : radius;
        const CGPoint point{middle.x + r * std::cos(angle), middle.y + r * std::sin(angle)};
        if (i == 0) path.move(point);
        else path.addLine(point);
    }
    path.close();
    return path;
}

ui::BezierPath circle(CGPoint middle, double radius) {
    return ui::BezierPath::ovalIn({{middle.x - radius, middle.y - radius}, {radius * 2, radius * 2}});
}

void glow(render::Canvas& canvas, const ui::BezierPath& path, ui::RGBA color, double radius) {
    canvas.drawShadow(path, render::Shadow{color, {0, 0}, radius});
}

render::StrokeStyle line(double lineWidth, render::LineCap cap = render::LineCap::round) {
    render::StrokeStyle style;
    style.width = lineWidth;
    style.cap = cap;
    style.join = render::LineJoin::round;
    return style;
}

// Nested triangles turning against each other; a third of a turn a loop looks like none.
void triangles(render::Canvas& canvas, double phase, const ClipPalette& p) {
    // A triangle's sides come within half its radius of the middle.
    for (int i = 0; i < 7; ++i) {
        const double direction = i % 2 ? -1 : 1;
        const double rotation = -M_PI / 2 + direction * (turn / 3) * phase + i * 0.12;
        // The innermost radius is 2 * 54 + 12 = 120, so its sides pass 60 from the middle, outside
        // the quiet radius of 54.
        const auto shape = polygon(centre, 2 * quietRadius + 12 + 26 * i, 3, rotation);
        const auto color = withAlpha(mix(p.blue, p.violet, i / 6.0), 0.95 - 0.09 * i);
        canvas.strokePath(shape, color, line(i == 0 ? 3.5 : 2.5));
    }
}

// Soft lights drifting round each other, blurred into one haze.
void dream(render::Canvas& canvas, double phase, const ClipPalette& p) {
    const ui::RGBA lights[] = {p.violet, p.pink, p.azure, p.cerulean, p.blue};
    for (int k = 0; k < 5; ++k) {
        const double angle = turn * (phase * (k % 2 ? -1 : 1) + k / 5.0);
        // Orbits wide enough that the lights meet in the middle only as a haze.
        const CGPoint middle{centre.x + (70 + 8 * k) * std::cos(angle), centre.y + (130 + 20 * k) * std::sin(angle)};
        canvas.fillPath(circle(middle, 58 + 8 * k), withAlpha(lights[k], 0.42));
    }
    // Blurs all that is on the canvas so far, page included. The white points come after it to
    // stay sharp.
    canvas.blur({{0, 0}, {width, height}}, 34);
    for (int k = 0; k < 12; ++k) {
        const double angle = turn * (k / 12.0 - phase * 0.25 * (k % 3 + 1));
        canvas.fillPath(circle(away(angle, 96 + 6 * (k % 4)), 1.6), withAlpha(p.white, 0.35 + 0.5 * wave(phase, 2, k / 12.0)));
    }
}

// Bubbles rising from the bottom, each once or twice a loop.
void blup(render::Canvas& canvas, double phase, const ClipPalette& p) {
    Scatter scatter{7};
    const ui::RGBA tints[] = {p.azure, p.green, p.cerulean, p.teal};
    for (int i = 0; i < 22; ++i) {
        // Each bubble takes its three random numbers before the skip below, so hiding one never
        // moves the others. Adding or reordering a draw changes the whole scatter.
        const double radius = scatter.between(5, 20), x = scatter.between(14, width - 14);
        const double speed = 1 + (i % 2), start = scatter.next();
        // Runs from height + radius to -radius, so the disc is off the page at both ends and the
        // jump back goes unseen: a radius of 10 runs from 522 to -10. The speed is 1 or 2, whole
        // numbers, so the loop closes.
        const double y = height + radius - fraction(phase * speed + start) * (height + 2 * radius);
        const CGPoint middle{x + 6 * std::sin(turn * (phase * 2 + start)), y};
        const double fromCentre = std::hypot(middle.x - centre.x, middle.y - centre.y);
        // Measured from the bubble's middle: at 54 points it is gone, at 74 half faded, at 94
        // full.
        const double fade = std::clamp((fromCentre - quietRadius) / 40, 0.0, 1.0);
        if (fade <= 0) continue;
        const auto tint = tints[i % 4];
        canvas.fillPath(circle(middle, radius), withAlpha(tint, 0.28 * fade));
        canvas.strokePath(circle(middle, radius), withAlpha(tint, 0.85 * fade), line(1.5));
        canvas.fillPath(circle({middle.x - radius * 0.35, middle.y - radius * 0.35}, radius * 0.22), withAlpha(p.white, 0.7 * fade));
    }
}

// A twinkling field of stars and a moon on a tilted orbit round the battery figure.
void space(render::Canvas& canvas, double phase, const ClipPalette& p) {
    Scatter scatter{11};
    for (int i = 0; i < 90; ++i) {
        // Braced values are evaluated left to right, so x takes the first draw and y the second;
        // as plain function arguments their order would be open.
        const CGPoint at{scatter.between(0, width), scatter.between(0, height)};
        const double size = scatter.between(0.6, 1.8), offset = scatter.next();
        if (std::hypot(at.x - centre.x, at.y - centre.y) < quietRadius) continue;
        canvas.fillPath(circle(at, size), withAlpha(p.white, 0.25 + 0.75 * wave(phase, 1 + i % 3, offset)));
    }
    auto orbit = [&](double angle) { return CGPoint{centre.x + 100 * std::cos(angle), centre.y + 34 * std::sin(angle)}; };
    ui::BezierPath ring;
    for (int i = 0; i <= 96; ++i) {
        if (i == 0) ring.move(orbit(0));
        else ring.addLine(orbit(turn * i / 96));
    }
    canvas.strokePath(ring, withAlpha(p.blue, 0.55), line(1.5));
    canvas.strokePath(circle(centre, quietRadius + 8), withAlpha(p.violet, 0.5), line(2));
    const double angle = turn * phase;
    const CGPoint moon = orbit(angle);
    // The upper half of the ellipse is the far side: there the moon is smaller, 7 against 10, and
    // its glow weaker.
    const bool behind = std::sin(angle) < 0;
    const auto moonPath = circle(moon, behind ? 7 : 10);
    glow(canvas, moonPath, withAlpha(p.orange, behind ? 0.3 : 0.7), 12);
    canvas.fillPath(moonPath, render::LinearGradient::make({p.yellow, p.orange}, {moon.x - 10, moon.y - 10}, {moon.x + 10, moon.y + 10}));
}

// Rings leaving the middle and fading, four at a time.
void peace(render::Canvas& canvas, double phase, const ClipPalette& p) {
    const auto core = circle(centre, quietRadius);
    glow(canvas, core, withAlpha(p.green, 0.14), 18);
    canvas.strokePath(core, withAlpha(p.green, 0.9), line(3));
    for (int k = 0; k < 4; ++k) {
        // The rings are a quarter of a loop apart. At phase 0.5 ring 3 has f = 0.25, hence radius
        // 109.5 and alpha 0.6. Alpha falls to 0 as f nears 1, so the return to the middle is not
        // seen.
        const double f = fraction(phase + k / 4.0);
        canvas.strokePath(circle(centre, quietRadius + 8 + f * 190), withAlpha(mix(p.green, p.teal, f), 0.8 * (1 - f)), line(3 - 1.5 * f));
    }
}

// Golden kernels in a sunflower spiral, a swell running outwards through them.
void corn(render::Canvas& canvas, double phase, const ClipPalette& p) {
    // The golden angle, about 137.5 degrees. Stepping by it while the radius grows with the root
    // of k spreads the kernels evenly without visible spokes.
    const double golden = M_PI * (3 - std::sqrt(5.0));
    for (int k = 0; k < 190; ++k) {
        const double radius = quietRadius + 6 + 7.2 * std::sqrt(k);
        if (radius > width / 2 + 60) break;
        // The negative offset delays the wave with distance, so crests move outwards, 90 points
        // apart.
        const double swell = wave(phase, 1, -radius / 90);
        const CGPoint at = away(k * golden, radius);
        const auto kernel = circle(at, 2.2 + 2.6 * swell);
        canvas.fillPath(kernel, mix(p.yellow, p.orange, std::clamp((radius - quietRadius) / 110, 0.0, 1.0)));
        if (swell > 0.8) glow(canvas, kernel, withAlpha(p.amber, 0.5), 4);
    }
}

// A honeycomb over the page with a light running out from the middle.
void hexagon(render::Canvas& canvas, double phase, const ClipPalette& p) {
    // side is also the corner radius of a cell, and across its width between flat sides. Rows lie
    // 1.5 sides apart and odd ones are shifted by half a cell, which makes the cells interlock.
    const double side = 17, across = side * std::sqrt(3.0);
    int row = 0;
    for (double y = -side; y < height + side; y += side * 1.5, ++row) {
        for (double x = (row % 2 ? across / 2 : 0) - across; x < width + across; x += across) {
            const CGPoint middle{x, y};
            const double distance = std::hypot(x - centre.x, y - centre.y);
            if (distance < quietRadius) continue;
            // The sixth power narrows the wave to a thin bright front: 0.5 falls to about 0.016,
            // while 1 stays 1.
            const double light = std::pow(wave(phase, 1, -distance / 170), 6);
            const auto cell = polygon(middle, side - 1.5, 6, M_PI / 6);
            canvas.fillPath(cell, withAlpha(mix(p.blue, p.azure, light), 0.06 + 0.3 * light));
            canvas.strokePath(cell, withAlpha(mix(p.blue, p.teal, light), 0.2 + 0.75 * light), line(1.2));
        }
    }
}

// Three arcs round the figure, turning once, twice and three times a loop.
void spinner(render::Canvas& canvas, double phase, const ClipPalette& p) {
    const ui::RGBA colors[] = {p.teal, p.blue, p.violet};
    // Turns have to be whole for the loop to close; the minus sends the middle arc the other way.
    // Lengths are shares of a full circle.
    const double lengths[] = {0.55, 0.4, 0.3}, turns[] = {1, -2, 3};
    for (int i = 0; i < 3; ++i) {
        const double radius = quietRadius + 14 + 22 * i;
        canvas.strokePath(circle(centre, radius), withAlpha(colors[i], 0.1), line(7));
        const double start = turn * phase * turns[i] + i;
        auto arc = ui::BezierPath::arc(centre, radius, start, start + turn * lengths[i], true);
        canvas.strokePath(arc, colors[i], line(7));
    }
    for (int k = 0; k < 6; ++k) {
        const double angle = turn * (k / 6.0 + phase);
        canvas.fillPath(circle(away(angle, quietRadius + 92), 2.5), withAlpha(p.white, 0.4 + 0.6 * wave(phase, 2, k / 6.0)));
    }
}

// Stars round the page, each swelling and fading in its own time.
void stars(render::Canvas& canvas, double phase, const ClipPalette& p) {
    Scatter scatter{23};
    for (int i = 0; i < 40; ++i) {
        const CGPoint at{scatter.between(0, width), scatter.between(0, height)};
        const double offset = scatter.next();
        if (std::hypot(at.x - centre.x, at.y - centre.y) < quietRadius) continue;
        canvas.fillPath(circle(at, 0.9), withAlpha(p.white, 0.5 * wave(phase, 2, offset)));
    }
    int drawn = 0;
    // Stars too near the middle are thrown away and drawn anew, until 16 are placed or 200
    // attempts are used. The test depends on the scatter alone, so each frame keeps the same
    // stars.
    for (int attempt = 0; drawn < 16 && attempt < 200; ++attempt) {
        const CGPoint at{scatter.between(18, width - 18), scatter.between(24, height - 24)};
        const double size = scatter.between(6, 16), offset = scatter.next();
        if (std::hypot(at.x - centre.x, at.y - centre.y) < quietRadius + size + 10) continue;
        ++drawn;
        const double twinkle = wave(phase, 1 + drawn % 2, offset);
        const auto shape = star(at, size * (0.6 + 0.4 * twinkle), turn * 0.2 * std::sin(turn * (phase + offset)) / 5);
        const auto color = drawn % 3 == 0 ? p.white : mix(p.yellow, p.amber, offset);
        glow(canvas, shape, withAlpha(color, 0.6 * twinkle), 8);
        canvas.fillPath(shape, withAlpha(color, 0.45 + 0.55 * twinkle));
    }
}

// Streaks of charge running up the page, once or twice a loop.
void lines(render::Canvas& canvas, double phase, const ClipPalette& p) {
    Scatter scatter{31};
    const ui::RGBA tints[] = {p.azure, p.blue, p.green, p.teal};
    for (int i = 0; i < 26; ++i) {
        const double x = 6 + (width - 12) * (i + scatter.between(0.1, 0.9)) / 26;
        const double length = scatter.between(60, 150), speed = 1 + (i % 2), start = scatter.next();
        // A streak of length 100 has its top run from 512 to -100, entering at the bottom and
        // leaving at the top before it wraps.
        const double top = height - fraction(phase * speed + start) * (height + length);
        // Streaks behind the battery figure run fainter, so it reads over them.
        const auto tint = withAlpha(tints[i % 4], std::abs(x - centre.x) < quietRadius ? 0.4 : 0.95);
        ui::BezierPath streak;
        streak.move({x, top});
        streak.addLine({x, top + length});
        const auto paint = render::LinearGradient::make({tint, withAlpha(tint, 0)}, {x, top}, {x, top + length});
        canvas.strokePath(streak, paint, line(1.5 + (i % 3)));
    }
}

using Motif = void (*)(render::Canvas&, double, const ClipPalette&);

// tint points to a palette member rather than holding a colour, because the table of designs is
// built once and the palette anew for each frame.
struct ClipDesign {
    Motif motif;
    // The page's tint at the bottom, out of the motif's own colour.
    ui::RGBA ClipPalette::*tint;
};

const std::map<std::string, ClipDesign>& clipDesigns() {
    // The keys have to match chargingClipNames, or a listed name throws when drawn. A map sorts by
    // key, so it cannot give the catalogue's order itself.
    static const std::map<std::string, ClipDesign> designs = {
        {"Triangles", {triangles, &ClipPalette::violet}}, {"Dream", {dream, &ClipPalette::violet}},
        {"Blup", {blup, &ClipPalette::cerulean}},        {"Space", {space, &ClipPalette::blue}},
        {"Peace", {peace, &ClipPalette::green}},         {"Corn", {corn, &ClipPalette::orange}},
        {"Hexagon", {hexagon, &ClipPalette::blue}},      {"Spinner", {spinner, &ClipPalette::teal}},
        {"Stars", {stars, &ClipPalette::violet}},        {"Lines", {lines, &ClipPalette::azure}},
    };
    return designs;
}

}  // namespace

const std::vector<std::string>& chargingClipNames() {
    static const std::vector<std::string> names = {"Triangles", "Dream", "Blup", "Space", "Peace",
                                                   "Corn", "Hexagon", "Spinner", "Stars", "Lines"};
    return names;
}

imaging::PixelBuffer chargingClipFrame(const std::string& name, int frame, const ColorLookup& colors) {
    const auto found = clipDesigns().find(name);
    if (found == clipDesigns().end()) throw std::invalid_argument("no charging clip named " + name);
    const ClipPalette p = clipPalette(colors);
    const int frames = static_cast<int>(std::lround(chargingClipSeconds * chargingClipFramesPerSecond));
    // The double remainder also wraps negative frames: of 60 frames, 75 gives 15 / 60 = 0.25 and
    // -1 gives 59 / 60. Phase never reaches 1, so the first frame is not shown twice.
    const double phase = static_cast<double>(((frame % frames) + frames) % frames) / frames;
    render::Canvas canvas(width, height, 1);
    const auto bottom = mix(p.page, p.*(found->second.tint), 0.28);
    canvas.fillRect({{0, 0}, {width, height}}, render::LinearGradient::make({p.page, p.card, bottom}, {0, 0}, {0, height}));
    found->second.motif(canvas, phase, p);

    return frameOf(canvas);
}

std::vector<std::uint8_t> chargingClip(const std::string& name, const ColorLookup& colors) {
    mediafixtures::ClipSettings settings;
    settings.width = chargingClipWidth;
    settings.height = chargingClipHeight;
    settings.framesPerSecond = chargingClipFramesPerSecond;
    settings.duration = chargingClipSeconds;
    // Captured by reference, which holds because encodedClip finishes with the settings before
    // this function returns. An unknown name throws only once a picture is asked for.
    settings.pictures = [&](int frame) { return chargingClipFrame(name, frame, colors); };
    return encodedClip(settings);
}

}  // namespace artwork
