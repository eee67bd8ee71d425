/*
 * Draws the app's illustrations from code, kept as a list that pairs an image name with a draw
 * function. drawIllustrationNamed finds the name through findIllustration, bundles canvas, colour
 * lookup and theme into a Scene, and runs the function on it. The list is built once by make(),
 * whose entries combine shared layouts such as badge, emptyState and phoneScene with small
 * subjects passed as callbacks. Pictures are painted back to front, so the order of calls decides
 * what covers what. Entries run after make() has returned, so what they capture must outlive it.
 */
#include "Tools/Artwork/IllustrationCatalogue.hpp"

#include "Tools/Artwork/Svg.hpp"

#include <cmath>
#include <map>

namespace artwork::ill {
namespace designs {

// A colour pair for a gradient disc, by palette names.
struct Tone {
    // Pointers to string literals, so a Tone can be constexpr and can be copied into a stored draw
    // function without dangling. The names become colours only when a scene is drawn.
    const char* from;
    const char* to;
};
constexpr Tone blueTone{"azure", "purpleishBlue"};
constexpr Tone greenTone{"wintergreen", "algaeGreen"};
constexpr Tone warmTone{"sunflowerYellow", "tangerine"};
constexpr Tone redTone{"pink", "red"};
constexpr Tone violetTone{"dusk", "purpleishBlue"};

// For lines and text drawn straight on the page, where the colour has to contrast with either
// theme. Subjects on a gradient disc use white in both.
ui::RGBA paleInk(Scene& s) { return s.dark ? s.white() : s.ink(); }

ui::RGBA ornamentColour(Scene& s) { return s.dark ? withAlpha(s.white(), 0.7) : s.accent(); }

// The shared design: a subject on a gradient disc with sparkles around it. `glyph` draws in the
// disc's inner square.
void badge(Scene& s, const CGRect& rect, Tone tone, int seed, const std::function<void(const CGRect&)>& glyph) {
    // The insets nest. In a square 100 wide the disc is 76 wide and the subject's square 60% of
    // that, 45.6. Half that square's diagonal is about 32, under the disc's radius of 38, so even
    // its corners stay on the disc. Ornaments come first, so the disc covers any that reach under
    // it.
    CGRect square = fitSquare(rect);
    CGRect disc = square.insetBy(square.width() * 0.12, square.width() * 0.12);
    ornaments(s, square, seed, ornamentColour(s));
    gradientDisc(s, disc, s.named(tone.from), s.named(tone.to));
    glyph(disc.insetBy(disc.width() * 0.2, disc.width() * 0.2));
}
void badge(Scene& s, Tone tone, int seed, const std::function<void(const CGRect&)>& glyph) {
    // Uses the whole scene. Pictures that need room for something else, such as a row of stars,
    // call the other overload with a smaller rectangle.
    badge(s, s.bounds(), tone, seed, glyph);
}

// A white card with a shadow, as the empty states stack them.
void card(Scene& s, const CGRect& r, double tilt) {
    // The two translations make the card turn about its own centre instead of the canvas origin.
    // The restore at the end keeps the tilt from reaching whatever is drawn next.
    s.canvas.save();
    s.canvas.translate(r.midX(), r.midY());
    s.canvas.rotate(tilt);
    s.canvas.translate(-r.midX(), -r.midY());
    auto shape = ui::BezierPath::roundedRect(r, r.width() * 0.1);
    softShadow(s, shape, r.width() * 0.06, r.width() * 0.03, s.dark ? 0.4 : 0.15);
    // Pure white would glare on the dark theme, so there the card is a blend of the card colour
    // and white. The thin border keeps stacked cards apart.
    s.canvas.fillPath(shape, s.dark ? mix(s.card(), s.white(), 0.08) : s.white());
    s.canvas.strokeInsideRoundedRect(r, r.width() * 0.1, 1, withAlpha(s.cardStroke(), 0.6));
    s.canvas.restore();
}

// The empty states: a stack of two cards behind the subject, a soft floor, a sparkle or two.
void emptyState(Scene& s, const std::function<void(const CGRect&)>& front) {
    CGRect r = fitSquare(s.bounds());
    // The floor goes down before the cards, so they appear to stand on it. It is twice as strong
    // in the dark theme, about 0.25 against 0.12.
    s.canvas.fillPath(ui::BezierPath::ovalIn(sub(r, 0.18, 0.84, 0.64, 0.1)), withAlpha(s.accent(), s.dark ? 0.25 : 0.12));
    card(s, sub(r, 0.2, 0.18, 0.5, 0.6), -0.18);
    card(s, sub(r, 0.3, 0.16, 0.5, 0.62), 0.1);
    // card() has restored the canvas by now, so the subject stands upright over the tilted cards.
    // Its rectangle is half the square on each side; nothing clips to it, and some callers draw
    // slightly beyond it.
    front(sub(r, 0.25, 0.22, 0.5, 0.5));
    sparkle(s, at(r, 0.16, 0.2), r.width() * 0.04, ornamentColour(s));
    sparkle(s, at(r, 0.86, 0.3), r.width() * 0.03, ornamentColour(s));
    s.canvas.fillPath(circle(at(r, 0.82, 0.72), r.width() * 0.015), ornamentColour(s));
}

// A magnifier over the front card: nothing found.
void magnifier(Scene& s, const CGRect& r, ui::RGBA colour) {
    // The square keeps the lens round in any rectangle.
    CGRect q = fitSquare(r);
    stroke(s, circle(at(q, 0.42, 0.42), q.width() * 0.26), colour, q.width() * 0.08);
    // The handle has to meet the lens. The ring's outer edge is 0.26 + 0.04 = 0.30 from the
    // centre, which on the diagonal is 0.42 + 0.30 * 0.707, about 0.63. Starting at 0.62 tucks the
    // handle under that edge without a gap.
    stroke(s, line(at(q, 0.62, 0.62), at(q, 0.86, 0.86)), colour, q.width() * 0.12);
}

void photoGridScreen(Scene& s, const CGRect& screen, int marked) {
    // A title bar, nine photos and a button. The first `marked` tiles in reading order get a
    // check; 0 marks none and 9 or more marks them all.
    textBars(s, sub(screen, 0.08, 0.1, 0.5, 0.06), 1, s.ink());
    // Three tiles and two gaps fill 84% of the width. On a screen 200 wide the gap is 5 and a side
    // (168 - 10) / 3, about 52.7.
    double gap = screen.width() * 0.025, side = (screen.width() * 0.84 - 2 * gap) / 3;
    for (int i = 0; i < 9; ++i) {
        // Column is i % 3 and row is i / 3. The vertical step uses the same side and gap as the
        // horizontal one, so the tiles stay square whatever the screen's height, and a much
        // shorter screen would push them into the button at 0.84.
        CGRect tile{screen.minX() + screen.width() * 0.08 + (i % 3) * (side + gap),
                    screen.minY() + screen.height() * 0.22 + (i / 3) * (side + gap), side, side};
        photo(s, tile, i, side * 0.12);
        if (i < marked) badgeCheck(s, {tile.maxX() - side * 0.18, tile.maxY() - side * 0.18}, side * 0.12, s.accent(), s.white());
    }
    s.canvas.fillRoundedRect(sub(screen, 0.08, 0.84, 0.84, 0.08), screen.height() * 0.03, s.accent());
}

void contactsScreen(Scene& s, const CGRect& screen, int checked) {
    // Five rows start at 0.22 and step by 0.13 with a height of 0.11, leaving a gap of 0.02 and
    // ending at 0.85. The first `checked` rows are ticked; 0 ticks none.
    textBars(s, sub(screen, 0.08, 0.1, 0.5, 0.06), 1, s.ink());
    static const char* avatars[] = {"azure", "tangerine", "algaeGreen", "dusk", "pink"};
    for (int i = 0; i < 5; ++i)
        listRow(s, sub(screen, 0.06, 0.22 + i * 0.13, 0.88, 0.11), s.named(avatars[i]), i < checked);
}

void videosScreen(Scene& s, const CGRect& screen) {
    textBars(s, sub(screen, 0.08, 0.1, 0.5, 0.06), 1, s.ink());
    for (int i = 0; i < 3; ++i) {
        // Three rows of 0.19 at steps of 0.22 end at 0.85, just above the button at 0.86. A taller
        // row or a fourth one would run into it.
        CGRect row = sub(screen, 0.06, 0.22 + i * 0.22, 0.88, 0.19);
        s.canvas.fillRoundedRect(row, row.height() * 0.15, s.card());
        videoFrame(s, sub(row, 0.04, 0.1, 0.42, 0.8), i + 1);
        textBars(s, sub(row, 0.52, 0.3, 0.4, 0.3), 2, s.ink());
    }
    s.canvas.fillRoundedRect(sub(screen, 0.08, 0.86, 0.84, 0.07), screen.height() * 0.03, s.accent());
}

void storageScreen(Scene& s, const CGRect& screen, double used) {
    // The height fraction is scaled by width over height so that the ring is square in canvas
    // units. On a 200 by 400 screen it is 0.6 * 200 / 400 = 0.3 of the height, 120, the same as
    // 0.6 of the width.
    CGRect ring = sub(screen, 0.2, 0.12, 0.6, 0.6 * screen.width() / screen.height());
    ring = fitSquare(ring);
    CGPoint c{ring.midX(), ring.midY()};
    // The pale full circle is the track. It goes first and shares radius and width with the
    // coloured arc, which then covers its used part exactly.
    stroke(s, circle(c, ring.width() * 0.42), withAlpha(s.softInk(), 0.25), ring.width() * 0.1);
    render::StrokeStyle style;
    style.width = ring.width() * 0.1;
    style.cap = render::LineCap::round;
    // `used` is a fraction from 0 to 1. The arc below is a full turn starting at the top, so
    // trimming it at 0.82 colours 82% of the ring.
    style.trimEnd = used;
    s.canvas.strokePath(ui::BezierPath::arc(c, ring.width() * 0.42, -M_PI / 2, 1.5 * M_PI, true),
                        render::LinearGradient::make({s.named("azure"), s.named("dusk")}, {ring.minX(), ring.minY()},
                                                     {ring.maxX(), ring.maxY()}),
                        style);
    textBars(s, sub(ring, 0.3, 0.42, 0.4, 0.16), 2, s.ink());
    static const char* bars[] = {"azure", "tangerine", "algaeGreen"};
    for (int i = 0; i < 3; ++i) {
        // The rows begin at 0.6, below the ring: on a 200 by 400 screen the ring spans 48 to 168
        // and the first row starts at 240.
        CGRect row = sub(screen, 0.06, 0.6 + i * 0.11, 0.88, 0.09);
        s.canvas.fillRoundedRect(row, row.height() * 0.3, s.card());
        s.canvas.fillRoundedRect(sub(row, 0.05, 0.25, 0.12, 0.5), row.height() * 0.12, s.named(bars[i]));
        textBars(s, sub(row, 0.24, 0.3, 0.5, 0.4), 1, s.ink());
    }
}

void swipeScreen(Scene& s, const CGRect& screen) {
    CGRect cardRect = sub(screen, 0.12, 0.16, 0.76, 0.58);
    s.canvas.save();
    // The pivot is the middle of the card's bottom edge, so the top swings out while the bottom
    // stays near its place, as in a swipe.
    s.canvas.translate(cardRect.midX(), cardRect.maxY());
    s.canvas.rotate(-0.1);
    s.canvas.translate(-cardRect.midX(), -cardRect.maxY());
    // Drawn inside the rotation, so the shadow tilts along with the photo.
    softShadow(s, ui::BezierPath::roundedRect(cardRect, cardRect.width() * 0.08), 8, 4, 0.3);
    photo(s, cardRect, 0, cardRect.width() * 0.08);
    // Ends the tilt before the two round buttons, which belong to the upright screen.
    s.canvas.restore();
    double r = screen.width() * 0.1;
    badgeCross(s, at(screen, 0.3, 0.85), r, s.danger(), s.white());
    s.canvas.fillPath(circle(at(screen, 0.7, 0.85), r), s.success());
    // The heart is centred a little lower than its disc, at 0.855 against 0.85, and takes its size
    // from the same radius, so both buttons change together.
    s.canvas.fillPath(heart(around(at(screen, 0.7, 0.855), r * 0.5)), s.white());
}

// One step of the shortcuts guide: a list with one row picked and a finger on it.
void guideScreen(Scene& s, const CGRect& screen, int step) {
    textBars(s, sub(screen, 0.08, 0.1, 0.56, 0.06), 1, s.ink());
    int rows = 5;
    // Steps 1 to 6 pick rows 2, 4, 1, 3, 0 and 2, counted from 0, so neighbouring steps never
    // point at the same row. The remainder keeps the index within the five rows.
    int picked = (step * 2) % rows;
    for (int i = 0; i < rows; ++i) {
        CGRect row = sub(screen, 0.06, 0.22 + i * 0.12, 0.88, 0.1);
        bool on = i == picked;
        s.canvas.fillRoundedRect(row, row.height() * 0.25, on ? withAlpha(s.accent(), 0.35) : s.card());
        if (on) s.canvas.strokeInsideRoundedRect(row, row.height() * 0.25, 2, s.accent());
        static const char* icons[] = {"tangerine", "azure", "algaeGreen", "dusk", "amber"};
        // Adding the step shifts the icon colours by one row from page to page, so successive
        // screens look different though their layout is the same.
        s.canvas.fillRoundedRect(sub(row, 0.04, 0.2, 0.13, 0.6), row.height() * 0.15, s.named(icons[(i + step) % 5]));
        // The bolt appears in the first step only, on the top row, which is not the picked one.
        if (i == 0 && step == 1) s.canvas.fillPath(bolt(sub(row, 0.06, 0.24, 0.09, 0.52)), s.white());
        textBars(s, sub(row, 0.24, 0.32, 0.5, 0.36), 1, s.ink());
        // The last step shows a success check on its picked row; earlier steps put a short stroke
        // there instead.
        if (step == 6 && i == picked) badgeCheck(s, at(row, 0.88, 0.5), row.height() * 0.28, s.success(), s.white());
        else if (on) stroke(s, line(at(row, 0.86, 0.35), at(row, 0.9, 0.5)), s.ink(), 2);
    }
    // A step number above the list, in dots.
    for (int i = 0; i < 6; ++i)
        s.canvas.fillPath(circle(at(screen, 0.35 + i * 0.06, 0.86), screen.width() * 0.015),
                          i < step ? s.accent() : withAlpha(s.softInk(), 0.4));
    // Repeats the row formula of the loop above, because the hand is drawn after the whole list to
    // lie over it. Changing the 0.22, 0.12 or 0.1 in one place means changing the other, or the
    // finger misses its row.
    CGRect row = sub(screen, 0.06, 0.22 + picked * 0.12, 0.88, 0.1);
    hand(s, {row.midX() - screen.width() * 0.02, row.midY() - screen.width() * 0.02, screen.width() * 0.26, screen.width() * 0.26},
         s.named("offWhite"), s.named("charcoalGrey"));
}

// A phone, leaning a little, with its screen drawn by `content` and ornaments around.
void phoneScene(Scene& s, const std::function<void(const CGRect&)>& content, int seed) {
    CGRect b = s.bounds();
    ornaments(s, b, seed, ornamentColour(s));
    // The phone is sized from the height alone, half as wide as tall. Bounds of 300 by 600 give
    // 540 by 270; bounds narrower than 45% of their height would cut the phone off at the sides.
    double h = b.height() * 0.9, w = h * 0.5;
    CGRect body{b.midX() - w / 2, b.midY() - h / 2, w, h};
    s.canvas.fillPath(circle({b.midX(), b.midY()}, b.width() * 0.38), withAlpha(s.accent(), s.dark ? 0.22 : 0.12));
    // phone() returns the area that `content` may fill, so the screen functions work in fractions
    // of it and need not know the body's size.
    CGRect screen = phone(s, body);
    s.canvas.save();
    // Keeps the content inside the rounded corners. The restore after it lifts the clip, which
    // phoneWithBadge depends on because its disc reaches beyond the screen.
    s.canvas.clipPath(ui::BezierPath::roundedRect(screen, screen.width() * 0.1));
    content(screen);
    s.canvas.restore();
}

// A big figure beside the phone: a badge that says what the page is about.
void phoneWithBadge(Scene& s, const std::function<void(const CGRect&)>& content, Tone tone, int seed,
                    const std::function<void(const CGRect&)>& glyph) {
    // The scene comes first so that the disc lies over the phone.
    phoneScene(s, content, seed);
    CGRect b = s.bounds();
    // Sized by the shorter side. For 300 by 600 the disc is 102 wide, about 5 from the right edge
    // and 15 from the bottom, and the glyph square inside it is 0.48 of that, about 49.
    double d = std::min(b.width(), b.height()) * 0.34;
    CGRect spot{b.maxX() - d * 1.05, b.maxY() - d * 1.15, d, d};
    gradientDisc(s, spot, s.named(tone.from), s.named(tone.to));
    glyph(spot.insetBy(d * 0.26, d * 0.26));
}

// A full-screen backdrop: a gradient of two palette colours and large soft circles.
void backdrop(Scene& s, const char* top, const char* bottom, const char* glow, int seed) {
    CGRect b = s.bounds();
    s.canvas.fillRect(b, vertical(b, s.named(top), s.named(bottom)));
    // A row holds x and y as fractions of the bounds, then the radius as a fraction of the width.
    static const double spots[][3] = {{0.1, 0.15, 0.45}, {0.95, 0.4, 0.35}, {0.3, 0.85, 0.5}, {0.8, 0.05, 0.25}};
    for (int i = 0; i < 3; ++i) {
        // Three of the four spots are used, starting at the seed. Seed 3 takes the rows 3, 0 and
        // 1; the remainder wraps the index, and seeds four apart repeat the same arrangement.
        const auto& spot = spots[(i + seed) % 4];
        softGlow(s, at(b, spot[0], spot[1]), b.width() * spot[2], s.named(glow), 0.3);
    }
    // Multiplying by 3 before the remainder visits the five heights once each, because 3 and 5
    // share no factor. Seed 0 gives the order 0, 3, 1, 4, 2, so the sparkles look scattered
    // without colliding.
    for (int i = 0; i < 5; ++i)
        sparkle(s, at(b, 0.12 + 0.19 * i, 0.08 + 0.17 * ((i * 3 + seed) % 5)), b.width() * 0.012, withAlpha(s.white(), 0.6));
}

// A photo tile of the home screen while the library is closed: a blurred picture, and a lock.
void blurredTile(Scene& s, int index, bool locked) {
    CGRect b = s.bounds();
    // Five colourways; the tiles past the fifth see theirs mirrored, so no two tiles are alike.
    s.canvas.save();
    if (index >= 5) {
        // Scaling by -1 alone would move the picture to the left of the origin. With the shift, x
        // becomes width - x and the mirrored photo fills the same tile.
        s.canvas.translate(b.width(), 0);
        s.canvas.scaleBy(-1, 1);
    }
    photo(s, b, index, b.width() * 0.12);
    // Undone before the lock is drawn, so the mirroring touches the photo alone.
    s.canvas.restore();
    // The blur works on what is already painted. It has to follow the photo and come before the
    // veil and the lock, which would otherwise be smeared with it.
    s.canvas.blur(b, b.width() * 0.11);
    // A thin dark veil evens out bright photos. The locked tiles add a second, darker disc so that
    // the white lock stays readable on any of them.
    s.canvas.fillRoundedRect(b, b.width() * 0.12, withAlpha(s.named("black"), 0.18));
    if (!locked) return;
    CGPoint c{b.midX(), b.midY()};
    s.canvas.fillPath(circle(c, b.width() * 0.2), withAlpha(s.named("black"), 0.35));
    lock(s, around(c, b.width() * 0.13), s.white(), s.white());
}

// The "ten million users" badges: three heads, the figure and five stars between two laurels; the
// right-to-left variants put the heads on the right.
void usersBadge(Scene& s, bool rightToLeft) {
    CGRect b = s.bounds();
    // Mirrors a horizontal position for the right-to-left variants: the heads at 0.26, 0.34 and
    // 0.42 move to 0.74, 0.66 and 0.58.
    auto x = [&](double fraction) { return rightToLeft ? 1 - fraction : fraction; };
    ui::RGBA gold = s.named("amber");
    // The laurels frame the picture symmetrically, 0.02 from either edge, so they are the same in
    // both directions and do not go through x().
    laurel(s, sub(b, 0.02, 0.04, 0.14, 0.92), false, gold);
    laurel(s, sub(b, 0.84, 0.04, 0.14, 0.92), true, gold);
    static const char* heads[] = {"azure", "tangerine", "algaeGreen"};
    for (int i = 0; i < 3; ++i) {
        CGRect spot = around(at(b, x(0.26 + i * 0.08), 0.5), b.height() * 0.2);
        // A slightly larger disc in the page's colour goes under each head, 0.55 against 0.48 of
        // its spot. The rim it leaves separates a head from the one drawn before it.
        s.canvas.fillPath(circle({spot.midX(), spot.midY()}, spot.width() * 0.55), s.page());
        s.canvas.fillPath(circle({spot.midX(), spot.midY()}, spot.width() * 0.48), s.named(heads[i]));
        person(s, spot.insetBy(spot.width() * 0.2, spot.width() * 0.2), s.white());
    }
    // A rectangle is mirrored by its far edge: 0.5 to 0.82 becomes 0.18 to 0.5. The stars below
    // follow the same rule, 0.52 to 0.8 becoming 0.2 to 0.48. The text itself is not reversed.
    CGRect figure = sub(b, rightToLeft ? 0.18 : 0.5, 0.14, 0.32, 0.42);
    drawGlyph(s.canvas, "Manrope ExtraBold", "10M+", figure, paleInk(s));
    stars(s, sub(b, rightToLeft ? 0.2 : 0.52, 0.62, 0.28, 0.22), 5, 5, gold, gold);
}

void appLogo(Scene& s, const CGRect& r) {
    // Positions and widths are fractions of `r`, so the same logo serves as a small icon and as a
    // larger picture.
    appTile(s, r, s.named("azure"), s.named("purpleishBlue"));
    // A broom sweeping, with sparkles where it has cleaned.
    stroke(s, line(at(r, 0.76, 0.2), at(r, 0.5, 0.56)), s.white(), r.width() * 0.07);
    // The outline returns to its starting point (0.44, 0.5) with the last curve. In addQuadCurve
    // the end point comes first and the control point second; swapping them would bend the broom
    // out of shape.
    ui::BezierPath head;
    head.move(at(r, 0.44, 0.5));
    head.addLine(at(r, 0.6, 0.62));
    head.addQuadCurve(at(r, 0.34, 0.86), at(r, 0.54, 0.8));
    head.addLine(at(r, 0.18, 0.72));
    head.addQuadCurve(at(r, 0.44, 0.5), at(r, 0.3, 0.56));
    head.close();
    s.canvas.fillPath(head, s.white());
    // Three bristle lines over the white head, so they must follow its fill. For t = 0.3 a line
    // runs from (0.36, 0.615) to (0.24, 0.784), and larger t moves it to the right and slightly
    // down.
    for (double t : {0.3, 0.45, 0.6})
        stroke(s, line(at(r, 0.24 + t * 0.4, 0.6 + t * 0.05), at(r, 0.12 + t * 0.4, 0.76 + t * 0.08)),
               withAlpha(s.named("azure"), 0.6), r.width() * 0.02);
    sparkle(s, at(r, 0.3, 0.3), r.width() * 0.12, s.white());
    sparkle(s, at(r, 0.5, 0.18), r.width() * 0.06, withAlpha(s.white(), 0.85));
    sparkle(s, at(r, 0.8, 0.74), r.width() * 0.07, withAlpha(s.white(), 0.8));
}

using List = std::vector<Illustration>;

void add(List& list, const std::string& name, std::function<void(Scene&)> draw) {
    // The name is stored exactly as given, without a theme suffix, so one entry serves whichever
    // theme the scene is drawn in.
    list.push_back({name, std::move(draw)});
}
// A themed picture: its "Dark" and "Light" variants.
void addThemed(List& list, const std::string& name, const std::function<void(Scene&)>& draw) {
    // Both variants hold the same function. The suffix only makes the names findable; the
    // difference in looks comes from the scene's `dark` flag at drawing time.
    list.push_back({name + "Dark", draw});
    list.push_back({name + "Light", draw});
}

List make() {
    // Names should stay unique, since the lookup keeps the first of two equal ones. Outer lambdas
    // are stored and so capture loop values by copy. The inner callbacks capture by reference,
    // which is fine because they are called before the outer one returns.
    List l;

    // The swipe screens' trash bin while photos are deleted.
    addThemed(l, "illustrationBin", [](Scene& s) {
        badge(s, redTone, 0, [&](const CGRect& r) { bin(s, r, s.white(), s.named("red")); });
    });
    addThemed(l, "illustrationBattery", [](Scene& s) {
        badge(s, greenTone, 1, [&](const CGRect& r) { battery(s, r, 0.7, s.white(), s.named("algaeGreen")); });
    });
    addThemed(l, "illustrationCreatePin", [](Scene& s) {
        badge(s, violetTone, 2, [&](const CGRect& r) {
            // The lock ends at 0.78 of the square, -0.08 + 0.86, to leave room for the row of four
            // PIN dots at 0.98. The dots reach just past the square but remain on the disc.
            lock(s, sub(r, 0, -0.08, 1, 0.86), s.white(), s.white());
            for (int i = 0; i < 4; ++i)
                s.canvas.fillPath(circle(at(r, 0.2 + i * 0.2, 0.98), r.width() * 0.05), s.white());
        });
    });
    addThemed(l, "illustrationCancelDatesSortModal", [](Scene& s) {
        badge(s, blueTone, 3, [&](const CGRect& r) {
            calendar(s, r, s.named("red"), s.white(), s.named("purpleishBlue"));
            // Drawn after the calendar, as it covers the calendar's lower right corner.
            badgeCross(s, at(r, 0.86, 0.86), r.width() * 0.18, s.named("red"), s.white());
        });
    });
    // The risk sheet: how safe it is to delete now, as a dial.
    const std::pair<const char*, double> risks[] = {
        {"illustrationFineRisk", 0.17}, {"illustrationMiddleRisk", 0.5}, {"illustrationRisk", 0.83}};
    for (const auto& [name, level] : risks) {
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20. The function runs long after the loop, so it needs its own value anyway.
        double value = level;
        addThemed(l, name, [value](Scene& s) {
            CGRect b = s.bounds();
            gauge(s, sub(b, 0.1, -0.06, 0.8, 1.07), value, s.page(), paleInk(s));
            // The sparkle sizes here are in canvas units, not fractions, so they do not grow with
            // the picture.
            sparkle(s, at(b, 0.1, 0.2), 5, ornamentColour(s));
            sparkle(s, at(b, 0.9, 0.26), 4, ornamentColour(s));
        });
    }
    // The "Recently Deleted" album that keeps deleted photos for thirty days.
    addThemed(l, "illustrationDeleteRecent", [](Scene& s) {
        CGRect b = s.bounds();
        s.canvas.fillRoundedRect(b, 16, s.card());
        // Read from left to right: photos up to 0.63, an arrow from 0.66 to 0.76, then the bin
        // from 0.78. Widening one part means moving the next.
        for (int i = 0; i < 3; ++i) photo(s, sub(b, 0.05 + i * 0.2, 0.18, 0.18, 0.64), i, 8);
        stroke(s, line(at(b, 0.66, 0.5), at(b, 0.74, 0.5)), paleInk(s), 3);
        stroke(s, polygon({at(b, 0.72, 0.4), at(b, 0.76, 0.5), at(b, 0.72, 0.6)}), paleInk(s), 3);
        bin(s, sub(b, 0.78, 0.12, 0.2, 0.72), s.named("red"), s.white());
        // Comes last because it overlaps the bin's upper right corner, between 0.9 and 0.98.
        clock(s, sub(b, 0.9, 0.02, 0.1, 0.36), s.named("amber"), s.white(), s.named("dark"));
    });
    addThemed(l, "illustrationDone", [](Scene& s) {
        badge(s, greenTone, 4, [&](const CGRect& r) { stroke(s, checkMark(r), s.white(), r.width() * 0.16); });
    });
    // Empty lists.
    addThemed(l, "illustrationEmptyGallery", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            photo(s, sub(r, 0.12, 0.14, 0.76, 0.62), 0, 10);
            // The magnifier covers the photo's lower right corner, so it has to be drawn after it.
            magnifier(s, sub(r, 0.5, 0.5, 0.5, 0.5), s.accent());
        });
    });
    addThemed(l, "illustrationEmptyStateAllContacts", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            s.canvas.fillPath(circle(at(r, 0.5, 0.4), r.width() * 0.26), s.named("azure"));
            person(s, sub(r, 0.32, 0.22, 0.36, 0.36), s.white());
            textBars(s, sub(r, 0.26, 0.76, 0.48, 0.14), 2, s.ink());
            magnifier(s, sub(r, 0.56, 0.5, 0.46, 0.46), s.accent());
        });
    });
    addThemed(l, "illustrationEmptyStateDuplicates", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            // Two rows alike in colour, icon and text: the repetition itself is what shows a
            // duplicate.
            for (int i = 0; i < 2; ++i) {
                CGRect row = sub(r, 0.05, 0.18 + i * 0.32, 0.9, 0.26);
                s.canvas.fillRoundedRect(row, row.height() * 0.3, s.card());
                s.canvas.fillPath(circle(at(row, 0.18, 0.5), row.height() * 0.32), s.named("algaeGreen"));
                icon(s, "phone", around(at(row, 0.18, 0.5), row.height() * 0.2), s.white());
                textBars(s, sub(row, 0.36, 0.3, 0.5, 0.4), 2, s.ink());
            }
        });
    });
    add(l, "illustrationEmptyStateDuplicatedEmails", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            envelope(s, sub(r, 0.0, -0.1, 0.8, 0.8), s.named("azure"), s.white());
            // Overlaps the first envelope from the lower right and runs a little past the given
            // rectangle, to 1.04 of its width, which works because emptyState does not clip.
            envelope(s, sub(r, 0.24, 0.22, 0.8, 0.8), s.named("tangerine"), s.white());
            s.canvas.fillPath(circle(at(r, 0.86, 0.2), r.width() * 0.13), s.accent());
            icon(s, "at", around(at(r, 0.86, 0.2), r.width() * 0.09), s.white());
        });
    });
    add(l, "illustrationEmptyStateDuplicatedNames", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            for (int i = 0; i < 2; ++i) {
                CGRect row = sub(r, 0.05, 0.18 + i * 0.32, 0.9, 0.26);
                // The rows differ in avatar colour alone, two contacts that carry the same name.
                listRow(s, row, s.named(i == 0 ? "dusk" : "azure"));
            }
            // Joins the two rows. The first ends at 0.18 + 0.26 = 0.44 and the second starts at
            // 0.18 + 0.32 = 0.50, so the stroke fills exactly the gap and must move with them.
            stroke(s, line(at(r, 0.8, 0.44), at(r, 0.8, 0.5)), s.accent(), 3);
        });
    });
    addThemed(l, "illustrationEmptyStateIncompleteContacts", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            s.canvas.fillPath(circle(at(r, 0.5, 0.3), r.width() * 0.2), s.named("tangerine"));
            person(s, sub(r, 0.36, 0.16, 0.28, 0.28), s.white());
            textBars(s, sub(r, 0.22, 0.58, 0.56, 0.1), 1, s.ink());
            // A dashed outline, 5 on and 4 off, stands for the field that has not been filled in,
            // next to the solid bar of the one that has.
            render::StrokeStyle dashed;
            dashed.width = 2;
            dashed.dash = {5, 4};
            s.canvas.strokePath(ui::BezierPath::roundedRect(sub(r, 0.22, 0.74, 0.56, 0.12), 5), s.accent(), dashed);
        });
    });
    add(l, "illustrationEmailEmpty", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            envelope(s, sub(r, 0.05, 0.05, 0.9, 0.9), s.named("azure"), s.white());
            magnifier(s, sub(r, 0.56, 0.5, 0.46, 0.46), s.accent());
        });
    });
    addThemed(l, "illustrationNoAccess", [](Scene& s) {
        emptyState(s, [&](const CGRect& r) {
            photo(s, sub(r, 0.1, 0.12, 0.8, 0.66), 1, 10);
            // Darkens the middle of the photo, so the white lock on top has contrast whatever the
            // photo shows there.
            s.canvas.fillPath(circle(at(r, 0.5, 0.45), r.width() * 0.2), withAlpha(s.named("black"), 0.4));
            lock(s, around(at(r, 0.5, 0.45), r.width() * 0.14), s.white(), s.white());
        });
    });
    addThemed(l, "illustrationOffline", [](Scene& s) {
        badge(s, blueTone, 5, [&](const CGRect& r) {
            // The cloud is translucent, to remain a background for the crossed-out signal drawn
            // over it.
            s.canvas.fillPath(cloud(sub(r, 0.0, 0.1, 1.0, 0.62)), withAlpha(s.white(), 0.3));
            wifiOff(s, sub(r, 0.15, 0.2, 0.7, 0.7), s.white(), s.named("red"));
        });
    });
    addThemed(l, "illustrationPositiveReview", [](Scene& s) {
        CGRect b = s.bounds();
        // The disc and its ornaments end above the stars.
        badge(s, sub(b, 0, 0, 1, 0.78), redTone, 6, [&](const CGRect& r) {
            s.canvas.fillPath(heart(r.insetBy(r.width() * 0.04, r.width() * 0.08)), s.white());
        });
        // The stars take the strip from 0.82 to 0.96 of the height, clear of the badge, which was
        // given the top 0.78.
        stars(s, sub(b, 0.2, 0.82, 0.6, 0.14), 5, 5, s.named("amber"), s.named("amber"));
    });
    addThemed(l, "illustrationFiveStars", [](Scene& s) {
        stars(s, s.bounds(), 5, 5, s.named("amber"), s.named("amber"));
    });
    addThemed(l, "illustrationReminder", [](Scene& s) {
        badge(s, warmTone, 7, [&](const CGRect& r) {
            bell(s, r, s.white(), s.named("tangerine"));
            s.canvas.fillPath(circle(at(r, 0.8, 0.2), r.width() * 0.12), s.named("red"));
        });
    });
    // Held in a variable because it is registered under three names: the Dark and Light variants
    // and the plain name without a suffix.
    const auto alarm = [](Scene& s) {
        badge(s, violetTone, 0, [&](const CGRect& r) { clock(s, r, s.white(), s.named("offWhite"), s.named("purpleishBlue")); });
    };
    addThemed(l, "illustrationSetRemind", alarm);
    add(l, "illustrationSetRemind", alarm);
    addThemed(l, "illustrationSiri", [](Scene& s) {
        badge(s, violetTone, 1, [&](const CGRect& r) { microphoneWave(s, r, s.white(), s.named("pink")); });
    });
    addThemed(l, "illustrationNew", [](Scene& s) {
        CGRect b = s.bounds();
        CGPoint c{b.midX(), b.midY()};
        // An inner radius of 0.4 against an outer one of 0.5 gives shallow points, so the shape
        // reads as a seal rather than a star.
        s.canvas.fillPath(star(c, b.width() * 0.5, b.width() * 0.4, 12), diagonal(b, s.named("tangerine"), s.named("red")));
        sparkle(s, c, b.width() * 0.24, s.white());
    });
    addThemed(l, "illustrationOnboardingArrow", [](Scene& s) {
        CGRect b = s.bounds();
        ui::BezierPath curve;
        curve.move(at(b, 0.12, 0.3));
        curve.addQuadCurve(at(b, 0.8, 0.74), at(b, 0.7, 0.16));
        stroke(s, curve, paleInk(s), b.width() * 0.07);
        // The middle point is the arrow's tip, close to where the curve ends at (0.8, 0.74). The
        // head uses the curve's line width so that the two look like one stroke.
        stroke(s, polygon({at(b, 0.6, 0.8), at(b, 0.82, 0.76), at(b, 0.86, 0.54)}), paleInk(s), b.width() * 0.07);
    });
    addThemed(l, "illustrationPattern", [](Scene& s) {
        CGRect b = s.bounds();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                // Centres run from 0.125 to 0.875 in steps of 0.25. The half step at the edges
                // means that copies laid side by side keep the same spacing, and with four cells a
                // side the alternation continues too.
                CGPoint c = at(b, 0.125 + col * 0.25, 0.125 + row * 0.25);
                if ((row + col) % 2 == 0) sparkle(s, c, b.width() * 0.05, withAlpha(s.accent(), 0.5));
                else s.canvas.fillPath(circle(c, b.width() * 0.025), withAlpha(paleInk(s), 0.3));
            }
    });
    // The trusted-by line: laurel halves on either side of the text, and the same in fixed colours.
    addThemed(l, "illustrationLtrust", [](Scene& s) { laurel(s, s.bounds(), false, paleInk(s)); });
    addThemed(l, "illustrationRtrust", [](Scene& s) { laurel(s, s.bounds(), true, paleInk(s)); });
    add(l, "illustrationTrustL", [](Scene& s) { laurel(s, s.bounds(), false, s.named("amber")); });
    add(l, "illustrationTrustR", [](Scene& s) { laurel(s, s.bounds(), true, s.named("amber")); });
    add(l, "illustrationTenMioUsers", [](Scene& s) { usersBadge(s, false); });
    add(l, "illustrationMioUsersBAr", [](Scene& s) { usersBadge(s, true); });
    // The same picture as the entry above under a second name, since the layout depends on the
    // direction and not on the language.
    add(l, "illustrationMioUsersBHe", [](Scene& s) { usersBadge(s, true); });
    // A loading page's background glow.
    addThemed(l, "illustrationLoaderImage", [](Scene& s) {
        CGRect b = s.bounds();
        // Fades from the accent colour at zero opacity to the same colour at 0.55, so only the
        // strength changes on the way down and not the hue. The glow is laid over it.
        s.canvas.fillRect(b, vertical(b, withAlpha(s.accent(), 0.0), withAlpha(s.accent(), 0.55)));
        softGlow(s, at(b, 0.5, 0.78), b.width() * 0.5, s.named("azure"), 0.4);
    });
    // The feature pages of the onboarding (cleaning, contacts, videos).
    addThemed(l, "illustrationFeature1", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { photoGridScreen(s, r, 3); }, blueTone, 0,
                       [&](const CGRect& r) { sparkle(s, {r.midX(), r.midY()}, r.width() * 0.5, s.white()); });
    });
    addThemed(l, "illustrationFeature2", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { contactsScreen(s, r, 2); }, greenTone, 1,
                       [&](const CGRect& r) { person(s, r, s.white()); });
    });
    addThemed(l, "illustrationFeature3", [](Scene& s) {
        // The play button's own disc is given zero opacity, because the badge already supplies a
        // disc behind it.
        phoneWithBadge(s, [&](const CGRect& r) { videosScreen(s, r); }, warmTone, 2,
                       [&](const CGRect& r) { playButton(s, {r.midX(), r.midY()}, r.width() * 0.5, withAlpha(s.white(), 0.0), s.white()); });
    });
    // The charging animation guide, one phone screen per step.
    for (int step = 1; step <= 6; ++step)
        addThemed(l, "illustrationGuide" + std::to_string(step) + "Eng", [step](Scene& s) {
            // The step picks the screen's contents and also seeds the ornaments, so they vary from
            // page to page. It is captured by value: the loop has ended when this runs.
            phoneScene(s, [&](const CGRect& r) { guideScreen(s, r, step); }, step);
        });
    // The photo-access prompt's tiles: a wall of photos, the second one fading out.
    addThemed(l, "illustrationTiles1AlowAccess", [](Scene& s) {
        CGRect b = s.bounds();
        // Four columns and two rows. The last tile of a row ends at 0.01 + 0.75 + 0.23 = 0.99,
        // matching the margin on the left.
        for (int i = 0; i < 8; ++i) photo(s, sub(b, 0.01 + (i % 4) * 0.25, 0.02 + (i / 4) * 0.5, 0.23, 0.45), i, 10);
    });
    addThemed(l, "illustrationTiles2AlowAccess", [](Scene& s) {
        CGRect b = s.bounds();
        // The offset of 3 starts the wall at another photo, so it does not repeat the first
        // picture.
        for (int i = 0; i < 8; ++i) photo(s, sub(b, 0.01 + (i % 4) * 0.25, 0.02 + (i / 4) * 0.5, 0.23, 0.45), i + 3, 10);
        // The fade to the page colour has to come before the button and lock, which would
        // otherwise vanish into it as well.
        s.canvas.fillRect(b, vertical(b, withAlpha(s.page(), 0.0), s.page()));
        CGPoint c = at(b, 0.5, 0.5);
        s.canvas.fillPath(circle(c, 30), s.accent());
        lock(s, around(c, 18), s.white(), s.white(), true);
    });

    // Pictures shown whatever the theme, on the app's dark screens.
    add(l, "illustrationCrossedLineRedDark", [](Scene& s) {
        CGRect b = s.bounds();
        stroke(s, line(at(b, 0.04, 0.85), at(b, 0.96, 0.15)), s.named("red"), 2.5);
    });
    add(l, "illustrationEfficientStorageDark", [](Scene& s) {
        badge(s, blueTone, 2, [&](const CGRect& r) {
            CGPoint c{r.midX(), r.midY()};
            stroke(s, circle(c, r.width() * 0.4), withAlpha(s.white(), 0.35), r.width() * 0.14);
            render::StrokeStyle style;
            style.width = r.width() * 0.14;
            // A short arc of 35% over the pale full ring drawn before it, starting at the top as
            // in storageScreen.
            style.trimEnd = 0.35;
            s.canvas.strokePath(ui::BezierPath::arc(c, r.width() * 0.4, -M_PI / 2, 1.5 * M_PI, true), s.white(), style);
            stroke(s, checkMark(r.insetBy(r.width() * 0.3, r.width() * 0.3)), s.white(), r.width() * 0.09);
        });
    });
    add(l, "illustrationPhotosOptimizeDark", [](Scene& s) {
        badge(s, violetTone, 3, [&](const CGRect& r) {
            photo(s, sub(r, 0.02, 0.12, 0.8, 0.7), 0, 8);
            sparkle(s, at(r, 0.82, 0.2), r.width() * 0.2, s.white());
            sparkle(s, at(r, 0.92, 0.52), r.width() * 0.1, s.white());
        });
    });
    add(l, "illustrationVideoDeletingDark", [](Scene& s) {
        badge(s, redTone, 4, [&](const CGRect& r) {
            videoFrame(s, sub(r, 0.0, 0.1, 0.82, 0.62), 2);
            badgeCross(s, at(r, 0.8, 0.78), r.width() * 0.2, s.named("red"), s.white());
        });
    });
    add(l, "illustrationShadeBlurDark", [](Scene& s) {
        CGRect b = s.bounds();
        // Ends in the page's own colour, so content under the image appears to dissolve into the
        // page.
        s.canvas.fillRect(b, vertical(b, withAlpha(s.page(), 0.0), s.page()));
    });
    // The vault's feature pages.
    const std::function<void(Scene&, const CGRect&)> vaultGlyphs[] = {
        [](Scene& s, const CGRect& r) { lock(s, r, s.white(), s.white()); },
        [](Scene& s, const CGRect& r) { folder(s, r, withAlpha(s.white(), 0.7), s.white()); },
        [](Scene& s, const CGRect& r) { shield(s, r, s.white(), s.named("purpleishBlue")); },
        [](Scene& s, const CGRect& r) { photo(s, sub(r, 0, 0.1, 1, 0.8), 1, 8); },
        [](Scene& s, const CGRect& r) { videoFrame(s, sub(r, 0, 0.14, 1, 0.72), 3); },
    };
    // Paired by index with vaultGlyphs above. Both need five entries, one for each pass of the
    // loop.
    const Tone vaultTones[] = {violetTone, blueTone, greenTone, warmTone, redTone};
    for (int i = 0; i < 5; ++i) {
        // Copied out of the arrays, which are locals of make() and gone when the picture is drawn.
        auto glyph = vaultGlyphs[i];
        Tone tone = vaultTones[i];
        add(l, "illustrationSsfeature" + std::to_string(i + 1) + "Dark", [glyph, tone, i](Scene& s) {
            CGRect b = s.bounds();
            // Cards at 0.08, 0.38 and 0.68 lean by -0.12, 0 and 0.12, fanning outwards, and the
            // middle one sits 0.1 lower.
            for (int k = 0; k < 3; ++k) card(s, sub(b, 0.08 + k * 0.3, 0.2 + (k % 2) * 0.1, 0.24, 0.5), (k - 1) * 0.12);
            // badge() expects a callback that takes only a rectangle, so this small lambda passes
            // the scene along to the glyph.
            badge(s, sub(b, 0.25, 0.05, 0.5, 0.9), tone, i, [&](const CGRect& r) { glyph(s, r); });
        });
    }

    // Onboarding pages.
    add(l, "illustration14Onboarding1", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { photoGridScreen(s, r, 4); }, redTone, 3,
                       [&](const CGRect& r) { bin(s, r, s.white(), s.named("red")); });
    });
    add(l, "illustration14Onboarding2", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { videosScreen(s, r); }, warmTone, 4, [&](const CGRect& r) {
            // Compress: two arrows meeting.
            stroke(s, line(at(r, 0.5, 0.0), at(r, 0.5, 0.36)), s.white(), r.width() * 0.12);
            // The arrowheads meet from both sides: this tip is at 0.4 and the lower one at 0.6,
            // leaving 0.2 between them.
            stroke(s, polygon({at(r, 0.3, 0.2), at(r, 0.5, 0.4), at(r, 0.7, 0.2)}), s.white(), r.width() * 0.1);
            stroke(s, line(at(r, 0.5, 1.0), at(r, 0.5, 0.64)), s.white(), r.width() * 0.12);
            stroke(s, polygon({at(r, 0.3, 0.8), at(r, 0.5, 0.6), at(r, 0.7, 0.8)}), s.white(), r.width() * 0.1);
        });
    });
    add(l, "illustration14Onboarding3", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { contactsScreen(s, r, 3); }, greenTone, 5,
                       [&](const CGRect& r) { person(s, r, s.white()); });
    });
    add(l, "illustrationOnboarding1SimilarPhotos", [](Scene& s) {
        CGRect b = s.bounds();
        ornaments(s, b, 6, ornamentColour(s));
        card(s, sub(b, 0.08, 0.14, 0.5, 0.62), -0.1);
        photo(s, sub(b, 0.11, 0.17, 0.44, 0.5), 0, 10);
        card(s, sub(b, 0.42, 0.24, 0.5, 0.62), 0.08);
        // The same photo index as on the first card, so the two pictures match. Card and photo are
        // drawn in pairs, which lets the second pair overlap the first.
        photo(s, sub(b, 0.45, 0.27, 0.44, 0.5), 0, 10);
        badgeCheck(s, at(b, 0.84, 0.3), 18, s.accent(), s.white());
        stars(s, sub(b, 0.5, 0.8, 0.36, 0.08), 3, 3, s.named("amber"), s.named("amber"));
    });
    add(l, "illustrationOnboarding3BackupContacts", [](Scene& s) {
        // No row is checked, since this page is about keeping contacts rather than picking some.
        phoneWithBadge(s, [&](const CGRect& r) { contactsScreen(s, r, 0); }, blueTone, 7,
                       [&](const CGRect& r) { cloudStorage(s, r, s.white(), s.named("azure")); });
    });
    add(l, "illustrationSwipeOnboarding", [](Scene& s) {
        phoneScene(s, [&](const CGRect& r) { swipeScreen(s, r); }, 0);
    });
    // The storage facts pages: cleaning, contacts, compressing.
    add(l, "illustrationFactsPhone1", [](Scene& s) {
        phoneScene(s, [&](const CGRect& r) { storageScreen(s, r, 0.82); }, 1);
    });
    add(l, "illustrationFactsPhone1New", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { storageScreen(s, r, 0.82); }, blueTone, 2,
                       [&](const CGRect& r) { sparkle(s, {r.midX(), r.midY()}, r.width() * 0.5, s.white()); });
    });
    add(l, "illustrationFactsPhone2", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { contactsScreen(s, r, 2); }, greenTone, 3,
                       [&](const CGRect& r) { person(s, r, s.white()); });
    });
    add(l, "illustrationFactsPhone3", [](Scene& s) {
        phoneWithBadge(s, [&](const CGRect& r) { videosScreen(s, r); }, warmTone, 4,
                       [&](const CGRect& r) { playButton(s, {r.midX(), r.midY()}, r.width() * 0.5, withAlpha(s.white(), 0.0), s.white()); });
    });
    // The colour-facts onboarding's full-screen backgrounds, one colourway per page.
    static const char* const backs[][3] = {{"purpleishBlue", "dark", "azure"},
                              {"burgundy", "dark", "pink"},
                              {"algaeGreen", "darkTwo", "wintergreen"},
                              {"tangerine", "dark", "sunflowerYellow"},
                              {"dusk", "darkTwo", "azure"}};
    for (int i = 0; i < 5; ++i) {
        // Points into a static array, so the copied pointer stays valid after make() returns. With
        // a plain local array it would dangle. The three names are the top, bottom and glow
        // colours.
        const auto* back = backs[i];
        add(l, "illustrationColorFactBack" + std::to_string(i + 1),
            [back, i](Scene& s) { backdrop(s, back[0], back[1], back[2], i); });
    }
    // The analysis screen's rings and its round button.
    add(l, "illustrationAnalyzeEllipseBack", [](Scene& s) {
        CGRect b = s.bounds();
        CGPoint c{b.midX(), b.midY()};
        // Discs of radius 0.5, 0.4, 0.3 and 0.2 with opacities 0.1, 0.16, 0.22 and 0.28 lie on top
        // of one another. They add up towards the middle, where the cover is 1 - 0.9 * 0.84 * 0.78
        // * 0.72, about 0.58.
        for (int i = 0; i < 4; ++i)
            s.canvas.fillPath(circle(c, b.width() * (0.5 - i * 0.1)), withAlpha(s.named("azure"), 0.1 + i * 0.06));
    });
    add(l, "illustrationAnalyzeRoundButton", [](Scene& s) {
        CGRect b = s.bounds();
        gradientDisc(s, b.insetBy(6, 6), s.named("azure"), s.named("purpleishBlue"));
        magnifier(s, b.insetBy(b.width() * 0.3, b.width() * 0.3), s.white());
    });
    // Blurred photo tiles of the home screen while the library is closed; "lock" ones carry a lock.
    for (int i = 1; i <= 8; ++i) {
        // Counts from 1 because the number is part of the name. blurredTile gets the same number,
        // so tiles 5 to 8 are the mirrored ones.
        add(l, "illustrationRemoveAnalyzeBlurNoAccess" + std::to_string(i),
            [i](Scene& s) { blurredTile(s, i, false); });
        add(l, "illustrationRemoveAnalyzeBlurNoAccesslock" + std::to_string(i),
            [i](Scene& s) { blurredTile(s, i, true); });
    }
    // The extra tools' row icons.
    add(l, "illustrationContacts", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("wintergreen"), s.named("algaeGreen"));
        // These insets are canvas units, not fractions, as in the other row icons below. They suit
        // small pictures; a canvas 24 wide or less would leave no room for the figure.
        person(s, b.insetBy(12, 11), s.white());
    });
    add(l, "illustrationWidgetSmall", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("azure"), s.named("purpleishBlue"));
        widgetGrid(s, b.insetBy(12, 12), s.white(), withAlpha(s.white(), 0.6));
    });
    add(l, "illustrationAnimSmall", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("sunflowerYellow"), s.named("tangerine"));
        chargeRing(s, b.insetBy(10, 10), s.white(), s.white());
    });
    add(l, "illustrationSecretSmall", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("dusk"), s.named("purpleishBlue"));
        lock(s, b.insetBy(11, 11), s.white(), s.white());
    });
    add(l, "illustrationMoreApps", [](Scene& s) {
        CGRect b = s.bounds();
        const char* tiles[][2] = {{"azure", "purpleishBlue"}, {"tangerine", "red"}, {"wintergreen", "algaeGreen"},
                                  {"dusk", "purpleishBlue"}};
        // A 2 by 2 grid: tiles span 0.04 to 0.46 and 0.54 to 0.96, so the gap between them is
        // twice the outer margin.
        for (int i = 0; i < 4; ++i)
            appTile(s, sub(b, 0.04 + (i % 2) * 0.5, 0.04 + (i / 2) * 0.5, 0.42, 0.42), s.named(tiles[i][0]),
                    s.named(tiles[i][1]));
    });
    add(l, "illustrationAppIcon80", [](Scene& s) { appLogo(s, s.bounds()); });
    add(l, "illustrationLogoSwipeDone", [](Scene& s) {
        CGRect b = s.bounds();
        appLogo(s, b);
        // Placed over the logo's lower right corner, so it follows appLogo.
        badgeCheck(s, at(b, 0.78, 0.78), b.width() * 0.2, s.named("algaeGreen"), s.white());
    });
    // The other apps of the promotion: a notes app, a scanner and a translator.
    add(l, "illustrationCrossSellingQuillet", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("sunflowerYellow"), s.named("tangerine"));
        s.canvas.fillPath(leaf(at(b, 0.3, 0.74), b.width() * 0.52, b.width() * 0.1, -0.85), s.white());
        stroke(s, line(at(b, 0.26, 0.8), at(b, 0.62, 0.8)), s.white(), 2.5);
    });
    add(l, "illustrationCrossSellingCorvel", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("wintergreen"), s.named("algaeGreen"));
        for (const auto& corner : {std::pair{0.24, 0.24}, {0.76, 0.24}, {0.24, 0.76}, {0.76, 0.76}}) {
            // The signs point from a corner towards the centre. On a canvas 60 wide the top right
            // corner is (45.6, 14.4), and its bracket runs from (45.6, 23.4) through the corner to
            // (36.6, 14.4).
            double dx = corner.first < 0.5 ? 1 : -1, dy = corner.second < 0.5 ? 1 : -1;
            ui::BezierPath bracket;
            bracket.move({b.width() * corner.first, b.height() * corner.second + dy * 9});
            bracket.addLine({b.width() * corner.first, b.height() * corner.second});
            bracket.addLine({b.width() * corner.first + dx * 9, b.height() * corner.second});
            stroke(s, bracket, s.white(), 3);
        }
        stroke(s, line(at(b, 0.2, 0.5), at(b, 0.8, 0.5)), s.white(), 2.5);
    });
    add(l, "illustrationCrossSellingVerbalo", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("azure"), s.named("purpleishBlue"));
        s.canvas.fillRoundedRect(sub(b, 0.18, 0.2, 0.44, 0.34), 6, s.white());
        // The bubble's tail starts at 0.52, inside the bubble that ends at 0.54, so no seam shows
        // between the two white shapes.
        s.canvas.fillPath(polygon({at(b, 0.26, 0.52), at(b, 0.26, 0.64), at(b, 0.38, 0.52)}), s.white());
        s.canvas.fillRoundedRect(sub(b, 0.42, 0.44, 0.4, 0.32), 6, withAlpha(s.white(), 0.7));
        s.canvas.fillPath(polygon({at(b, 0.72, 0.74), at(b, 0.74, 0.84), at(b, 0.62, 0.74)}), withAlpha(s.white(), 0.7));
    });
    // Senders of the e-mail cleaner's sample rows: a shop, a social network, a bargain store.
    add(l, "illustrationEmailAmazon", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("tangerine"), s.named("amber"));
        s.canvas.fillRoundedRect(sub(b, 0.24, 0.3, 0.52, 0.44), 3, s.named("brown"));
        stroke(s, line(at(b, 0.24, 0.44), at(b, 0.76, 0.44)), s.named("maize"), 2);
        ui::BezierPath smile;
        smile.move(at(b, 0.32, 0.6));
        smile.addQuadCurve(at(b, 0.68, 0.6), at(b, 0.5, 0.7));
        stroke(s, smile, s.white(), 2);
    });
    add(l, "illustrationEmailFacebook", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("azure"), s.named("purpleishBlue"));
        icon(s, "account-multiple", b.insetBy(b.width() * 0.2, b.width() * 0.2), s.white());
    });
    add(l, "illustrationEmailWish", [](Scene& s) {
        CGRect b = s.bounds();
        appTile(s, b, s.named("wintergreen"), s.named("azure"));
        ui::BezierPath bag = ui::BezierPath::roundedRect(sub(b, 0.24, 0.36, 0.52, 0.42), 4);
        s.canvas.fillPath(bag, s.white());
        ui::BezierPath strap;
        // From pi to two pi is the upper half of the circle, as y grows downwards. Its ends at
        // 0.38 lie just inside the bag, whose top is 0.36, so the handle looks attached.
        strap.addArc(at(b, 0.5, 0.38), b.width() * 0.12, M_PI, 2 * M_PI, true);
        stroke(s, strap, s.white(), 2);
        s.canvas.fillPath(star(at(b, 0.5, 0.58), 6, 2.6), s.named("tangerine"));
    });
    // Rewards and praise.
    add(l, "illustrationGift", [](Scene& s) {
        badge(s, redTone, 2, [&](const CGRect& r) { gift(s, r, s.white(), s.named("red")); });
    });
    add(l, "illustrationGoodJob", [](Scene& s) {
        badge(s, greenTone, 3, [&](const CGRect& r) { thumbUp(s, r, s.white()); });
    });
    add(l, "illustrationReward", [](Scene& s) {
        badge(s, warmTone, 5, [&](const CGRect& r) { trophy(s, r, s.white(), s.named("offWhite")); });
    });
    add(l, "illustrationReviewFlowAstronaut", [](Scene& s) {
        CGRect b = s.bounds();
        // Halo, stars and planet are the background; the astronaut is drawn last, over them.
        s.canvas.fillPath(circle(at(b, 0.5, 0.5), b.width() * 0.42), withAlpha(s.named("purpleishBlue"), 0.35));
        for (int i = 0; i < 6; ++i)
            sparkle(s, at(b, 0.1 + 0.16 * i, 0.1 + 0.15 * ((i * 2) % 5)), b.width() * (0.02 + 0.01 * (i % 2)), s.white());
        s.canvas.fillPath(circle(at(b, 0.84, 0.2), b.width() * 0.07), s.named("tangerine"));
        // The ellipse shares the planet's centre, (0.84, 0.2), and is wider than it, which makes
        // it a ring. Moving one means moving the other.
        stroke(s, ui::BezierPath::ovalIn(sub(b, 0.74, 0.17, 0.2, 0.06)), s.named("maize"), 2);
        astronaut(s, b.insetBy(b.width() * 0.1, b.width() * 0.08));
    });
    add(l, "illustrationStarsWelcome", [](Scene& s) {
        CGRect b = s.bounds();
        stars(s, sub(b, 0.1, 0.15, 0.8, 0.7), 5, 5, s.named("amber"), s.named("amber"));
        sparkle(s, at(b, 0.04, 0.2), 5, s.white());
        sparkle(s, at(b, 0.96, 0.78), 5, s.white());
    });
    add(l, "illustrationTipsBulb", [](Scene& s) { bulb(s, s.bounds(), s.named("sunflowerYellow"), s.named("stone")); });
    add(l, "illustrationDots", [](Scene& s) {
        CGRect b = s.bounds();
        // Opacity drops from 1.0 through 0.7 to 0.4. The radius follows the height and the spacing
        // the width, so the dots stay apart only while the canvas is more than three times as wide
        // as it is high.
        for (int i = 0; i < 3; ++i)
            s.canvas.fillPath(circle(at(b, 0.2 + i * 0.3, 0.5), b.height() * 0.45), withAlpha(s.white(), 1.0 - i * 0.3));
    });
    add(l, "illustrationTouchTargetArea", [](Scene& s) {
        CGRect b = s.bounds();
        CGPoint c = at(b, 0.4, 0.36);
        // Rings of radius 8, 17 and 26 in canvas units, fainter as they widen, like a tap
        // spreading out.
        for (int i = 0; i < 3; ++i) stroke(s, circle(c, 8 + i * 9), withAlpha(s.white(), 0.7 - i * 0.2), 2);
        s.canvas.fillPath(circle(c, 6), withAlpha(s.named("azure"), 0.8));
        // Drawn after the rings, so the hand lies on top of them.
        hand(s, sub(b, 0.22, 0.26, 0.7, 0.7), s.named("offWhite"), s.named("charcoalGrey"));
    });
    return l;
}

}  // namespace designs

