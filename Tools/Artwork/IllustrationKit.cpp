/*
 * Draws the reusable pieces that the app's illustrations are put together from. Small geometry
 * functions only build and return paths, colour and gradient functions only return values, and the
 * picture functions paint these through the canvas of the Scene they are given. Pieces build on
 * one another: a list row, for example, paints a person, text bars and a tick badge. Nothing is
 * kept between calls, so what ends up visible depends on painting order: shadows first, then
 * bodies, then details on top. Sizes are factors of the given rectangle or radius, so a piece
 * scales with its canvas.
 */
#include "Tools/Artwork/IllustrationKit.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Render/IconFont.hpp"
#include "Tools/Artwork/Svg.hpp"

namespace artwork::ill {

// Takes the shorter side and centres the square on the rectangle: 200 x 100 at the origin gives a
// 100 x 100 square at x 50, y 0. The pictures rely on this because they scale radii and line
// widths by width alone, which would not match the heights in an oblong rectangle.
CGRect fitSquare(const CGRect& r) {
    double side = std::min(r.width(), r.height());
    return {r.midX() - side / 2, r.midY() - side / 2, side, side};
}

// Multiplies the alpha instead of replacing it, so a colour that is already translucent gets
// fainter still: 0.5 with a factor of 0.4 becomes 0.2. The colour is passed by value, so the
// caller's own stays as it was.
ui::RGBA withAlpha(ui::RGBA colour, double alpha) {
    colour.alpha *= alpha;
    return colour;
}

// Interpolates each channel in a straight line, alpha included: t 0 gives `a`, t 1 gives `b`, and
// 0.25 moves a red of 0.8 towards 0 down to 0.6. `t` is not clamped, so values outside 0 to 1
// overshoot.
ui::RGBA mix(ui::RGBA a, ui::RGBA b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

ui::BezierPath circle(CGPoint centre, double radius) { return ui::BezierPath::ovalIn(around(centre, radius)); }

// The first point starts the path and the rest are joined in the order given, so the caller must
// list the corners along the outline. The closing edge is added here; the first point need not be
// repeated.
ui::BezierPath polygon(const std::vector<CGPoint>& points) {
    ui::BezierPath path;
    for (size_t i = 0; i < points.size(); ++i) i == 0 ? path.move(points[i]) : path.addLine(points[i]);
    path.close();
    return path;
}

// Walks round the centre with twice as many corners as points, alternating the outer and inner
// radius. With 5 points that is 10 corners, 36 degrees apart.
ui::BezierPath star(CGPoint centre, double outer, double inner, int points, double rotation) {
    std::vector<CGPoint> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first outer corner straight above the centre, since
        // y grows downwards; `rotation` then turns the whole star clockwise, in radians.
        double angle = rotation - M_PI / 2 + i * M_PI / points;
        double r = i % 2 == 0 ? outer : inner;
        corners.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return polygon(corners);
}

// Runs from the bottom tip up the left side, over the left lobe to the dip at 0.2, and back down
// the right. The right half mirrors the left (0.15 pairs with 0.85, 0.4 with 0.6), so a change to
// one control point needs the same change on the other side.
ui::BezierPath heart(const CGRect& r) {
    ui::BezierPath path;
    path.move(at(r, 0.5, 1.0));
    path.addCurve(at(r, 0.0, 0.3), at(r, 0.15, 0.8), at(r, 0.0, 0.55));
    path.addCurve(at(r, 0.5, 0.2), at(r, 0.0, 0.0), at(r, 0.4, 0.0));
    path.addCurve(at(r, 1.0, 0.3), at(r, 0.6, 0.0), at(r, 1.0, 0.0));
    path.addCurve(at(r, 0.5, 1.0), at(r, 1.0, 0.55), at(r, 0.85, 0.8));
    path.close();
    return path;
}

// A closed outline of six corners, meant for filling. The two pairs at heights 0.58 and 0.4 make
// the steps of the zigzag.
ui::BezierPath bolt(const CGRect& r) {
    return polygon({at(r, 0.62, 0.0), at(r, 0.12, 0.58), at(r, 0.46, 0.58), at(r, 0.36, 1.0), at(r, 0.88, 0.4),
                    at(r, 0.54, 0.4)});
}

// An open path of two strokes that encloses nothing, so it has to be drawn with `stroke`; the line
// width is the caller's choice.
ui::BezierPath checkMark(const CGRect& r) {
    ui::BezierPath path;
    path.move(at(r, 0.1, 0.52));
    path.addLine(at(r, 0.4, 0.8));
    path.addLine(at(r, 0.9, 0.22));
    return path;
}

// Two separate diagonals in one path. The second `move` lifts the pen; without it a third line
// would join the end of the first diagonal to the start of the second. Like the tick, it is for
// stroking.
ui::BezierPath cross(const CGRect& r) {
    ui::BezierPath path;
    path.move(at(r, 0.15, 0.15));
    path.addLine(at(r, 0.85, 0.85));
    path.move(at(r, 0.85, 0.15));
    path.addLine(at(r, 0.15, 0.85));
    return path;
}

ui::BezierPath line(CGPoint from, CGPoint to) {
    ui::BezierPath path;
    path.move(from);
    path.addLine(to);
    return path;
}

// Four curves go round the sides and top, and closing the path draws the flat base from 0.82 back
// to 0.2. The control points at -0.05 and 1.05 lie outside the 0 to 1 range on purpose: a curve
// only goes part of the way to its controls, so the right side peaks at (0.82 + 3 x 1.05 + 3 x
// 1.05 + 0.82) / 8, about 0.99.
ui::BezierPath cloud(const CGRect& r) {
    ui::BezierPath path;
    path.move(at(r, 0.2, 1.0));
    path.addCurve(at(r, 0.18, 0.45), at(r, -0.05, 1.0), at(r, -0.05, 0.5));
    path.addCurve(at(r, 0.55, 0.1), at(r, 0.22, 0.1), at(r, 0.45, 0.0));
    path.addCurve(at(r, 0.82, 0.42), at(r, 0.7, 0.15), at(r, 0.8, 0.25));
    path.addCurve(at(r, 0.82, 1.0), at(r, 1.05, 0.45), at(r, 1.05, 1.0));
    path.close();
    return path;
}

// Builds a pointed leaf from its base to its tip along `angle`, in radians: 0 points right and
// -pi/2 points up. Each side is a quadratic curve, which reaches only half as far out as its
// control point, so controls at plus and minus `width` give a leaf `width` across in all.
ui::BezierPath leaf(CGPoint base, double length, double width, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // Turns leaf coordinates, measured along and across its axis, into canvas points by rotating
    // them by `angle` and then moving them to the base.
    auto p = [&](double along, double across) {
        return CGPoint{base.x + along * c - across * s, base.y + along * s + across * c};
    };
    ui::BezierPath path;
    path.move(p(0, 0));
    path.addQuadCurve(p(length, 0), p(length * 0.5, width));
    path.addQuadCurve(p(0, 0), p(length * 0.5, -width));
    path.close();
    return path;
}

// Looks the name up in the icon font before anything is drawn and throws if there is no such
// glyph, so a misspelt icon name stops the drawing with an error instead of leaving a gap in the
// picture.
void icon(Scene& s, const std::string& name, const CGRect& rect, const render::Paint& paint) {
    auto glyph = render::iconFontCharacter(name);
    if (!glyph) throw foundation::Error("Artwork", 5, "no icon \"" + name + "\" in the icon font");
    drawGlyph(s.canvas, render::iconFontFamily, *glyph, rect, paint);
}

// The colours run over the height of `rect`, not of the shape being filled. Callers often pass the
// whole square of a picture, so a part that starts 44% of the way down already begins with 44% of
// the change to `bottom`.
render::LinearGradient vertical(const CGRect& rect, ui::RGBA top, ui::RGBA bottom) {
    return render::LinearGradient::make({top, bottom}, {rect.midX(), rect.minY()}, {rect.midX(), rect.maxY()});
}

// Runs from the top left corner to the bottom right one, so a lighter `from` makes the shape look
// lit from the top left.
render::LinearGradient diagonal(const CGRect& rect, ui::RGBA from, ui::RGBA to) {
    return render::LinearGradient::make({from, to}, {rect.minX(), rect.minY()}, {rect.maxX(), rect.maxY()});
}

// Corners are joined round whatever the cap; the cap only shapes the open ends of a path, so it
// makes no difference on a closed outline.
void stroke(Scene& s, const ui::BezierPath& path, const render::Paint& paint, double width, render::LineCap cap) {
    render::StrokeStyle style;
    style.width = width;
    style.cap = cap;
    style.join = render::LineJoin::round;
    s.canvas.strokePath(path, paint, style);
}

// Paints a black shadow moved down by `dy`; a negative `dy` moves it up. Call it before filling
// the shape, so that the fill covers the part of the shadow that lies beneath it.
void softShadow(Scene& s, const ui::BezierPath& path, double blur, double dy, double alpha) {
    s.canvas.drawShadow(path, render::Shadow{withAlpha(s.named("black"), alpha), {0, dy}, blur});
}

// Works on the centred square and keeps the disc to 0.92 of its half side, which leaves a margin
// for the halo. The halo is stronger on a dark screen, at 0.45 against 0.3.
void gradientDisc(Scene& s, const CGRect& rect, ui::RGBA from, ui::RGBA to) {
    CGRect disc = fitSquare(rect);
    double r = disc.width() / 2;
    CGPoint c{disc.midX(), disc.midY()};
    // A halo of the disc's own colour, then the disc with a lighter rim of light at its top.
    s.canvas.drawShadow(circle(c, r * 0.92), render::Shadow{withAlpha(from, s.dark ? 0.45 : 0.3), {0, 0}, r * 0.18});
    s.canvas.fillPath(circle(c, r * 0.92), diagonal(disc, from, to));
    // The highlight stays within the disc: its centre is about 0.27 r from the middle, and with
    // its radius of 0.55 r it reaches 0.82 r, short of the disc's 0.92 r.
    s.canvas.fillPath(circle({c.x - r * 0.18, c.y - r * 0.2}, r * 0.55),
                      vertical(disc, withAlpha(s.white(), 0.22), withAlpha(s.white(), 0)));
}

// Draws a four-pointed star clockwise from its top. The control points sit only 0.15 r from the
// centre on each axis, which pulls the sides inwards; a larger factor would make the points
// fatter.
void sparkle(Scene& s, CGPoint c, double r, ui::RGBA colour) {
    ui::BezierPath path;
    path.move({c.x, c.y - r});
    path.addQuadCurve({c.x + r, c.y}, {c.x + r * 0.15, c.y - r * 0.15});
    path.addQuadCurve({c.x, c.y + r}, {c.x + r * 0.15, c.y + r * 0.15});
    path.addQuadCurve({c.x - r, c.y}, {c.x - r * 0.15, c.y + r * 0.15});
    path.addQuadCurve({c.x, c.y - r}, {c.x - r * 0.15, c.y - r * 0.15});
    path.close();
    s.canvas.fillPath(path, colour);
}

// Builds a glow out of 24 stacked circles, the largest first. The middle lies under all of them
// and the edge under one, so the opacity adds up inwards and `alpha` is a strength, not the
// opacity reached at the centre.
void softGlow(Scene& s, CGPoint centre, double radius, ui::RGBA colour, double alpha) {
    const int rings = 24;
    for (int i = 0; i < rings; ++i) {
        double t = 1.0 - double(i) / rings;
        // Smaller circles are also a little stronger. With `alpha` 0.24 the outermost is painted
        // at 0.01 and the last one at 0.01 x (1 + 23 x 0.075), about 0.027.
        s.canvas.fillPath(circle(centre, radius * t), withAlpha(colour, alpha / rings * (1.0 + i * 0.075)));
    }
}

void ornaments(Scene& s, const CGRect& r, int seed, ui::RGBA colour) {
    // Fixed places around the subject; the seed turns the pattern so neighbours differ.
    static const double places[][3] = {{0.08, 0.18, 0}, {0.9, 0.12, 1}, {0.94, 0.62, 2}, {0.06, 0.78, 3},
                                       {0.78, 0.92, 2}, {0.22, 0.04, 1}, {0.5, 0.97, 0}, {0.02, 0.45, 2}};
    double unit = std::min(r.width(), r.height());
    // Six of the eight places are used, taken in turn from `seed` on and wrapping at the end, so
    // no place comes up twice in one call. The seed must not be negative, because the remainder
    // would then be a negative index.
    for (int i = 0; i < 6; ++i) {
        const auto& place = places[(i + seed) % 8];
        CGPoint c = at(r, place[0], place[1]);
        // The kind depends on the place, the seed and the step together. With seed 0 the first
        // place gets (0 + 0 + 0) % 3 = 0, a sparkle, and the second gets (1 + 0 + 1) % 3 = 2, a
        // ring.
        int kind = (static_cast<int>(place[2]) + seed + i) % 3;
        if (kind == 0) sparkle(s, c, unit * 0.045, colour);
        else if (kind == 1) s.canvas.fillPath(circle(c, unit * 0.018), withAlpha(colour, 0.8));
        else stroke(s, circle(c, unit * 0.025), withAlpha(colour, 0.7), unit * 0.012);
    }
}

// Paints a small landscape from back to front: sky, sun, far mountains, near hill. The parts run
// to the edges of `r` with square corners, and the clip gives them the rounded outline.
void photo(Scene& s, const CGRect& r, int variant, double radius) {
    struct Look {
        // Names of colours, turned into real ones through the scene when the photo is drawn.
        const char *skyTop, *skyBottom, *sun, *far, *near;
    };
    static const Look looks[] = {
        {"azure", "lightishBlue", "sunflowerYellow", "wintergreen", "algaeGreen"},
        {"tangerine", "pink", "maize", "burgundy", "claret"},
        {"darkTwo", "dusk", "offWhite", "charcoalGrey", "dark"},
        {"lightishBlue", "offWhite", "amber", "stone", "brown"},
        {"purpleishBlue", "azure", "white", "greyishTeal", "dirtyBlue"},
    };
    // Wraps any variant into the table, negative ones too: 7 picks index 2, and -1 gives (-1 + 5)
    // % 5 = 4, the last look. A single remainder would stay negative for -1.
    const Look& look = looks[((variant % 5) + 5) % 5];
    // The clip lasts until the matching restore. Drawing added to the photo belongs between the
    // two; without the restore, whatever is painted next would be cut to this outline as well.
    s.canvas.save();
    s.canvas.clipPath(ui::BezierPath::roundedRect(r, radius));
    s.canvas.fillRect(r, vertical(r, s.named(look.skyTop), s.named(look.skyBottom)));
    s.canvas.fillPath(circle(at(r, 0.72, 0.3), r.width() * 0.1), s.named(look.sun));
    ui::BezierPath far;
    far.move(at(r, 0, 0.8));
    far.addLine(at(r, 0.35, 0.42));
    far.addLine(at(r, 0.62, 0.72));
    far.addLine(at(r, 0.8, 0.55));
    far.addLine(at(r, 1, 0.78));
    far.addLine(at(r, 1, 1));
    far.addLine(at(r, 0, 1));
    far.close();
    s.canvas.fillPath(far, s.named(look.far));
    ui::BezierPath near;
    near.move(at(r, 0, 0.88));
    // The hill's crest lies between its ends and the control point: halfway across it is at (0.88
    // + 2 x 0.66 + 0.86) / 4, about 0.77, so the peaks behind it stay visible.
    near.addQuadCurve(at(r, 1, 0.86), at(r, 0.5, 0.66));
    near.addLine(at(r, 1, 1));
    near.addLine(at(r, 0, 1));
    near.close();
    s.canvas.fillPath(near, s.named(look.near));
    s.canvas.restore();
}

// Draws an empty phone and returns its screen rectangle for the caller to fill. No clip is set, so
// content has to keep within the rounded corners by itself, and it is painted over the notch
// unless it starts below about 0.105 of the screen's width.
CGRect phone(Scene& s, const CGRect& r) {
    double radius = r.width() * 0.14;
    auto body = ui::BezierPath::roundedRect(r, radius);
    softShadow(s, body, r.width() * 0.06, r.width() * 0.03, s.dark ? 0.5 : 0.18);
    s.canvas.fillPath(body, s.dark ? s.named("dark") : s.named("charcoalGrey"));
    CGRect screen = r.insetBy(r.width() * 0.045, r.width() * 0.045);
    s.canvas.fillRoundedRect(screen, radius * 0.75, s.page());
    // The sensor notch.
    s.canvas.fillRoundedRect({screen.midX() - screen.width() * 0.17, screen.minY() + screen.width() * 0.03,
                              screen.width() * 0.34, screen.width() * 0.075},
                             screen.width() * 0.04, s.named("black"));
    return screen;
}

// Stands in for text with rounded bars. The first is full width and strong, the others 62% wide
// and fainter, like a title with its details.
void textBars(Scene& s, const CGRect& r, int lines, ui::RGBA colour) {
    // Bars and the gaps between them are equally high, and there is one gap fewer than there are
    // bars. Two lines in a height of 30 give bars of 10 at offsets 0 and 20; a single line fills
    // the whole height.
    double h = r.height() / (lines * 2 - 1);
    for (int i = 0; i < lines; ++i) {
        double w = r.width() * (i == 0 ? 1.0 : 0.62);
        s.canvas.fillRoundedRect({r.minX(), r.minY() + i * 2 * h, w, h}, h / 2, withAlpha(colour, i == 0 ? 0.9 : 0.5));
    }
}

// The avatar and badge scale with the row's height but the text with its width. In a 300 x 60 row
// the text runs from about 60 to 195 and the badge starts at 261; in a row less than about three
// times as wide as it is high, the two would meet.
void listRow(Scene& s, const CGRect& r, ui::RGBA avatar, bool checked) {
    s.canvas.fillRoundedRect(r, r.height() * 0.25, s.card());
    double d = r.height() * 0.62;
    CGPoint c{r.minX() + r.height() * 0.5, r.midY()};
    s.canvas.fillPath(circle(c, d / 2), avatar);
    person(s, around(c, d * 0.34), withAlpha(s.white(), 0.9));
    textBars(s, {c.x + d * 0.8, r.midY() - r.height() * 0.2, r.width() * 0.45, r.height() * 0.4}, 2, s.ink());
    if (checked) badgeCheck(s, {r.maxX() - r.height() * 0.45, r.midY()}, r.height() * 0.2, s.accent(), s.white());
}

// The can is filled first, then its three grooves are drawn over it, and the lid comes last under
// its own rotation. The lid and handle share one lighter tint so that they read as one piece.
void bin(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA detail) {
    CGRect r = fitSquare(rect);
    ui::BezierPath can;
    can.move(at(r, 0.2, 0.3));
    can.addLine(at(r, 0.8, 0.3));
    can.addLine(at(r, 0.73, 0.92));
    can.addQuadCurve(at(r, 0.65, 1.0), at(r, 0.72, 1.0));
    can.addLine(at(r, 0.35, 1.0));
    can.addQuadCurve(at(r, 0.27, 0.92), at(r, 0.28, 1.0));
    can.close();
    softShadow(s, can, r.width() * 0.05, r.width() * 0.03, 0.25);
    s.canvas.fillPath(can, vertical(r, body, mix(body, s.named("black"), 0.25)));
    for (double x : {0.38, 0.5, 0.62}) stroke(s, line(at(r, x, 0.42), at(r, x, 0.86)), detail, r.width() * 0.04);
    // The lid, lifted and tilted a little, with its handle.
    s.canvas.save();
    // Turns the lid about its own middle: the bar spans 0.18 to 0.26, so its centre is at 0.22.
    // Moving there, rotating and moving back keeps it in place; a bare rotation would swing it
    // round the canvas origin.
    s.canvas.translate(r.midX(), r.minY() + r.height() * 0.22);
    s.canvas.rotate(-0.16);
    s.canvas.translate(-r.midX(), -(r.minY() + r.height() * 0.22));
    s.canvas.fillRoundedRect(sub(r, 0.14, 0.18, 0.72, 0.08), r.width() * 0.03, mix(body, s.white(), 0.15));
    stroke(s, ui::BezierPath::roundedRect(sub(r, 0.4, 0.1, 0.2, 0.1), r.width() * 0.03), mix(body, s.white(), 0.15),
           r.width() * 0.035);
    s.canvas.restore();
}

// Closed, both legs of the shackle end at 0.46, just below the box's top edge at 0.44, and the box
// painted afterwards hides the ends. Open, the loop is raised by 0.12 and the legs end at 0.34 and
// 0.3, clear of the box.
void lock(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA shackle, bool open) {
    CGRect r = fitSquare(rect);
    ui::BezierPath loop;
    double lift = open ? -0.12 : 0;
    loop.move(at(r, 0.3, 0.46 + lift));
    loop.addLine(at(r, 0.3, 0.32 + lift));
    // Goes from the left leg over the top to the right one. The radius of 0.2 has to equal the
    // distance from the centre at 0.5 to the legs at 0.3 and 0.7, or the arc would not meet them.
    loop.addArc(at(r, 0.5, 0.32 + lift), r.width() * 0.2, M_PI, 2 * M_PI, true);
    loop.addLine(at(r, 0.7, open ? 0.3 : 0.46));
    stroke(s, loop, shackle, r.width() * 0.09, render::LineCap::butt);
    auto box = ui::BezierPath::roundedRect(sub(r, 0.18, 0.44, 0.64, 0.5), r.width() * 0.1);
    softShadow(s, box, r.width() * 0.05, r.width() * 0.03, 0.3);
    s.canvas.fillPath(box, vertical(r, mix(body, s.white(), 0.2), body));
    // The keyhole.
    ui::RGBA hole = mix(body, s.named("black"), 0.45);
    s.canvas.fillPath(circle(at(r, 0.5, 0.64), r.width() * 0.06), hole);
    s.canvas.fillRoundedRect(sub(r, 0.475, 0.66, 0.05, 0.13), r.width() * 0.02, hole);
}

// `level` is the filled share, from 0 for empty to 1 for full, and is not clamped, so a larger
// value would rise out of the shell. The terminal is painted first and the shell overlaps its
// lower end.
void battery(Scene& s, const CGRect& rect, double level, ui::RGBA body, ui::RGBA fill) {
    CGRect r = fitSquare(rect);
    CGRect shell = sub(r, 0.26, 0.14, 0.48, 0.8);
    s.canvas.fillRoundedRect(sub(r, 0.4, 0.07, 0.2, 0.1), r.width() * 0.03, body);
    auto outline = ui::BezierPath::roundedRect(shell, r.width() * 0.09);
    softShadow(s, outline, r.width() * 0.05, r.width() * 0.02, 0.25);
    s.canvas.fillPath(outline, withAlpha(body, 0.25));
    stroke(s, outline, body, r.width() * 0.05);
    CGRect inner = shell.insetBy(r.width() * 0.06, r.width() * 0.06);
    double h = inner.height() * level;
    // The charge stands on the bottom and grows upwards. Its gradient spans the whole inside of
    // the shell, so a low charge shows only the deeper end of the colour instead of squeezing in
    // the full range.
    s.canvas.fillRoundedRect({inner.minX(), inner.maxY() - h, inner.width(), h}, r.width() * 0.05,
                             vertical(inner, mix(fill, s.white(), 0.3), fill));
    s.canvas.fillPath(bolt(sub(r, 0.36, 0.3, 0.28, 0.5)), s.white());
}

// The head ends at 0.52 and the shoulders peak at about 0.63, so the two never overlap. That
// matters for translucent colours, as in `listRow`, where an overlap would show as a darker or
// brighter patch.
void person(Scene& s, const CGRect& rect, ui::RGBA colour) {
    CGRect r = fitSquare(rect);
    s.canvas.fillPath(circle(at(r, 0.5, 0.3), r.width() * 0.22), colour);
    ui::BezierPath shoulders;
    shoulders.move(at(r, 0.1, 1.0));
    shoulders.addCurve(at(r, 0.9, 1.0), at(r, 0.1, 0.5), at(r, 0.9, 0.5));
    shoulders.close();
    s.canvas.fillPath(shoulders, colour);
}

// Narrows the square to a landscape sheet and then places the fold relative to that sheet. The
// flap is an open V that is stroked, so `flap` is the colour of the crease, not of a filled area.
void envelope(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA flap) {
    CGRect r = sub(fitSquare(rect), 0.05, 0.2, 0.9, 0.62);
    auto shape = ui::BezierPath::roundedRect(r, r.height() * 0.1);
    softShadow(s, shape, r.width() * 0.04, r.width() * 0.03, 0.25);
    s.canvas.fillPath(shape, body);
    ui::BezierPath fold;
    fold.move(at(r, 0.04, 0.08));
    fold.addLine(at(r, 0.5, 0.58));
    fold.addLine(at(r, 0.96, 0.08));
    stroke(s, fold, flap, r.height() * 0.07);
}

// Paints the page, the header over its top, two binder rings across the upper edge and a grid of 3
// x 4 days. One day, in the second row and third column, is at full strength to look chosen.
void calendar(Scene& s, const CGRect& rect, ui::RGBA header, ui::RGBA body, ui::RGBA marks) {
    CGRect r = fitSquare(rect);
    CGRect page = sub(r, 0.12, 0.16, 0.76, 0.74);
    auto shape = ui::BezierPath::roundedRect(page, r.width() * 0.08);
    softShadow(s, shape, r.width() * 0.05, r.width() * 0.03, 0.25);
    s.canvas.fillPath(shape, body);
    // Has the page's left edge, width and corner radius, and rounds only the top corners, so it
    // follows the page's outline above and meets the days with a straight edge below.
    s.canvas.fillRoundedRect(sub(r, 0.12, 0.16, 0.76, 0.2), r.width() * 0.08, header, ui::topLeft | ui::topRight);
    for (double x : {0.32, 0.68}) s.canvas.fillRoundedRect(sub(r, x - 0.03, 0.08, 0.06, 0.16), r.width() * 0.03, marks);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            s.canvas.fillRoundedRect(sub(r, 0.2 + col * 0.16, 0.44 + row * 0.14, 0.1, 0.08), r.width() * 0.02,
                                     withAlpha(marks, row == 1 && col == 2 ? 1.0 : 0.35));
}

// An alarm clock showing three o'clock. The two bells are painted first so that the rim covers
// their lower parts and they seem to sit behind it.
void clock(Scene& s, const CGRect& rect, ui::RGBA rim, ui::RGBA face, ui::RGBA hands) {
    CGRect r = fitSquare(rect);
    CGPoint c = at(r, 0.5, 0.54);
    for (double side : {-1.0, 1.0}) s.canvas.fillPath(circle({c.x + side * r.width() * 0.3, r.minY() + r.height() * 0.16}, r.width() * 0.12), hands);
    softShadow(s, circle(c, r.width() * 0.4), r.width() * 0.05, r.width() * 0.03, 0.25);
    s.canvas.fillPath(circle(c, r.width() * 0.4), rim);
    s.canvas.fillPath(circle(c, r.width() * 0.32), face);
    // Twelve ticks, 30 degrees apart, starting at the right. Each ends at 0.29, inside the face's
    // radius of 0.32; every third one starts further in, at 0.22 instead of 0.26, and so marks the
    // quarters.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        double in = r.width() * (i % 3 == 0 ? 0.22 : 0.26), out = r.width() * 0.29;
        stroke(s, line({c.x + in * std::cos(a), c.y + in * std::sin(a)}, {c.x + out * std::cos(a), c.y + out * std::sin(a)}),
               withAlpha(rim, 0.8), r.width() * 0.025);
    }
    stroke(s, line(c, {c.x, c.y - r.width() * 0.2}), hands, r.width() * 0.045);
    stroke(s, line(c, {c.x + r.width() * 0.15, c.y}), hands, r.width() * 0.045);
    s.canvas.fillPath(circle(c, r.width() * 0.04), hands);
}

// The ribbon is painted after the box and lid and runs from the lid's top at 0.3 to the box's foot
// at 0.92. Changing the height of either means changing the ribbon with it.
void gift(Scene& s, const CGRect& rect, ui::RGBA box, ui::RGBA ribbon) {
    CGRect r = fitSquare(rect);
    auto body = ui::BezierPath::roundedRect(sub(r, 0.16, 0.42, 0.68, 0.5), r.width() * 0.05);
    softShadow(s, body, r.width() * 0.05, r.width() * 0.03, 0.25);
    s.canvas.fillPath(body, vertical(r, box, mix(box, s.named("black"), 0.2)));
    s.canvas.fillRoundedRect(sub(r, 0.1, 0.3, 0.8, 0.14), r.width() * 0.04, mix(box, s.white(), 0.2));
    s.canvas.fillRect(sub(r, 0.44, 0.3, 0.12, 0.62), ribbon);
    // The bow: two loops and a knot.
    for (double side : {-1.0, 1.0}) {
        ui::BezierPath loop;
        loop.move(at(r, 0.5, 0.3));
        // The loop starts and ends at the knot, and only its control points give it a shape. It
        // reaches about 0.25 to the side, less than the 0.32 and 0.34 of the controls.
        loop.addCurve(at(r, 0.5, 0.3), at(r, 0.5 + side * 0.32, 0.02), at(r, 0.5 + side * 0.34, 0.3));
        loop.close();
        s.canvas.fillPath(loop, ribbon);
    }
    s.canvas.fillPath(circle(at(r, 0.5, 0.29), r.width() * 0.05), mix(ribbon, s.named("black"), 0.15));
}

// The halo in the glass's colour goes under everything. The globe is open at the neck, where
// closing the path draws a straight line at 0.7, just above the first ring of the base at 0.72.
void bulb(Scene& s, const CGRect& rect, ui::RGBA glass, ui::RGBA base) {
    CGRect r = fitSquare(rect);
    s.canvas.drawShadow(circle(at(r, 0.5, 0.38), r.width() * 0.3), render::Shadow{withAlpha(glass, 0.6), {0, 0}, r.width() * 0.12});
    ui::BezierPath globe;
    globe.move(at(r, 0.36, 0.7));
    globe.addCurve(at(r, 0.5, 0.06), at(r, 0.14, 0.5), at(r, 0.14, 0.06));
    globe.addCurve(at(r, 0.64, 0.7), at(r, 0.86, 0.06), at(r, 0.86, 0.5));
    globe.close();
    s.canvas.fillPath(globe, vertical(r, mix(glass, s.white(), 0.35), glass));
    stroke(s, line(at(r, 0.44, 0.68), at(r, 0.44, 0.48)), withAlpha(s.white(), 0.8), r.width() * 0.035);
    stroke(s, line(at(r, 0.56, 0.68), at(r, 0.56, 0.48)), withAlpha(s.white(), 0.8), r.width() * 0.035);
    s.canvas.fillRoundedRect(sub(r, 0.35, 0.72, 0.3, 0.09), r.width() * 0.03, base);
    s.canvas.fillRoundedRect(sub(r, 0.38, 0.82, 0.24, 0.08), r.width() * 0.03, mix(base, s.named("black"), 0.2));
    s.canvas.fillRoundedRect(sub(r, 0.44, 0.9, 0.12, 0.05), r.width() * 0.02, base);
}

void shield(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA mark) {
    CGRect r = fitSquare(rect);
    ui::BezierPath path;
    path.move(at(r, 0.5, 0.06));
    path.addQuadCurve(at(r, 0.86, 0.2), at(r, 0.68, 0.18));
    path.addCurve(at(r, 0.5, 0.96), at(r, 0.88, 0.6), at(r, 0.7, 0.86));
    path.addCurve(at(r, 0.14, 0.2), at(r, 0.3, 0.86), at(r, 0.12, 0.6));
    path.addQuadCurve(at(r, 0.5, 0.06), at(r, 0.32, 0.18));
    path.close();
    softShadow(s, path, r.width() * 0.05, r.width() * 0.03, 0.25);
    s.canvas.fillPath(path, diagonal(r, mix(body, s.white(), 0.2), body));
    stroke(s, checkMark(sub(r, 0.3, 0.3, 0.4, 0.36)), mark, r.width() * 0.07);
}

// The tick and its line width are factors of the radius, so the badge keeps its proportions at any
// size.
void badgeCheck(Scene& s, CGPoint c, double radius, ui::RGBA fill, ui::RGBA mark) {
    s.canvas.fillPath(circle(c, radius), fill);
    stroke(s, checkMark(around(c, radius * 0.55)), mark, radius * 0.28);
}

void badgeCross(Scene& s, CGPoint c, double radius, ui::RGBA fill, ui::RGBA mark) {
    s.canvas.fillPath(circle(c, radius), fill);
    stroke(s, cross(around(c, radius * 0.5)), mark, radius * 0.26);
}

// The triangle reaches 0.3 radius to the left and 0.5 to the right. Its corners average -0.03, so
// its weight is almost on the centre; centring its bounding box would make it look shifted to the
// left.
void playButton(Scene& s, CGPoint c, double radius, ui::RGBA fill, ui::RGBA mark) {
    s.canvas.fillPath(circle(c, radius), fill);
    s.canvas.fillPath(polygon({{c.x - radius * 0.3, c.y - radius * 0.42}, {c.x + radius * 0.5, c.y},
                               {c.x - radius * 0.3, c.y + radius * 0.42}}),
                      mark);
}

// The photo has dropped its clip by the time the button is painted. The button is sized by the
// shorter side, so it fits portrait frames as well as landscape ones.
void videoFrame(Scene& s, const CGRect& r, int variant) {
    photo(s, r, variant, r.height() * 0.12);
    playButton(s, {r.midX(), r.midY()}, std::min(r.width(), r.height()) * 0.18, withAlpha(s.named("black"), 0.45), s.white());
}

// Gives each star an equal slot and limits it by the slot or the height, whichever is smaller: 5
// stars in 100 x 20 get slots of 20 and an outer radius of 10. The first `filled` take `on`; a
// number above `count` simply lights them all.
void stars(Scene& s, const CGRect& r, int count, int filled, ui::RGBA on, ui::RGBA off) {
    double step = r.width() / count;
    double outer = std::min(step, r.height()) * 0.5;
    for (int i = 0; i < count; ++i)
        s.canvas.fillPath(star({r.minX() + step * (i + 0.5), r.midY() + outer * 0.06}, outer, outer * 0.45),
                          i < filled ? on : off);
}

void laurel(Scene& s, const CGRect& r, bool right, ui::RGBA colour) {
    // A branch curving up one side of a badge: a stem and leaves along it.
    double dir = right ? -1 : 1;
    // Follows the stem from the bottom at t 0 to the tip at t 1. The left branch starts at 0.8 of
    // the width, swings out to 0.2 a little past halfway and comes back to about 0.61; the right
    // branch measures the same distances from the other edge.
    auto stemAt = [&](double t) {
        double x = right ? r.maxX() - r.width() * (0.75 - 0.6 * std::sin(t * M_PI * 0.9) + 0.05)
                         : r.minX() + r.width() * (0.75 - 0.6 * std::sin(t * M_PI * 0.9) + 0.05);
        return CGPoint{x, r.maxY() - t * r.height() * 0.95};
    };
    ui::BezierPath stem;
    for (int i = 0; i <= 20; ++i) i == 0 ? stem.move(stemAt(i / 20.0)) : stem.addLine(stemAt(i / 20.0));
    stroke(s, stem, colour, r.width() * 0.07);
    double leafLength = r.height() * 0.16, leafWidth = r.height() * 0.05;
    for (int i = 1; i <= 6; ++i) {
        // Sevenths leave both ends of the stem free: the six pairs sit between them, and the tip
        // gets its own single leaf below.
        double t = i / 7.0;
        CGPoint p = stemAt(t);
        double up = -M_PI / 2;
        s.canvas.fillPath(leaf(p, leafLength, leafWidth, up - dir * 0.75), colour);
        s.canvas.fillPath(leaf(p, leafLength * 0.9, leafWidth, up + dir * 0.65), colour);
    }
    s.canvas.fillPath(leaf(stemAt(0.97), leafLength, leafWidth, -M_PI / 2 + dir * 0.2), colour);
}

// Three arcs share one centre near the bottom, with radii of 0.30, 0.46 and 0.62 of the width, and
// fade outwards from 1.0 to 0.7. Each spans about 101 degrees, centred on straight up.
void wifiOff(Scene& s, const CGRect& rect, ui::RGBA colour, ui::RGBA slash) {
    CGRect r = fitSquare(rect);
    CGPoint c = at(r, 0.5, 0.78);
    for (int i = 1; i <= 3; ++i) {
        double radius = r.width() * (0.14 + 0.16 * i);
        ui::BezierPath wave;
        wave.addArc(c, radius, -M_PI * 0.78, -M_PI * 0.22, true);
        stroke(s, wave, withAlpha(colour, 1.0 - 0.15 * (i - 1)), r.width() * 0.08);
    }
    s.canvas.fillPath(circle(c, r.width() * 0.07), colour);
    // A line in the page colour, twice as wide as the slash, cuts a gap through the waves before
    // the slash is drawn on it. The gap blends in only where the picture stands on the page
    // colour.
    stroke(s, line(at(r, 0.14, 0.14), at(r, 0.86, 0.86)), s.page(), r.width() * 0.16);
    stroke(s, line(at(r, 0.14, 0.14), at(r, 0.86, 0.86)), slash, r.width() * 0.08);
}

// The limbs are thick strokes in the suit's colour that start inside or at the edge of the torso,
// so the joints do not show. The helmet comes after the torso because it reaches down to 0.49 and
// has to cover the torso's top at 0.44.
void astronaut(Scene& s, const CGRect& rect) {
    CGRect r = fitSquare(rect);
    ui::RGBA suit = s.named("offWhite"), shade = s.named("stone"), visor = s.named("darkTwo");
    ui::RGBA glow = s.named("azure");
    // A backpack, the body with arms and legs, then the helmet, the visor with a reflection.
    s.canvas.fillRoundedRect(sub(r, 0.28, 0.36, 0.44, 0.4), r.width() * 0.08, shade);
    auto torso = ui::BezierPath::roundedRect(sub(r, 0.32, 0.44, 0.36, 0.34), r.width() * 0.1);
    s.canvas.fillPath(torso, suit);
    stroke(s, line(at(r, 0.34, 0.52), at(r, 0.16, 0.36)), suit, r.width() * 0.11);  // waving arm
    stroke(s, line(at(r, 0.66, 0.52), at(r, 0.8, 0.68)), suit, r.width() * 0.11);
    s.canvas.fillPath(circle(at(r, 0.15, 0.34), r.width() * 0.055), shade);
    s.canvas.fillPath(circle(at(r, 0.81, 0.7), r.width() * 0.055), shade);
    stroke(s, line(at(r, 0.42, 0.76), at(r, 0.4, 0.9)), suit, r.width() * 0.12);
    stroke(s, line(at(r, 0.58, 0.76), at(r, 0.62, 0.9)), suit, r.width() * 0.12);
    s.canvas.fillRoundedRect(sub(r, 0.33, 0.88, 0.14, 0.07), r.width() * 0.03, shade);
    s.canvas.fillRoundedRect(sub(r, 0.55, 0.88, 0.14, 0.07), r.width() * 0.03, shade);
    s.canvas.fillRoundedRect(sub(r, 0.42, 0.56, 0.16, 0.1), r.width() * 0.02, glow);
    auto helmet = circle(at(r, 0.5, 0.28), r.width() * 0.21);
    softShadow(s, helmet, r.width() * 0.03, r.width() * 0.02, 0.2);
    s.canvas.fillPath(helmet, suit);
    auto glass = ui::BezierPath::roundedRect(sub(r, 0.35, 0.19, 0.3, 0.2), r.width() * 0.09);
    s.canvas.fillPath(glass, vertical(r, visor, mix(visor, glow, 0.5)));
    s.canvas.fillPath(circle(at(r, 0.43, 0.25), r.width() * 0.035), withAlpha(s.white(), 0.7));
}

// Four equal tiles with a gap of 8%: a square of 100 gives sides of 46, at 0 and 54. Tiles 0 and 3
// take `a`, tiles 1 and 2 take `b`, so equal colours face each other across the diagonal.
void widgetGrid(Scene& s, const CGRect& rect, ui::RGBA a, ui::RGBA b) {
    CGRect r = fitSquare(rect);
    double gap = r.width() * 0.08, side = (r.width() - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        CGRect cell{r.minX() + (i % 2) * (side + gap), r.minY() + (i / 2) * (side + gap), side, side};
        s.canvas.fillRoundedRect(cell, side * 0.28, diagonal(cell, i % 3 == 0 ? a : b, mix(i % 3 == 0 ? a : b, s.white(), 0.3)));
    }
}

// A faint full ring is the track, and a strong arc on the same radius and width shows the charge
// over it.
void chargeRing(Scene& s, const CGRect& rect, ui::RGBA ring, ui::RGBA boltColour) {
    CGRect r = fitSquare(rect);
    CGPoint c{r.midX(), r.midY()};
    stroke(s, circle(c, r.width() * 0.4), withAlpha(ring, 0.3), r.width() * 0.09);
    render::StrokeStyle style;
    style.width = r.width() * 0.09;
    style.cap = render::LineCap::round;
    // The path is a full turn clockwise from the top, and only its first 70% is drawn, about 252
    // degrees. The style is built here because `stroke` has no way to pass a trim.
    style.trimEnd = 0.7;
    s.canvas.strokePath(ui::BezierPath::arc(c, r.width() * 0.4, -M_PI / 2, 1.5 * M_PI, true), ring, style);
    s.canvas.fillPath(bolt(sub(r, 0.3, 0.22, 0.4, 0.56)), boltColour);
}

// The tab and the back panel share one colour and overlap, so they merge into one shape with the
// flap in front.
void folder(Scene& s, const CGRect& rect, ui::RGBA back, ui::RGBA front) {
    CGRect r = fitSquare(rect);
    s.canvas.fillRoundedRect(sub(r, 0.1, 0.2, 0.36, 0.2), r.width() * 0.05, back);
    s.canvas.fillRoundedRect(sub(r, 0.1, 0.28, 0.8, 0.56), r.width() * 0.07, back);
    auto flap = ui::BezierPath::roundedRect(sub(r, 0.1, 0.38, 0.8, 0.48), r.width() * 0.07);
    // The negative offset throws the shadow upwards, onto the back panel, which sets the flap off
    // from it.
    softShadow(s, flap, r.width() * 0.04, -r.width() * 0.01, 0.2);
    s.canvas.fillPath(flap, vertical(r, mix(front, s.white(), 0.2), front));
}

// An upload sign: the arrow's shaft ends at 0.4, just under the tip of its head at 0.38, so the
// two strokes run into each other.
void cloudStorage(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA arrow) {
    CGRect r = fitSquare(rect);
    auto shape = cloud(sub(r, 0.12, 0.26, 0.76, 0.46));
    softShadow(s, shape, r.width() * 0.05, r.width() * 0.03, 0.25);
    s.canvas.fillPath(shape, vertical(r, mix(body, s.white(), 0.25), body));
    stroke(s, line(at(r, 0.5, 0.64), at(r, 0.5, 0.4)), arrow, r.width() * 0.06);
    ui::BezierPath head;
    head.move(at(r, 0.4, 0.48));
    head.addLine(at(r, 0.5, 0.38));
    head.addLine(at(r, 0.6, 0.48));
    stroke(s, head, arrow, r.width() * 0.06);
}

// Uses the rectangle as given, without squaring it, and takes the corner radius from the width.
// The sheen on the upper half must keep that same radius, with only its top corners rounded, or it
// would stick out of the tile or end in a curve at the middle.
void appTile(Scene& s, const CGRect& r, ui::RGBA from, ui::RGBA to) {
    auto shape = ui::BezierPath::roundedRect(r, r.width() * 0.225);
    s.canvas.fillPath(shape, diagonal(r, from, to));
    s.canvas.fillPath(ui::BezierPath::roundedRect(sub(r, 0, 0, 1, 0.5), r.width() * 0.225, ui::topLeft | ui::topRight),
                      vertical(sub(r, 0, 0, 1, 0.5), withAlpha(s.white(), 0.16), withAlpha(s.white(), 0.0)));
}

void hand(Scene& s, const CGRect& rect, ui::RGBA skin, ui::RGBA outline) {
    CGRect r = fitSquare(rect);
    // A pointing finger over a fist, drawn as rounded bars.
    auto finger = ui::BezierPath::roundedRect(sub(r, 0.4, 0.1, 0.16, 0.5), r.width() * 0.08);
    auto fist = ui::BezierPath::roundedRect(sub(r, 0.3, 0.44, 0.46, 0.46), r.width() * 0.14);
    // The finger comes second so that its fill covers the fist's outline where the two overlap,
    // between 0.44 and 0.6, and its own outline stays whole.
    for (const auto* part : {&fist, &finger}) {
        s.canvas.fillPath(*part, skin);
        stroke(s, *part, outline, r.width() * 0.03);
    }
    for (double y : {0.58, 0.7}) stroke(s, line(at(r, 0.58, y), at(r, 0.74, y)), outline, r.width() * 0.025);
}

// Nine bars centred on the middle line, with heights that read the same from both ends. The colour
// goes from `a` at the first bar to `b` at the last, as i / 8 runs from 0 to 1; the table, the
// loop's 9 and this 8 have to change together.
void microphoneWave(Scene& s, const CGRect& rect, ui::RGBA a, ui::RGBA b) {
    CGRect r = fitSquare(rect);
    static const double heights[] = {0.2, 0.42, 0.7, 0.5, 0.86, 0.5, 0.7, 0.42, 0.2};
    for (int i = 0; i < 9; ++i) {
        double h = heights[i] * r.height() * 0.8;
        CGRect bar{r.minX() + r.width() * (0.1 + i * 0.09), r.midY() - h / 2, r.width() * 0.055, h};
        s.canvas.fillRoundedRect(bar, bar.width() / 2, mix(a, b, i / 8.0));
    }
}

// The darker cuff ends at 0.28 and the palm starts at 0.32, and the gap between them keeps the two
// parts apart.
void thumbUp(Scene& s, const CGRect& rect, ui::RGBA colour) {
    CGRect r = fitSquare(rect);
    s.canvas.fillRoundedRect(sub(r, 0.12, 0.44, 0.16, 0.46), r.width() * 0.04, mix(colour, s.named("black"), 0.2));
    ui::BezierPath palm;
    palm.move(at(r, 0.32, 0.46));
    palm.addLine(at(r, 0.48, 0.14));
    palm.addQuadCurve(at(r, 0.6, 0.38), at(r, 0.64, 0.16));
    palm.addLine(at(r, 0.82, 0.38));
    palm.addQuadCurve(at(r, 0.86, 0.5), at(r, 0.9, 0.42));
    palm.addLine(at(r, 0.8, 0.86));
    palm.addQuadCurve(at(r, 0.72, 0.9), at(r, 0.78, 0.9));
    palm.addLine(at(r, 0.32, 0.9));
    palm.close();
    s.canvas.fillPath(palm, vertical(r, mix(colour, s.white(), 0.25), colour));
}

// The handles are half circles that open towards the cup, the right one from top to bottom and the
// left one from bottom to top. They are painted before the bowl, which covers any part of them
// that reaches into it.
void trophy(Scene& s, const CGRect& rect, ui::RGBA cup, ui::RGBA base) {
    CGRect r = fitSquare(rect);
    for (double side : {-1.0, 1.0}) {
        ui::BezierPath handle;
        handle.addArc(at(r, 0.5 + side * 0.26, 0.32), r.width() * 0.11, side > 0 ? -M_PI / 2 : M_PI / 2,
                      side > 0 ? M_PI / 2 : 1.5 * M_PI, true);
        stroke(s, handle, cup, r.width() * 0.05);
    }
    ui::BezierPath bowl;
    bowl.move(at(r, 0.26, 0.14));
    bowl.addLine(at(r, 0.74, 0.14));
    bowl.addCurve(at(r, 0.5, 0.62), at(r, 0.74, 0.46), at(r, 0.64, 0.6));
    bowl.addCurve(at(r, 0.26, 0.14), at(r, 0.36, 0.6), at(r, 0.26, 0.46));
    bowl.close();
    s.canvas.fillPath(bowl, vertical(r, mix(cup, s.white(), 0.3), cup));
    s.canvas.fillRect(sub(r, 0.45, 0.6, 0.1, 0.14), cup);
    s.canvas.fillRoundedRect(sub(r, 0.3, 0.74, 0.4, 0.14), r.width() * 0.03, base);
    s.canvas.fillPath(star(at(r, 0.5, 0.32), r.width() * 0.09, r.width() * 0.04), s.white());
}

// `level` runs from 0 at the left end of the dial to 1 at the right. The needle's angle is pi +
// level x pi, so 0.5 points straight up.
void gauge(Scene& s, const CGRect& rect, double level, ui::RGBA track, ui::RGBA needle) {
    CGRect r = fitSquare(rect);
    CGPoint c = at(r, 0.5, 0.66);
    double radius = r.width() * 0.38;
    // The dial from safe (green) to risky (red), and the needle at `level`.
    const char* bands[] = {"algaeGreen", "amber", "red"};
    for (int i = 0; i < 3; ++i) {
        ui::BezierPath arc;
        // Each band is a third of the half circle, shortened by 0.04 radians at both ends to leave
        // gaps. The butt caps below matter here: round ones would stick out by half the line width
        // and close them.
        arc.addArc(c, radius, M_PI + i * M_PI / 3 + 0.04, M_PI + (i + 1) * M_PI / 3 - 0.04, true);
        // Only the band the needle points at is at full strength: 0.5 x 3 gives 1, the amber one.
        // Without the limit of 0.99 a level of 1 would give 3, and no band would be lit.
        stroke(s, arc, withAlpha(s.named(bands[i]), i == static_cast<int>(std::min(level, 0.99) * 3) ? 1.0 : 0.35),
               r.width() * 0.1, render::LineCap::butt);
    }
    double a = M_PI + level * M_PI;
    stroke(s, line(c, {c.x + radius * 0.78 * std::cos(a), c.y + radius * 0.78 * std::sin(a)}), needle, r.width() * 0.05);
    s.canvas.fillPath(circle(c, r.width() * 0.06), needle);
    s.canvas.fillPath(circle(c, r.width() * 0.025), track);
}

// The clapper's top touches the bell's lower edge at 0.74, so it hangs just below it. The knob at
// the top has the body's colour and overlaps the dome slightly, so that no gap shows between them.
void bell(Scene& s, const CGRect& rect, ui::RGBA body, ui::RGBA clapper) {
    CGRect r = fitSquare(rect);
    ui::BezierPath shape;
    shape.move(at(r, 0.18, 0.74));
    shape.addQuadCurve(at(r, 0.28, 0.42), at(r, 0.28, 0.66));
    shape.addCurve(at(r, 0.72, 0.42), at(r, 0.28, 0.12), at(r, 0.72, 0.12));
    shape.addQuadCurve(at(r, 0.82, 0.74), at(r, 0.72, 0.66));
    shape.close();
    softShadow(s, shape, r.width() * 0.04, r.width() * 0.03, 0.25);
    s.canvas.fillPath(shape, vertical(r, mix(body, s.white(), 0.25), body));
    s.canvas.fillPath(circle(at(r, 0.5, 0.82), r.width() * 0.08), clapper);
    s.canvas.fillPath(circle(at(r, 0.5, 0.16), r.width() * 0.05), body);
}

}  // namespace artwork::ill
