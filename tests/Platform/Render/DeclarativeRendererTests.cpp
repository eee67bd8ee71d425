/*
 * Draws small view trees and checks the pixels that come out against positions worked out from the
 * layout. Simple cases go through draw, which by default gives one pixel per point on white, so a
 * view coordinate can be read directly as a pixel. Where the place of an identified view matters,
 * layout supplies its frame, and the same tree may then be handed to drawDeclarative on a Canvas.
 * The results are probed with pixelAt at single points or with inkBox for the extent of matching
 * pixels. One test goes through a HostingView on a screen instead, registering the content painter
 * before the screen is rendered.
 */
#include <gtest/gtest.h>

#include "Platform/Declarative/Hosting.hpp"
#include "Platform/Render/DeclarativeRenderer.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "PixelProbe.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

using nimbora::testing::inkBox;
using nimbora::testing::Pixel;
using nimbora::testing::pixelAt;

// In the declarative namespace: its names win over the renderer's that the other test files bring in.
namespace declarative {

namespace {

// The opaque white background matters to the callers: undrawn areas read as 255 in all channels,
// and partly transparent drawing shows up as a blend with white.
ui::ImagePixels draw(const View& view, CGSize size, double scale = 1) {
    return render::renderDeclarative(view, size, {}, scale, ui::RGBA{1, 1, 1, 1}).image();
}

bool isWhite(const Pixel& p) { return p.near({255, 255, 255, 255}, 8); }

}  // namespace

TEST(DeclarativeRenderer, drawsAtTheEnvironmentsDisplayScaleUnlessGivenOne) {
    EnvironmentValues environment;
    environment.displayScale = 2;
    // 30 points at the environment's scale of 2 make 60 pixels. Below, the explicit 3 must win: 20
    // points give 60 pixels, where the environment's scale would give 40.
    EXPECT_EQ(render::renderDeclarative(View(Color::black()), {30, 20}, environment).pixelWidth(), 60);
    EXPECT_EQ(render::renderDeclarative(View(Color::black()), {30, 20}, environment, 3).pixelHeight(), 60);
}

TEST(DeclarativeRenderer, aFilledRoundedRectangleCoversItsFrameButTheCorners) {
    // 60 × 40 centred in 100 × 100: x 20…80, y 30…70, corners of 12.
    auto image = draw(RoundedRectangle(12, RoundedCornerStyle::continuous).fill(Color(1, 0, 0)).frame(60, 40), {100, 100});
    const Pixel red{255, 0, 0, 255};
    EXPECT_TRUE(pixelAt(image, 50, 50).near(red)) << pixelAt(image, 50, 50);
    EXPECT_TRUE(pixelAt(image, 21, 50).near(red)) << "the straight edge is filled";
    // This pixel's centre lies 11.5 in from both edges of the 12-point corner square's inner
    // point, about 16.3 away diagonally, so a corner of radius 12 leaves it uncovered.
    EXPECT_TRUE(isWhite(pixelAt(image, 20, 30))) << "the corner is cut: " << pixelAt(image, 20, 30);
    EXPECT_TRUE(isWhite(pixelAt(image, 85, 50))) << "nothing outside the frame";
    auto box = inkBox(image, [](const Pixel& p) { return !p.near({255, 255, 255, 255}, 8); });
    // inkBox returns inclusive pixel indices, so a frame ending at x 80 and y 70 has its last
    // inked pixels at 79 and 69.
    EXPECT_EQ(box.minX, 20);
    EXPECT_EQ(box.maxX, 79);
    EXPECT_EQ(box.minY, 30);
    EXPECT_EQ(box.maxY, 69);
}

TEST(DeclarativeRenderer, aGradientRunsFromItsFirstColourToItsLast) {
    LinearGradient gradient{Gradient::colors({Color(1, 0, 0), Color(0, 0, 1)}), UnitPoint::top(), UnitPoint::bottom()};
    auto image = draw(Rectangle().fill(gradient), {20, 100});
    Pixel top = pixelAt(image, 10, 0), bottom = pixelAt(image, 10, 99), middle = pixelAt(image, 10, 50);
    EXPECT_GT(top.r, 245) << top;
    EXPECT_LT(top.b, 10) << top;
    EXPECT_GT(bottom.b, 245) << bottom;
    EXPECT_LT(bottom.r, 10) << bottom;
    // Row 50 has its centre at 50.5 of 100, so red has fallen to about 255 × 0.495 = 126; the
    // tolerance leaves room for rounding.
    EXPECT_NEAR(middle.r, 127, 6) << middle;
}

TEST(DeclarativeRenderer, textInkStaysInsideItsMeasuredFrame) {
    auto view = VStack({Text("Storage").font(Font::system(30, Font::Weight::bold)).foregroundColor(Color::black()).id("title")});
    auto tree = layout(view, CGRect(0, 0, 200, 100));
    CGRect frame = tree.findIdentifier("title")->frame;
    // The canvas has two pixels per point while the frame is in points, hence the factor of 2 in
    // the checks below. The extra pixel on each side allows for truncation to int and for soft
    // glyph edges.
    render::Canvas canvas(200, 100, 2, ui::RGBA{1, 1, 1, 1});
    render::drawDeclarative(canvas, tree);
    auto image = canvas.image();
    auto ink = inkBox(image, [](const Pixel& p) { return p.r < 128; });
    // An empty box has minX at the image width and maxX at -1, which would satisfy the containment
    // checks without any ink, so the test must stop here.
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.minX, static_cast<int>(frame.minX() * 2) - 1);
    EXPECT_LE(ink.maxX, static_cast<int>(frame.maxX() * 2) + 1);
    EXPECT_GE(ink.minY, static_cast<int>(frame.minY() * 2) - 1);
    EXPECT_LE(ink.maxY, static_cast<int>(frame.maxY() * 2) + 1);
    EXPECT_GT(ink.maxX - ink.minX, frame.width() * 2 * 0.7) << "the glyphs span most of the measured width";
}

