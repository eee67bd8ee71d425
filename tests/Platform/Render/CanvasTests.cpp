/*
 * Draws simple shapes, text, images and effects on small canvases and reads single pixels back to
 * see where the colour went. Drawing takes points and the picture has pixels, related by the
 * canvas scale, so expected positions are worked out in points or multiplied by the scale. Text
 * tests first ask the measurer or the canvas for a size, then draw into a frame of that size and
 * look at the box around the ink. The remaining tests cover odd canvas sizes, PNG files and a
 * canvas created right after another of the same size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/FontRegistry.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "tests/Platform/Render/PixelProbe.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

using namespace render;
using nimbora::testing::at;
using nimbora::testing::inkBox;
using nimbora::testing::Pixel;
using nimbora::testing::pixelAt;

namespace {

// Colours handed to the canvas run from 0 to 1, while pixels read back hold bytes from 0 to 255. A
// clear pixel has zero in its colour bytes as well as in alpha.
const ui::RGBA red{1, 0, 0, 1};
const ui::RGBA blue{0, 0, 1, 1};
const Pixel redPixel{255, 0, 0, 255};
const Pixel bluePixel{0, 0, 255, 255};
const Pixel clearPixel{0, 0, 0, 0};

}  // namespace

TEST(Canvas, fillsARoundedRectangleWithClearCorners) {
    Canvas canvas(40, 30, 2);
    canvas.fillRoundedRect(CGRect(5, 5, 30, 20), 8, red);
    // At scale 2 the edge at 5 points falls exactly between pixels 9 and 10, so 4.7 and 5.3 land
    // on different sides with no half-covered pixel between. At the corner, (5.5, 5.5) lies 10.6
    // from the circle's centre (13, 13), beyond the radius of 8, while (7.5, 7.5) lies 7.8 away
    // and is filled.
    struct Probe {
        double x, y;
        bool filled;
    } probes[] = {
        {20, 15, true},    // centre
        {20, 5.3, true},   // just inside the straight top edge
        {20, 4.7, false},  // just above it
        {5.3, 15, true},   // just inside the left edge
        {5.5, 5.5, false}, // the square corner the radius cuts away
        {34.5, 24.5, false},
        {7.5, 7.5, true},  // inside the arc: 5.5 from the centre of the corner circle (13, 13)
        {35.5, 15, false},
    };
    for (const Probe& probe : probes) {
        Pixel pixel = at(canvas, probe.x, probe.y);
        EXPECT_TRUE(pixel.near(probe.filled ? redPixel : clearPixel)) << probe.x << "," << probe.y << " " << pixel;
    }
    EXPECT_EQ(canvas.pixelWidth(), 80);
    EXPECT_EQ(canvas.pixelHeight(), 60);
}

TEST(Canvas, linearGradientsEndInTheirEndColours) {
    struct Case {
        // Start and end are fractions of the rectangle. An empty list of locations spreads the
        // colours evenly, so the middle of red to blue is about half of both: 127, 0, 128.
        CGPoint unitStart, unitEnd;
        std::vector<double> locations;
        // Points sampled and what they show.
        std::vector<std::pair<CGPoint, Pixel>> samples;
    } cases[] = {
        {{0, 0.5}, {1, 0.5}, {}, {{{0.5, 50}, redPixel}, {{99.5, 50}, bluePixel}, {{50, 50}, {127, 0, 128, 255}}}},
        {{0.5, 0}, {0.5, 1}, {}, {{{50, 0.5}, redPixel}, {{50, 99.5}, bluePixel}}},
        // Stops at 0.25 and 0.75: both ends are padded with the end colours.
        {{0, 0.5}, {1, 0.5}, {0.25, 0.75}, {{{10, 50}, redPixel}, {{24, 50}, redPixel}, {{80, 50}, bluePixel}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 100);
        CGRect rect(0, 0, 100, 100);
        // On 100 points, stops at 0.25 and 0.75 lie at x = 25 and x = 75. The samples at 10 and 24
        // are still plain red, and the one at 80 is already plain blue.
        canvas.fillRect(rect, LinearGradient::inRect({red, blue}, rect, c.unitStart, c.unitEnd, c.locations));
        for (const auto& [point, expected] : c.samples) {
            Pixel pixel = at(canvas, point.x, point.y);
            EXPECT_TRUE(pixel.near(expected, 4)) << point.x << "," << point.y << " " << pixel;
        }
    }
}

TEST(Canvas, textInkStaysInsideTheFrameTheMeasurerGives) {
    ui::PangoTextMeasurer measurer;
    struct Case {
        std::string text;
        ui::Font font;
        // Zero stands for no limit and is turned into INFINITY when measuring; 120 makes the
        // longer text wrap.
        double width;
    } cases[] = {
        {"Storage 42.5 GB", ui::Font::systemFont(20, ui::FontWeight::bold), 0},
        {"Photos and videos you took twice, sorted by month", ui::Font::systemFont(14), 120},
    };
    for (const Case& c : cases) {
        ui::TextBox box = measurer.measure(c.text, c.font, c.width > 0 ? c.width : INFINITY);
        CGRect frame(10, 10, box.width, box.height);
        // The frame has a margin of 10 points on each side, so ink that strays outside it is still
        // on the canvas and can be found. The white background lets dark ink be told by its red
        // value.
        Canvas canvas(box.width + 20, box.height + 20, 3, ui::RGBA{1, 1, 1, 1});
        TextBlock block = TextBlock::plain(c.text, c.font);
        TextExtents extents = canvas.drawText(block, frame);
        EXPECT_EQ(extents.lineCount, box.lineCount) << c.text;
        // Ascent and descent are whole points when drawn, so each line may take up to two points more.
        EXPECT_NEAR(extents.logical.height(), box.height, 2 * box.lineCount) << c.text;

        // Pixels at the soft edge of a glyph that are lighter than 160 do not count as ink.
        auto ink = inkBox(canvas.image(), [](const Pixel& p) { return p.r < 160; });
        ASSERT_FALSE(ink.empty()) << c.text;
        double scale = canvas.scale();
        // The ink box is in pixels and the frame in points, so the frame is multiplied by the
        // scale of 3. One pixel of slack allows for smoothing at the edges.
        EXPECT_GE(ink.minX, frame.minX() * scale - 1) << c.text;
        EXPECT_GE(ink.minY, frame.minY() * scale - 1) << c.text;
        EXPECT_LE(ink.maxX, frame.maxX() * scale + 1) << c.text;
        EXPECT_LE(ink.maxY, frame.maxY() * scale + 1) << c.text;
        // The glyphs fill the line, not a corner of it.
        EXPECT_GT(ink.maxX - ink.minX, 0.6 * frame.width() * scale) << c.text;
    }
}

TEST(Canvas, textLaysOutAsTheMeasurerSaysItWill) {
    // A label sized by the measurer must show its whole text: wrapping or ellipsis differences show here.
    ui::PangoTextMeasurer measurer;
    const std::vector<std::string> texts = {"Allow", "Ask App Not to Track", "Similar photos", "42.5 GB of 128 GB",
                                            "Used 12 %", "Wi", "Don't Allow", "💡The Recently Deleted album",
                                            "Remember your PIN 💡"};
    // Four sizes, two weights, two kinds of digits and nine texts make 144 combinations, so the
    // messages carry the text and the size.
    for (double size : {12.0, 14.0, 17.0, 22.0}) {
        for (auto weight : {ui::FontWeight::regular, ui::FontWeight::bold}) {
            // Digits of one width as well: the renderer asks for the figures the measurer measured.
            for (const ui::Font& font : {ui::Font::systemFont(size, weight), ui::Font::monospacedDigitSystemFont(size, weight)}) {
                for (const std::string& text : texts) {
                    // Measured without a width limit, which gives the text's natural width on one
                    // line.
                    ui::TextBox box = measurer.measure(text, font);
                    TextBlock block = TextBlock::plain(text, font);
                    block.numberOfLines = 1;
                    // The measured width is handed back as the limit. If the renderer needed even
                    // a little more room, it would have to wrap or shorten the text, and the
                    // shortened width would miss the 0.6 tolerance below.
                    TextExtents drawn = Canvas::measureText(block, box.width);
                    EXPECT_EQ(drawn.lineCount, 1) << text << " " << size;
                    EXPECT_LE(drawn.logical.width(), box.width + 1e-6) << text << " " << size;
                    EXPECT_NEAR(drawn.logical.width(), box.width, 0.6) << text << " " << size;
                    EXPECT_NEAR(drawn.logical.height(), box.height, 2) << text << " " << size;
                }
            }
        }
    }
}

TEST(Canvas, pictographsDrawInColourFromTheEmojiFontWhateverTheTextsFont) {
    // Has to succeed before the loop, which dereferences the font looked up by this name. The font
    // file must be installed on the machine running the test.
    ASSERT_TRUE(ui::FontRegistry::shared().registerFile("/usr/share/fonts/truetype/manrope/Manrope-Medium.ttf", "Test-Medium"));
    for (const ui::Font& font : {ui::Font::systemFont(24), *ui::Font::named("Test-Medium", 24)}) {
        SCOPED_TRACE(font.familyName);
        EXPECT_TRUE(ui::resolvedFontFile(font, "💡").ends_with("/NotoColorEmoji.ttf")) << ui::resolvedFontFile(font, "💡");
        Canvas canvas(60, 40, 2, ui::RGBA{1, 1, 1, 1});
        canvas.drawText(TextBlock::plain("💡", font), CGRect(10, 5, 50, 35));
        auto image = canvas.image();
        // A missing glyph is a box in the text's colour (black); the bulb is yellow.
        int yellow = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                Pixel p = pixelAt(image, x, y);
                // White paper fails this on its blue value and black ink on its red, so only the
                // picture's own yellow is counted. The canvas has 120 x 80 pixels, of which more
                // than 100 must match.
                if (p.r > 200 && p.g > 150 && p.b < 110) ++yellow;
            }
        EXPECT_GT(yellow, 100);
    }
}

TEST(Canvas, gradientTextTakesTheGradientColours) {
    ui::Font font = ui::Font::systemFont(40, ui::FontWeight::heavy);
    TextBlock block = TextBlock::plain("MMMMMMMM", font);
    TextExtents size = Canvas::measureText(block, 0);
    Canvas canvas(size.logical.width(), size.logical.height());
    // The gradient runs over the measured width, in the same coordinates as the text drawn at 0,
    // 0.
    block.paint = LinearGradient::make({red, blue}, {0, 0}, {size.logical.width(), 0});
    canvas.drawText(block, CGRect(0, 0, size.logical.width(), size.logical.height()));
    ui::ImagePixels image = canvas.image();
    // The alpha limit leaves out the clear background and the soft glyph edges. Red stays above
    // 200 for roughly the first 21 percent of the gradient and blue for the last 21, so the two
    // boxes should lie well apart on either side of the middle.
    auto reddish = inkBox(image, [](const Pixel& p) { return p.a > 200 && p.r > 200 && p.b < 60; });
    auto bluish = inkBox(image, [](const Pixel& p) { return p.a > 200 && p.b > 200 && p.r < 60; });
    ASSERT_FALSE(reddish.empty());
    ASSERT_FALSE(bluish.empty());
    EXPECT_LT(reddish.maxX, image.width / 2);
    EXPECT_GT(bluish.minX, image.width / 2);
}

TEST(Canvas, eachSpanKeepsItsOwnPaint) {
    // A pattern of a red top half over a blue bottom half, one tile as tall as the first span's line.
    ui::Font font = ui::Font::systemFont(40, ui::FontWeight::heavy);
    TextBlock block = TextBlock::plain("MMMM", font, ui::RGBA{0, 0.5, 0, 1});
    // Measured before the second span is added, because this width is where the spans meet and
    // this height is the size of the pattern's tile.
    TextExtents first = Canvas::measureText(block, 0);
    auto tile = std::make_shared<ui::ImagePixels>(ui::ImagePixels{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}});
    // The tile is one pixel wide and two high, red above blue, stretched to the height of the
    // line. Repeated sideways, it colours the upper half of the letters red and the lower half
    // blue.
    block.spans.front().paint = ImagePattern{tile, CGRect(0, 0, 1, first.logical.height())};
    // This span has no paint of its own and so takes the green given to the block. Its leading
    // space keeps the green letters clear of the border between the spans.
    block.spans.push_back({" MMMM", font});
    TextExtents size = Canvas::measureText(block, 0);
    Canvas canvas(size.logical.width(), size.logical.height());
    canvas.drawText(block, CGRect(0, 0, size.logical.width(), size.logical.height()));
    ui::ImagePixels image = canvas.image();
    // The canvas has scale 1, so points and pixels are the same here and the measured sizes can be
    // compared with the ink boxes directly.
    int split = static_cast<int>(first.logical.width());
    int middle = static_cast<int>(first.logical.height() / 2);
    auto solid = [](const Pixel& p) { return p.a > 230; };
    auto red = inkBox(image, [&](const Pixel& p) { return solid(p) && p.r > 200 && p.g < 40 && p.b < 40; });
    auto blue = inkBox(image, [&](const Pixel& p) { return solid(p) && p.b > 200 && p.r < 40 && p.g < 40; });
    auto green = inkBox(image, [&](const Pixel& p) { return solid(p) && p.g > 100 && p.r < 40 && p.b < 40; });
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    ASSERT_FALSE(green.empty());
    EXPECT_LT(red.maxX, split);
    EXPECT_LT(blue.maxX, split);
    // One row of slack on both sides of the middle allows for a tile border that does not fall on
    // a whole pixel.
    EXPECT_LT(red.maxY, middle + 1);
    EXPECT_GE(blue.minY, middle - 1);
    EXPECT_GE(green.minX, split);
}

TEST(Canvas, bordersStayInsideTheirBounds) {
    Canvas canvas(40, 40);
    // A 4 point border drawn wholly inside 10 to 30 covers 10 to 14 and 26 to 30. A stroke centred
    // on the edge would cover 8 to 12 instead, and would fail at both 9.5 and 13.5.
    canvas.strokeInsideRoundedRect(CGRect(10, 10, 20, 20), 0, 4, blue);
    EXPECT_TRUE(at(canvas, 9.5, 20).near(clearPixel));
    EXPECT_TRUE(at(canvas, 10.5, 20).near(bluePixel));
    EXPECT_TRUE(at(canvas, 13.5, 20).near(bluePixel));
    EXPECT_TRUE(at(canvas, 14.5, 20).near(clearPixel));
    EXPECT_TRUE(at(canvas, 20, 20).near(clearPixel));
    EXPECT_TRUE(at(canvas, 20, 29.5).near(bluePixel));
    EXPECT_TRUE(at(canvas, 20, 30.5).near(clearPixel));
}

TEST(Canvas, trimmedStrokesDrawOnlyTheirPartOfThePath) {
    // A square's outline from its top-left corner clockwise: the first half is the top and right edges.
    Canvas canvas(40, 40);
    // The outline is 80 points long, so half of it is the 40 points of the top and right edges.
    // The stroke is centred on the path and 2 wide, which is why points lying on the outline
    // itself can be probed.
    canvas.strokePath(ui::BezierPath::rect(CGRect(10, 10, 20, 20)), blue, {.width = 2, .trimStart = 0, .trimEnd = 0.5});
    EXPECT_TRUE(at(canvas, 20, 10).near(bluePixel));
    EXPECT_TRUE(at(canvas, 30, 20).near(bluePixel));
    EXPECT_TRUE(at(canvas, 20, 30).near(clearPixel));
    EXPECT_TRUE(at(canvas, 10, 20).near(clearPixel));

    Canvas tail(40, 40);
    // The last quarter, from 60 to 80 points along, is the left edge going back up to the start.
    tail.strokePath(ui::BezierPath::rect(CGRect(10, 10, 20, 20)), blue, {.width = 2, .trimStart = 0.75, .trimEnd = 1});
    EXPECT_TRUE(at(tail, 10, 20).near(bluePixel));
    EXPECT_TRUE(at(tail, 20, 10).near(clearPixel));
}

TEST(Canvas, shadowsFallByTheirOffsetAndSpreadByTheirBlur) {
    ui::BezierPath square = ui::BezierPath::rect(CGRect(10, 10, 20, 20));
    Canvas sharp(60, 60);
    // Moved by (5, 10), the square from 10 to 30 covers x from 15 to 35 and y from 20 to 40. With
    // no blur the edge is hard: half a point inside the far corner is fully opaque, half a point
    // outside is empty.
    sharp.drawShadow(square, {ui::RGBA{0, 0, 0, 1}, {5, 10}, 0});
    EXPECT_TRUE(at(sharp, 12, 12).near(clearPixel));  // above the moved silhouette
    EXPECT_EQ(at(sharp, 20, 25).a, 255);
    EXPECT_EQ(at(sharp, 34.5, 39.5).a, 255);
    EXPECT_EQ(at(sharp, 35.5, 40.5).a, 0);

    Canvas soft(60, 60);
    soft.drawShadow(square, {ui::RGBA{0, 0, 0, 1}, {0, 0}, 8});
    // The square's right edge is at 30, so these lie 2 and 5 points beyond it and at its centre.
    // The order of the three matters rather than their exact values, which leaves the shape of the
    // blur free.
    int outside = at(soft, 32, 20).a, farther = at(soft, 35, 20).a, inside = at(soft, 20, 20).a;
    EXPECT_GT(outside, 0);
    EXPECT_GT(outside, farther);
    EXPECT_GT(inside, outside);
    EXPECT_EQ(at(soft, 55, 55).a, 0);
}

TEST(Canvas, clipsAndTransformsApplyToWhatFollowsUntilRestored) {
    Canvas canvas(40, 40, 2);
    canvas.save();
    canvas.translate(10, 10);
    // Comes after the translation, so the clip lies at 10 to 20 on the canvas. The fill below is
    // far larger than the canvas, which means only the clip can keep x = 9 and x = 21 clear.
    canvas.clipRect(CGRect(0, 0, 10, 10));
    canvas.fillRect(CGRect(-100, -100, 300, 300), red);
    canvas.restore();
    EXPECT_TRUE(at(canvas, 15, 15).near(redPixel));
    EXPECT_TRUE(at(canvas, 21, 15).near(clearPixel));
    EXPECT_TRUE(at(canvas, 9, 15).near(clearPixel));

    canvas.save();
    canvas.translate(30, 30);
    // A quarter turn sends (x, y) to (30 - y, 30 + x). The 5 point square therefore covers x from
    // 25 to 30 and y from 30 to 35, which holds (27.5, 32.5) but not (32.5, 32.5).
    canvas.rotate(M_PI / 2);  // x now points down: the square lands left of the origin
    canvas.fillRect(CGRect(0, 0, 5, 5), blue);
    canvas.restore();
    EXPECT_TRUE(at(canvas, 27.5, 32.5).near(bluePixel));
    EXPECT_TRUE(at(canvas, 32.5, 32.5).near(clearPixel));

    // A singular transform draws nothing and leaves the canvas usable.
    canvas.save();
    // A scale of zero flattens the drawing to a line and has no inverse. The red fill after the
    // restore shows that the canvas did not stay in a failed state.
    canvas.scaleBy(0, 1);
    canvas.fillRect(CGRect(0, 0, 40, 40), blue);
    canvas.restore();
    canvas.fillRect(CGRect(0, 35, 5, 5), red);
    EXPECT_TRUE(at(canvas, 2, 37).near(redPixel));
    EXPECT_TRUE(at(canvas, 2, 2).near(clearPixel));
}

TEST(Canvas, layersCompositeAsOnePicture) {
    Canvas canvas(30, 10);
    canvas.beginLayer();
    canvas.fillRect(CGRect(0, 0, 20, 10), red);
    canvas.fillRect(CGRect(10, 0, 20, 10), red);
    // The opacity is applied once to the finished layer, so alpha is 255 x 0.5, about 128,
    // everywhere. Fading each rectangle by itself would give about 191 where they overlap between
    // 10 and 20.
    canvas.endLayer(0.5);
    // Where the two overlap the layer is as transparent as elsewhere, not darker.
    EXPECT_NEAR(at(canvas, 5, 5).a, 128, 1);
    EXPECT_NEAR(at(canvas, 15, 5).a, 128, 1);

    // Two mask pixels, one opaque and one clear, are stretched over 20 points. The probes at 2 and
    // 18 keep away from the middle, where the two may blend.
    ui::ImagePixels mask{2, 1, {0, 0, 0, 255, 0, 0, 0, 0}};
    Canvas masked(20, 10);
    masked.beginLayer();
    masked.fillRect(CGRect(0, 0, 20, 10), blue);
    masked.endLayerMasked(mask, CGRect(0, 0, 20, 10));
    EXPECT_TRUE(at(masked, 2, 5).near(bluePixel));
    EXPECT_TRUE(at(masked, 18, 5).near(clearPixel));
}

TEST(Canvas, imagesStretchOverTheirRectAndTemplatesTakeThePaint) {
    // Four colours in a 2 × 2 image, one quadrant each when stretched.
    ui::ImagePixels image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
    Canvas canvas(40, 40);
    // Each source pixel grows to 20 x 20. The probes sit 3 points from the corners, because
    // stretching may mix neighbouring colours near the middle.
    canvas.drawImage(image, CGRect(0, 0, 40, 40));
    EXPECT_TRUE(at(canvas, 3, 3).near(redPixel, 6));
    EXPECT_TRUE(at(canvas, 37, 3).near({0, 255, 0, 255}, 6));
    EXPECT_TRUE(at(canvas, 3, 37).near(bluePixel, 6));
    EXPECT_TRUE(at(canvas, 37, 37).near({255, 255, 255, 128}, 6));

    Canvas tinted(40, 40);
    // Only the image's alpha counts: the red corner comes out in the paint's green, and the white
    // corner keeps its alpha of 128.
    tinted.drawTemplateImage(image, CGRect(0, 0, 40, 40), ui::RGBA{0, 0.5, 0, 1});
    EXPECT_TRUE(at(tinted, 3, 3).near({0, 128, 0, 255}, 6));
    EXPECT_TRUE(at(tinted, 37, 37).near({0, 128, 0, 128}, 6));
}

TEST(Canvas, blurSpreadsOnlyInsideItsRect) {
    Canvas canvas(40, 20, 1, ui::RGBA{0, 0, 0, 1});
    canvas.fillRect(CGRect(10, 0, 1, 20), ui::RGBA{1, 1, 1, 1});
    canvas.fillRect(CGRect(30, 0, 1, 20), ui::RGBA{1, 1, 1, 1});
    // The rectangle covers the left half, so it holds the line at 10 and leaves the equal line at
    // 30 for comparison.
    canvas.blur(CGRect(0, 0, 20, 20), 6);
    EXPECT_LT(at(canvas, 10, 10).r, 255);
    EXPECT_GT(at(canvas, 12, 10).r, 0);
    EXPECT_GT(at(canvas, 12, 10).r, at(canvas, 14, 10).r);
    // Outside the rect the line is as it was.
    EXPECT_EQ(at(canvas, 30, 10).r, 255);
    EXPECT_EQ(at(canvas, 32, 10).r, 0);
}

TEST(Canvas, blurMixesEachChannelOnlyWithItself) {
    // Red beside blue: across the border the two trade places, green and alpha stay as they were,
    // and the far ends, flat to the edge, keep their exact colour.
    Canvas canvas(40, 4, 1, ui::RGBA{0, 0, 0, 1});
    canvas.fillRect(CGRect(0, 0, 20, 4), red);
    canvas.fillRect(CGRect(20, 0, 20, 4), blue);
    canvas.blur(CGRect(0, 0, 40, 4), 4);
    // The tolerance is 0 here. A blur that drew in clear pixels from beyond the canvas would
    // change the ends, even though the colour border is almost 20 points away.
    EXPECT_TRUE(at(canvas, 0.5, 2).near(redPixel, 0));
    EXPECT_TRUE(at(canvas, 39.5, 2).near(bluePixel, 0));
    for (double x = 0.5; x < 40; x += 1) {
        Pixel pixel = at(canvas, x, 2);
        EXPECT_EQ(pixel.g, 0) << x;
        EXPECT_EQ(pixel.a, 255) << x;
        // Both channels must be mixed with the same weights, so what red loses blue gains and the
        // sum stays at 255. The 3 allows for rounding.
        EXPECT_NEAR(pixel.r + pixel.b, 255, 3) << x;
    }
    EXPECT_GT(at(canvas, 19.5, 2).b, 0);
    EXPECT_GT(at(canvas, 20.5, 2).r, 0);
}

TEST(Canvas, sizesOutsideWhatCanBeDrawnGiveACanvasThatStillWorks) {
    // Zero, negative and NaN sides become one pixel, a scale of 0 counts as 1, and a huge side is
    // cut to 32767. The scale still applies to the good side: height 10 at scale 2 gives 20 pixels
    // beside the width of 1.
    struct Case {
        double width, height, scale;
        int pixelWidth, pixelHeight;
    } cases[] = {
        {0, 0, 1, 1, 1},
        {-5, 10, 2, 1, 20},
        {NAN, 4, 1, 1, 4},
        {10, 10, 0, 10, 10},
        {1e9, 2, 1, 32767, 2},
    };
    for (const Case& c : cases) {
        Canvas canvas(c.width, c.height, c.scale);
        EXPECT_EQ(canvas.pixelWidth(), c.pixelWidth) << c.width;
        EXPECT_EQ(canvas.pixelHeight(), c.pixelHeight) << c.width;
        canvas.fillRect(CGRect(0, 0, 1, 1), red);
        // Four bytes for each pixel. Widening the first factor makes the whole product a size_t
        // and not an int.
        EXPECT_EQ(canvas.image().rgba.size(), static_cast<size_t>(c.pixelWidth) * c.pixelHeight * 4);
        // Byte 3 is the alpha of the top left pixel, which the fill must have reached.
        EXPECT_EQ(canvas.image().rgba[3], 255) << c.width;
    }
}

TEST(CanvasPNG, roundTripsStraightPixelsAndReplacesFilesWhole) {
    // An opaque, a half-transparent and a clear pixel. Were the colours left multiplied by alpha,
    // the middle one would come back near 5, 100, 15 instead of 10, 200, 30, far outside the
    // tolerance of 2.
    ui::ImagePixels pixels{3, 1, {255, 0, 0, 255, 10, 200, 30, 128, 0, 0, 0, 0}};
    auto decoded = decodePNG(encodePNG(pixels));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 3);
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(pixelAt(*decoded, x, 0).near(pixelAt(pixels, x, 0), 2)) << x;
    // Bytes that are not a PNG give an empty result.
    EXPECT_FALSE(decodePNG({1, 2, 3, 4}));

    nimbora::testing::TemporaryDirectory folder;
    auto path = folder / "picture.png";
    writePNG(pixels, path);
    Canvas canvas(5, 4, 1, red);
    // The second picture is 5 x 4 and goes over the 3 x 1 one at the same path, so a width of 5
    // shows that the file was replaced.
    writePNG(canvas.image(), path);
    auto reread = decodePNG(foundation::fileio::readFile(path));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->width, 5);
    EXPECT_TRUE(pixelAt(*reread, 4, 3).near(redPixel));
    // Only the picture is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    // A missing folder is not created for the caller: the write throws.
    EXPECT_THROW(writePNG(pixels, folder / "missing" / "picture.png"), foundation::FileError);
}

// A screen-sized canvas may be drawn on the pixels of the one before it: it still starts clear, or
// filled with its own background, never with the last picture.
TEST(Canvas, aNewCanvasOfTheLastOnesSizeStartsAfresh) {
    const double side = 600;
    {
        // The inner block destroys this canvas before the next one is made, since its pixels can
        // be taken over only once it is gone. Two colours are left behind, blue above and red
        // below.
        Canvas first(side, side, 1, red);
        first.fillRect(CGRect(0, 0, side, side / 2), blue);
        EXPECT_TRUE(at(first, 10, 10).near(bluePixel)) << at(first, 10, 10);
    }
    {
        Canvas clear(side, side);
        // Probes both halves, because either of the old colours could show through.
        EXPECT_TRUE(at(clear, 10, 10).near(clearPixel)) << at(clear, 10, 10);
        EXPECT_TRUE(at(clear, 10, side - 10).near(clearPixel)) << at(clear, 10, side - 10);
        // Leaves red behind, so the blue background of the next canvas has something to cover.
        clear.fillRect(CGRect(0, 0, side, side), red);
    }
    Canvas filled(side, side, 1, blue);
    EXPECT_TRUE(at(filled, 10, 10).near(bluePixel)) << at(filled, 10, 10);
    EXPECT_TRUE(at(filled, side - 10, side - 10).near(bluePixel)) << at(filled, side - 10, side - 10);
}
