#pragma once

// The drawing vocabulary of the app's illustrations: a scene (canvas, palette, theme) and the shapes
// every picture is made of. Colours come from the catalogue by name; nothing here picks a value.

#include <functional>
#include <string>
#include <vector>

#include "Platform/Render/Canvas.hpp"

namespace artwork::ill {

using foundation::CGPoint;
using foundation::CGRect;
using foundation::CGSize;

// A catalogue colour by name.
using ColourLookup = std::function<ui::RGBA(const std::string&)>;

// Fractions of a rectangle: a part of it, a point in it, a square around a point.
inline CGRect sub(const CGRect& r, double fx, double fy, double fw, double fh) {
    return {r.minX() + fx * r.width(), r.minY() + fy * r.height(), fw * r.width(), fh * r.height()};
}
inline CGPoint at(const CGRect& r, double fx, double fy) {
    return {r.minX() + fx * r.width(), r.minY() + fy * r.height()};
}
inline CGRect around(CGPoint centre, double half) {
    return {centre.x - half, centre.y - half, 2 * half, 2 * half};
}
// The largest square centred in `r`.
CGRect fitSquare(const CGRect& r);

ui::RGBA withAlpha(ui::RGBA colour, double alpha);
// `a` moved towards `b` by `t` (0…1).
ui::RGBA mix(ui::RGBA a, ui::RGBA b, double t);

// What one picture is drawn with: the canvas, the palette and whether it sits on a dark screen.
struct Scene {
    render::Canvas& canvas;
    ColourLookup lookup;
    bool dark = true;

    double width() const { return canvas.width(); }
    double height() const { return canvas.height(); }
    CGRect bounds() const { return {0, 0, canvas.width(), canvas.height()}; }
    CGPoint centre() const { return {canvas.width() / 2, canvas.height() / 2}; }

    ui::RGBA named(const std::string& name) const { return lookup(name); }
    // A themed role: "TextPrimary" → "darkTextPrimary" or "lightTextPrimary".
    ui::RGBA role(const std::string& role) const { return lookup((dark ? "dark" : "light") + role); }