// Each case is drawn in 40 × 40 and probed at its centre. That pixel alone cannot show that a clip
// or mask removes anything, so those two are drawn again afterwards and probed away from the
// centre.
TEST(DeclarativeRenderer, effectsShapeWhatIsDrawn) {
    struct Case {
        const char* name;
        View view;
        Pixel atCentre;
    };
    const std::vector<Case> cases = {
        {"hidden draws nothing", View(Color(0, 0, 1)).hidden(), {255, 255, 255, 255}},
        {"half opacity blends with the background", View(Color(0, 0, 0)).opacity(0.5), {128, 128, 128, 255}},
        {"an overlay draws over its view", View(Color(0, 0, 1)).overlay(View(Color(0, 1, 0)).frame(4, 4)), {0, 255, 0, 255}},
        {"a circle clip cuts the corners", View(Color(0, 0, 0)).clipShape(Circle()), {0, 0, 0, 255}},
        {"a stroke leaves the inside empty", Circle().stroke(Color(0, 0, 0), 2), {255, 255, 255, 255}},
        {"a gradient without colours draws nothing", Rectangle().fill(LinearGradient{Gradient::colors({})}), {255, 255, 255, 255}},
        {"a mask lets through where it is opaque",
         View(Color(1, 0, 0)).mask(View(Color(0, 0, 0)).frame(10, 10)), {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = draw(c.view, {40, 40});
        EXPECT_TRUE(pixelAt(image, 20, 20).near(c.atCentre, 3)) << pixelAt(image, 20, 20);
    }
    // The circle has radius 20 about (20, 20); the centre of pixel (1, 1) is about 26 away, so it
    // must be cut. In the next check the 10 × 10 mask covers 15 to 25, which leaves out pixel (5,
    // 5).
    EXPECT_TRUE(isWhite(pixelAt(draw(View(Color(0, 0, 0)).clipShape(Circle()), {40, 40}), 1, 1)));
    EXPECT_TRUE(isWhite(pixelAt(draw(View(Color(1, 0, 0)).mask(View(Color(0, 0, 0)).frame(10, 10)), {40, 40}), 5, 5)));
}

TEST(DeclarativeRenderer, aTrimmedRingTurnedBackAQuarterStartsAtTwelveAndRunsClockwise) {
    auto ring = [](double degrees) {
        // A quarter trim runs from three o'clock to six. Turning it by 270 degrees clockwise
        // equals turning it back by 90, which moves the arc to between twelve and three.
        return draw(Circle().trim(0, 0.25).stroke(Color::black(), 4).rotationEffect(Angle::degrees(degrees)), {40, 40});
    };
    auto isInk = [](const Pixel& p) { return p.r < 100; };
    // On the ring (radius 20 about the centre) half way between twelve and three, and between three and six.
    const int upperRightX = 34, upperRightY = 6, lowerRightX = 34, lowerRightY = 34;
    auto turned = ring(270);
    EXPECT_TRUE(isInk(pixelAt(turned, upperRightX, upperRightY))) << pixelAt(turned, upperRightX, upperRightY);
    EXPECT_FALSE(isInk(pixelAt(turned, lowerRightX, lowerRightY))) << pixelAt(turned, lowerRightX, lowerRightY);
    auto plain = ring(0);
    EXPECT_TRUE(isInk(pixelAt(plain, lowerRightX, lowerRightY))) << "unturned, the arc starts at three o'clock";
    EXPECT_FALSE(isInk(pixelAt(plain, upperRightX, upperRightY)));
}

TEST(DeclarativeRenderer, aHostingViewDrawsItsTreeInAPictureOfTheScreen) {
    uitest::Stage stage;
    render::addDeclarativeContentPainter();
    auto screen = std::make_shared<ui::ViewController>();
    stage.show(screen);
    auto hosting = std::make_shared<HostingView>(View(Color(0, 1, 0)).frame(20, 20));
    hosting->setFrame(CGRect(10, 10, 40, 40));
    screen->view()->addSubview(hosting);
    // Layout has to run before currentTree is read below, since the expected position depends on
    // the hosting view's place on the screen.
    screen->view()->layoutIfNeeded();
    auto image = render::renderView(*screen->view(), 1).image();
    // The tree is centred in the part of the view clear of the screen's safe area.
    const CGRect tree = hosting->currentTree()->frame;
    EXPECT_DOUBLE_EQ(tree.minX(), 10);
    // The screen's top inset of 47 covers 37 of the view; the 20-high tree centres on the 3 left.
    EXPECT_DOUBLE_EQ(tree.minY(), 37 + (3 - 20) / 2.0);
    // The tree's frame is relative to the hosting view, so its origin of 10 is added to reach
    // screen pixels. With midX 20 and midY 38.5 the probe is (30, 48), still inside the view,
    // which ends at 50.
    const int x = static_cast<int>(10 + tree.midX()), y = static_cast<int>(10 + tree.midY());
    EXPECT_TRUE(pixelAt(image, x, y).near({0, 255, 0, 255})) << pixelAt(image, x, y);
    // Pixel (15, 15) is inside the hosting view but outside the tree, which starts at x 20 and y
    // 38.5 on the screen.
    EXPECT_FALSE(pixelAt(image, 15, 15).near({0, 255, 0, 255})) << "nothing drawn outside the tree";
}

}  // namespace declarative

namespace declarative {

namespace {

// The margin of 40 over both other channels rejects white, black and greys, and also an even mix
// of red and blue, so a pixel never counts as both reddish and bluish.
bool reddish(const Pixel& p) { return p.r > p.g + 40 && p.r > p.b + 40; }
bool bluish(const Pixel& p) { return p.b > p.r + 40 && p.b > p.g + 40; }

// Whether any pixel of column `x` between rows `top` and `bottom` holds.
bool columnHas(const ui::ImagePixels& image, int x, int top, int bottom, bool (*test)(const Pixel&)) {
    // Rows are clamped to the image and bottom is exclusive, so callers can pass margins past the
    // edges. The column is not clamped and must lie within the image, because pixelAt indexes
    // without checking.
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y)
        if (test(pixelAt(image, x, y))) return true;
    return false;
}

}  // namespace

TEST(DeclarativeRenderer, stackedTextShadowsTakeTheGlyphsShape) {
    // Two bars with a wide gap: a shadow cast by the text's box would fill the gap.
    auto text = Text("I          I").font(Font::system(40, Font::Weight::bold)).foregroundColor(Color::black()).id("t");
    auto view = text.shadow(Color(1, 0, 0), 2).shadow(Color(0, 0, 1), 2, 0, 30);
    auto tree = layout(view, CGRect(0, 0, 300, 160));
    render::Canvas canvas(300, 160, 1, ui::RGBA{1, 1, 1, 1});
    render::drawDeclarative(canvas, tree);
    auto image = canvas.image();
    const CGRect frame = tree.findIdentifier("t")->frame;
    const int middle = static_cast<int>(frame.midX());
    const int top = static_cast<int>(frame.minY()), bottom = static_cast<int>(frame.maxY());

    auto red = inkBox(image, reddish), blue = inkBox(image, bluish);
    ASSERT_FALSE(red.empty()) << "the first shadow shows round the glyphs";
    ASSERT_FALSE(blue.empty()) << "the second shadow shows below them";
    // Each range is the text's rows widened by 4 to take in the blur. The second is the same range
    // moved down by the shadow's offset of 30: top - 4 becomes top + 26, and bottom + 4 becomes
    // bottom + 34.
    EXPECT_FALSE(columnHas(image, middle, top - 4, bottom + 4, reddish)) << "no shadow in the gap between the letters";
    EXPECT_FALSE(columnHas(image, middle, top + 26, bottom + 34, bluish)) << "nor of the second one";
    // The second shadow is cast by the text and its first shadow together, 30 points lower.
    EXPECT_GT(blue.maxY, red.maxY + 20);
    auto black = inkBox(image, [](const Pixel& p) { return p.r < 60 && p.g < 60 && p.b < 60; });
    ASSERT_FALSE(black.empty());
    EXPECT_LT(black.maxX - black.minX, red.maxX - red.minX + 1) << "the shadows spread round the glyphs";
}

TEST(DeclarativeRenderer, aGradientMaskedByATextShowsTheGlyphs) {
    LinearGradient gradient{Gradient::colors({Color(1, 0, 0), Color(0, 0, 1)}), UnitPoint::leading(), UnitPoint::trailing()};
    auto mask = Text("I          I").font(Font::system(40, Font::Weight::bold));
    auto view = Rectangle().fill(gradient).frame(260, 60).mask(mask).id("m");
    // Laid out in the same 300 × 100 that draw is given, so the frame found here can be compared
    // with the image's pixels.
    auto tree = layout(view, CGRect(0, 0, 300, 100));
    auto image = draw(view, {300, 100});
    const CGRect frame = tree.findIdentifier("m")->frame;
    auto coloured = inkBox(image, [](const Pixel& p) { return !isWhite(p); });
    ASSERT_FALSE(coloured.empty()) << "the glyphs let the gradient through";
    EXPECT_FALSE(columnHas(image, static_cast<int>(frame.midX()), 0, 100, [](const Pixel& p) { return !isWhite(p); }))
        << "nothing between the letters";
    EXPECT_GT(coloured.minX, frame.minX() + 20) << "nothing at the ends of the frame either";
    // Stepping 3 pixels in from the ink's edge avoids its soft border. Along the gradient red
    // leads blue by more than 40 only in about the first 42 percent, and blue leads likewise only
    // in the last, so the colours also show which end each bar sits at.
    EXPECT_TRUE(reddish(pixelAt(image, coloured.minX + 3, (coloured.minY + coloured.maxY) / 2))) << "the left bar is red";
    EXPECT_TRUE(bluish(pixelAt(image, coloured.maxX - 3, (coloured.minY + coloured.maxY) / 2))) << "the right bar is blue";
}

TEST(DeclarativeRenderer, aSymbolMaskShowsTheSymbolsStrokes) {
    auto image = draw(View(Color(1, 0, 0)).frame(40, 40).mask(SystemImage("plus").resizable()), {40, 40});
    EXPECT_TRUE(reddish(pixelAt(image, 20, 20))) << "where the strokes cross: " << pixelAt(image, 20, 20);
    // One probe sits on the upright arm 10 pixels above the centre, the next in the empty quarter
    // between two arms; a mask that used the symbol's box would colour both.
    EXPECT_TRUE(reddish(pixelAt(image, 20, 10))) << pixelAt(image, 20, 10);
    EXPECT_TRUE(isWhite(pixelAt(image, 8, 8))) << "between the arms: " << pixelAt(image, 8, 8);
}

}  // namespace declarative