const std::vector<Illustration>& illustrations() {
    // Built on the first call and unchanged afterwards; C++ guarantees that concurrent first calls
    // build it once. findIllustration keeps pointers to its elements, so the list must never grow
    // or move.
    static const std::vector<Illustration> list = designs::make();
    return list;
}

const Illustration* findIllustration(const std::string& name) {
    // An index built once by a lambda called on the spot. emplace keeps the first entry when two
    // share a name, so a later duplicate would be unreachable here.
    static const std::map<std::string, const Illustration*> byName = [] {
        std::map<std::string, const Illustration*> map;
        for (const auto& entry : illustrations()) map.emplace(entry.name, &entry);
        return map;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

bool drawIllustrationNamed(const std::string& name, render::Canvas& canvas, const ColourLookup& lookup, bool dark) {
    const Illustration* entry = findIllustration(name);
    // An unknown name leaves the canvas untouched, and the false result lets the caller tell that
    // nothing was drawn.
    if (!entry) return false;
    // The theme comes from `dark` and not from the name: "illustrationBinLight" with dark set is
    // drawn dark, so the caller has to pass the flag that fits the variant.
    Scene scene{canvas, lookup, dark};
    // Paired with the restore after drawing, so transforms or clips set by a picture do not stay
    // on the caller's canvas.
    canvas.save();
    entry->draw(scene);
    canvas.restore();
    return true;
}

}  // namespace artwork::ill