    // The colours the pictures share, by what they do.
    ui::RGBA page() const { return role("BackgroundPageBackground"); }
    ui::RGBA card() const { return role("BackgroundList"); }
    ui::RGBA cardStroke() const { return role("BackgroundListStroke"); }
    ui::RGBA ink() const { return role("TextPrimary"); }
    ui::RGBA softInk() const { return role("TextSecondary"); }
    ui::RGBA accent() const { return role("ButtonBackgroundPrimaryActive"); }
    ui::RGBA accentSoft() const { return role("TextAccent"); }
    ui::RGBA danger() const { return named("red"); }
    ui::RGBA success() const { return named("algaeGreen"); }
    ui::RGBA warm() const { return named("amber"); }
    ui::RGBA white() const { return named("white"); }
};

// Paths.
ui::BezierPath circle(CGPoint centre, double radius);
ui::BezierPath polygon(const std::vector<CGPoint>& points);
ui::BezierPath star(CGPoint centre, double outer, double inner, int points = 5, double rotation = 0);
ui::BezierPath heart(const CGRect& rect);
ui::BezierPath bolt(const CGRect& rect);
ui::BezierPath checkMark(const CGRect& rect);  // stroked
ui::BezierPath cross(const CGRect& rect);      // stroked
ui::BezierPath line(CGPoint from, CGPoint to);
ui::BezierPath cloud(const CGRect& rect);
ui::BezierPath leaf(CGPoint base, double length, double width, double angle);

// An icon of the packaged icon font by its name ("phone"), fitted into `rect`; throws for a name the
// set lacks.
void icon(Scene& s, const std::string& name, const CGRect& rect, const render::Paint& paint);

// Fills and strokes.
render::LinearGradient vertical(const CGRect& rect, ui::RGBA top, ui::RGBA bottom);
render::LinearGradient diagonal(const CGRect& rect, ui::RGBA from, ui::RGBA to);
void stroke(Scene& s, const ui::BezierPath& path, const render::Paint& paint, double width,
            render::LineCap cap = render::LineCap::round);
void softShadow(Scene& s, const ui::BezierPath& path, double blur, double dy, double alpha);

// Backdrops and ornaments.
// A disc filling most of `rect`, in a gradient of the accent, with a soft halo.
void gradientDisc(Scene& s, const CGRect& rect, ui::RGBA from, ui::RGBA to);
// Small sparkles, dots and rings around `rect`, placed by `seed` (no randomness: a fixed pattern).
void ornaments(Scene& s, const CGRect& rect, int seed, ui::RGBA colour);
void sparkle(Scene& s, CGPoint centre, double radius, ui::RGBA colour);
// A round glow fading out from its centre (rings of falling opacity: cheaper than a blur of the page).
void softGlow(Scene& s, CGPoint centre, double radius, ui::RGBA colour, double alpha);

// A photo: a sky, a sun and two hills, in one of a few colourways chosen by `variant`.
void photo(Scene& s, const CGRect& rect, int variant, double radius = 8);
// A phone outline; returns the screen's rectangle.
CGRect phone(Scene& s, const CGRect& rect);
// A card of a list: a round avatar and two text bars.
void listRow(Scene& s, const CGRect& rect, ui::RGBA avatar, bool checked = false);
void textBars(Scene& s, const CGRect& rect, int lines, ui::RGBA colour);

// Subjects, drawn in `rect`.
void bin(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA detail);
void lock(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA shackle, bool open = false);
void battery(Scene& s, const CGRect& rect, double level, ui::RGBA body, ui::RGBA fill);
void person(Scene& s, const CGRect& rect, ui::RGBA colour);
void envelope(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA flap);
void calendar(Scene& s, const CGRect& rect, ui::RGBA header, ui::RGBA body, ui::RGBA marks);
void clock(Scene& s, const CGRect& rect, ui::RGBA rim, ui::RGBA face, ui::RGBA hands);
void gift(Scene& s, const CGRect& rect, ui::RGBA box, ui::RGBA ribbon);
void bulb(Scene& s, const CGRect& rect, ui::RGBA glass, ui::RGBA base);
void shield(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA mark);
void badgeCheck(Scene& s, CGPoint centre, double radius, ui::RGBA fill, ui::RGBA mark);
void badgeCross(Scene& s, CGPoint centre, double radius, ui::RGBA fill, ui::RGBA mark);
void playButton(Scene& s, CGPoint centre, double radius, ui::RGBA fill, ui::RGBA mark);
void videoFrame(Scene& s, const CGRect& rect, int variant);
void stars(Scene& s, const CGRect& rect, int count, int filled, ui::RGBA on, ui::RGBA off);
void laurel(Scene& s, const CGRect& rect, bool right, ui::RGBA colour);
void wifiOff(Scene& s, const CGRect& rect, ui::RGBA colour, ui::RGBA slash);
void astronaut(Scene& s, const CGRect& rect);
void widgetGrid(Scene& s, const CGRect& rect, ui::RGBA a, ui::RGBA b);
void chargeRing(Scene& s, const CGRect& rect, ui::RGBA ring, ui::RGBA boltColour);
void folder(Scene& s, const CGRect& rect, ui::RGBA back, ui::RGBA front);
void cloudStorage(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA arrow);
void appTile(Scene& s, const CGRect& rect, ui::RGBA from, ui::RGBA to);
void hand(Scene& s, const CGRect& rect, ui::RGBA skin, ui::RGBA outline);
void microphoneWave(Scene& s, const CGRect& rect, ui::RGBA a, ui::RGBA b);
void thumbUp(Scene& s, const CGRect& rect, ui::RGBA colour);
void trophy(Scene& s, const CGRect& rect, ui::RGBA cup, ui::RGBA base);
void gauge(Scene& s, const CGRect& rect, double level, ui::RGBA track, ui::RGBA needle);
void bell(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA clapper);

}  // namespace artwork::ill
