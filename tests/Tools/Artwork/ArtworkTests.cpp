/*
 * Checks the artwork tools from the smallest part up: SVG files and icon-font glyphs drawn on a
 * canvas, then whole bundles assembled from a resources folder and an icon table, then one
 * illustration's layout and the refusal of malformed table entries. Drawing is judged by reading
 * pixels back, four bytes each with alpha last, against thresholds rather than stored pictures.
 * The bundle tests share a fixture that writes a small valid source into a temporary folder; each
 * test then assembles it, or spoils one part first and looks for the name of the culprit in the
 * error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/Render/IconFont.hpp"
#include "Tools/Artwork/Bundle.hpp"
#include "Tools/Artwork/IllustrationCatalogue.hpp"
#include "Tools/Artwork/Icons.hpp"
#include "Tools/Artwork/Svg.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace artwork {
namespace {

// A small packaged symbolic icon: dark grey strokes on transparency.
const char* const packagedSymbolicIcon = "/usr/share/icons/Adwaita/scalable/places/user-trash-symbolic.svg";

// Partly transparent pixels, such as smoothed edges, count as neither opaque nor clear, but they
// still add to alphaSum, which so measures the total ink of a drawing.
struct PixelCounts {
    int opaque = 0, clear = 0;
    double alphaSum = 0;
};
PixelCounts countPixels(const ui::ImagePixels& pixels) {
    PixelCounts counts;
    // Starts at 3 to visit alpha bytes alone: index 3 is the first pixel's alpha, 7 the second's.
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) {
        if (pixels.rgba[i] == 255) ++counts.opaque;
        if (pixels.rgba[i] == 0) ++counts.clear;
        counts.alphaSum += pixels.rgba[i];
    }
    return counts;
}

TEST(ArtworkSvgTests, ATintRecoloursEveryPixelAndKeepsTheAlpha) {
    render::Canvas own(24, 24, 3), tinted(24, 24, 3);
    drawSvg(own, packagedSymbolicIcon, {{0, 0}, {24, 24}});
    drawSvg(tinted, packagedSymbolicIcon, {{0, 0}, {24, 24}}, render::Paint{ui::RGBA{1, 0, 0, 1}});
    ui::ImagePixels a = own.image(), b = tinted.image();
    // 24 points at scale 3 make 72 pixels. The sizes must agree before the loop below indexes both
    // pictures with one i.
    ASSERT_EQ(a.width, 72);
    ASSERT_EQ(b.rgba.size(), a.rgba.size());
    PixelCounts counts = countPixels(a);
    EXPECT_GT(counts.opaque, 200);  // the icon's strokes
    EXPECT_GT(counts.clear, 200);   // and the space around them
    // Guards the comparison against proving nothing: if the icon were red by itself, the tinted
    // copy would look right even with the tint ignored. One solid pixel with red below 128 is
    // enough.
    bool ownColoursAreNotRed = false;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        ASSERT_NEAR(b.rgba[i + 3], a.rgba[i + 3], 1) << "pixel " << i / 4;
        if (a.rgba[i + 3] == 255 && a.rgba[i] < 128) ownColoursAreNotRed = true;
        // Pixels with alpha below 16 are held to the alpha check alone; from 16 up the colour must
        // be close to pure red.
        if (b.rgba[i + 3] >= 16) {
            EXPECT_GE(b.rgba[i], 240) << "pixel " << i / 4;
            EXPECT_LE(b.rgba[i + 1], 16) << "pixel " << i / 4;
        }
    }
    EXPECT_TRUE(ownColoursAreNotRed);
}

TEST(ArtworkSvgTests, TheSvgFollowsTheCanvasTransformAndAMissingFileIsAnError) {
    render::Canvas canvas(24, 24, 2);
    // 12 points at scale 2 are 24 pixels, so the 12-point box lands on columns 24 to 47. An SVG
    // drawn without regard to the transform would put ink in columns 0 to 23.
    canvas.translate(12, 0);
    drawSvg(canvas, packagedSymbolicIcon, {{0, 0}, {12, 12}});
    ui::ImagePixels pixels = canvas.image();
    // Row first, then column, then the alpha byte: on this 48-pixel-wide picture (1, 0) reads
    // index (0 * 48 + 1) * 4 + 3 = 7.
    auto alphaAt = [&](int x, int y) { return pixels.rgba[(size_t(y) * size_t(pixels.width) + size_t(x)) * 4 + 3]; };
    int left = 0, right = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) (x < 24 ? left : right) += alphaAt(x, y) > 0;
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_THROW(drawSvg(canvas, "/nonexistent/icon.svg", {{0, 0}, {12, 12}}), foundation::Error);
}

TEST(ArtworkGlyphTests, IconFontGlyphsFillOrOutlineAndUnknownOnesAreRefused) {
    // ASSERT rather than EXPECT, because the comparison below dereferences both results and must
    // not run on an empty one.
    ASSERT_TRUE(render::iconFontCharacter("heart"));
    ASSERT_TRUE(render::iconFontCharacter("heart-outline"));
    EXPECT_NE(*render::iconFontCharacter("heart"), *render::iconFontCharacter("heart-outline"));
    EXPECT_FALSE(render::iconFontCharacter("no-such-icon"));

    render::Canvas filled(24, 24, 3), outlined(24, 24, 3);
    ui::RGBA green{0, 1, 0, 1};
    drawGlyph(filled, render::iconFontFamily, *render::iconFontCharacter("home"), {{0, 0}, {24, 24}}, green);
    // Differs from the drawing above only in the last argument, so the difference in ink comes
    // from the outline alone.
    drawGlyph(outlined, render::iconFontFamily, *render::iconFontCharacter("home"), {{0, 0}, {24, 24}}, green, 1.5);
    double filledInk = countPixels(filled.image()).alphaSum, outlinedInk = countPixels(outlined.image()).alphaSum;
    EXPECT_GT(outlinedInk, 0);
    // The margin makes a clear difference necessary: with an outline's ink at 100000, the filled
    // glyph needs more than 130000.
    EXPECT_GT(filledInk, outlinedInk * 1.3);
    // A character the icon font lacks would be drawn by another font: refused.
    EXPECT_THROW(drawGlyph(filled, render::iconFontFamily, "A", {{0, 0}, {24, 24}}, green), foundation::Error);
}

// A resources folder of four colours and five images, and an icon table for it.
struct BundleFixture : ::testing::Test {
    // Must stay above sources, whose initialiser uses it: members are initialised in the order
    // they are declared. Each test gets a new fixture object and with it a new folder.
    nimbora::testing::TemporaryDirectory folder;
    // These are only paths. The fixture creates the resources and the icon table through write(),
    // and leaves the bundle folder to assembleBundle().
    BundleSources sources{folder / "Resources", folder / "Icons.json", folder / "Bundle"};

    // Replaces a file that already exists, which lets a test overwrite one part of the source. The
    // unnamed stream closes at the end of its statement, so the text is on file before the next
    // call reads it.
    void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void SetUp() override {
        // The colours are chosen to tell mistakes apart: darkTextPrimary is red in its light value
        // and green in its dark one, and lightTextPrimary is blue. A variant drawn with the wrong
        // name or the wrong theme therefore shows the wrong colour at its centre.
        write(sources.resources / "Assets.json", R"({
          "colors": {"white": "#FFFFFFFF", "darkTextPrimary": {"light": "#FF0000FF", "dark": "#00FF00FF"},
                     "lightTextPrimary": "#0000FFFF", "clear": "#00000000"},
          "images": {"icon24PxClose": {"width": 24, "height": 24},
                     "icon16PxMarkDark": {"width": 16, "height": 16}, "icon16PxMarkLight": {"width": 16, "height": 16},
                     "shipped": {"file": "Images/shipped.png", "scale": 2}}})");
        // Not a PNG on purpose: a shipped file has to arrive byte for byte.
        write(sources.resources / "Images" / "shipped.png", "not really a picture");
        write(sources.resources / "en.lproj" / "Localizable.strings", "\"a\" = \"b\";\n");
        // Two entries serve three images: the themed icon16PxMark covers both icon16PxMarkDark and
        // icon16PxMarkLight.
        write(sources.iconTable, R"({
          "icon24PxClose": {"glyph": "close", "color": "white", "template": true},
          "icon16PxMark": {"themed": true, "layers": [{"circle": true, "color": "textPrimary"}]}})");
    }
    // Reads the file anew on each call, so it shows what the last assembly left on disk.
    nlohmann::json bundleManifest() {
        std::ifstream in(sources.bundle / "Assets.json");
        return nlohmann::json::parse(in);
    }
    ui::ImagePixels picture(const std::string& name) {
        auto pixels = render::decodePNG(foundation::fileio::readFile(sources.bundle / "Artwork" / (name + ".png")));
        EXPECT_TRUE(pixels) << name;
        return pixels.value_or(ui::ImagePixels{});
    }
    // For a 48 by 48 picture this is pixel (24, 24), at index (24 * 48 + 24) * 4 = 4704. Dividing
    // by 255 turns a full channel into exactly 1, so tests can compare with ==.
    static ui::RGBA centre(const ui::ImagePixels& pixels) {
        size_t i = (size_t(pixels.height / 2) * size_t(pixels.width) + size_t(pixels.width / 2)) * 4;
        return {pixels.rgba[i] / 255.0, pixels.rgba[i + 1] / 255.0, pixels.rgba[i + 2] / 255.0, pixels.rgba[i + 3] / 255.0};
    }
};

TEST_F(BundleFixture, TheBundleCopiesTheResourcesDrawsTheIconsAndNamesThemInItsManifest) {
    BundleReport report = assembleBundle(sources);
    // The close icon and the two variants of the mark; the shipped picture is copied, not drawn.
    EXPECT_EQ(report.drawn, 3);
    EXPECT_EQ(nimbora::testing::fileContents(sources.bundle / "Images" / "shipped.png"), "not really a picture");
    EXPECT_TRUE(std::filesystem::exists(sources.bundle / "en.lproj" / "Localizable.strings"));

    nlohmann::json manifest = bundleManifest();
    const auto& images = manifest["images"];
    EXPECT_EQ(images["icon24PxClose"]["file"], "Artwork/icon24PxClose.png");
    EXPECT_EQ(images["icon24PxClose"]["scale"], 3.0);
    EXPECT_EQ(images["icon24PxClose"]["rendering"], "template");
    EXPECT_FALSE(images["icon16PxMarkDark"].contains("rendering"));
    EXPECT_EQ(images["shipped"]["file"], "Images/shipped.png");
    EXPECT_EQ(manifest["colors"]["white"], "#FFFFFFFF");

    EXPECT_EQ(picture("icon24PxClose").width, 72);
    // Each variant of a themed icon in its theme's colour, as that theme shows it.
    EXPECT_EQ(centre(picture("icon16PxMarkDark")), (ui::RGBA{0, 1, 0, 1}));
    EXPECT_EQ(centre(picture("icon16PxMarkLight")), (ui::RGBA{0, 0, 1, 1}));
}

TEST_F(BundleFixture, AnUnchangedSourceRewritesNothingAndWhatTheSourceDropsLeavesTheBundle) {
    assembleBundle(sources);
    // The file's time is a second witness beside the report: a rewrite with the same bytes would
    // still change it.
    auto before = std::filesystem::last_write_time(sources.bundle / "Artwork" / "icon24PxClose.png");
    BundleReport again = assembleBundle(sources);
    EXPECT_THAT(again.written, ::testing::IsEmpty());
    EXPECT_EQ(std::filesystem::last_write_time(sources.bundle / "Artwork" / "icon24PxClose.png"), before);

    std::filesystem::remove(sources.resources / "en.lproj" / "Localizable.strings");
    // Only the close icon gets a new look. The mark is merely spelled differently, its single
    // layer written straight into the entry, so its pictures stay the same and must not appear
    // among the written files.
    write(sources.iconTable, R"({"icon24PxClose": {"glyph": "close-circle", "color": "white", "template": true},
                                 "icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})");
    BundleReport changed = assembleBundle(sources);
    EXPECT_THAT(changed.written, ::testing::ElementsAre("Artwork/icon24PxClose.png"));
    EXPECT_THAT(changed.removed, ::testing::ElementsAre("en.lproj/Localizable.strings"));
}

TEST_F(BundleFixture, WhatCannotBeDrawnFailsWithItsName) {
    // A table with one thing wrong in it, and a piece of the message that must name it.
    struct Case {
        const char* table;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})", "icon24PxClose: neither"},
        {R"({"icon24PxClose": {"glyph": "no-such-icon", "color": "white"},
             "icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})", "no icon \"no-such-icon\""},
        {R"({"icon24PxClose": {"glyph": "close", "color": "missingColour"},
             "icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})", "no colour named \"missingColour\""},
        {R"({"icon24PxClose": {"glyph": "close", "color": "white"}, "icon32PxGone": {"glyph": "close", "color": "white"},
             "icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})", "icon32PxGone: in the icon table but not"},
        {R"({"icon24PxClose": {"circle": true, "color": "clear"},
             "icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})", "icon24PxClose: drew nothing"},
    };
    // The resources stay valid throughout, so each failure comes from the table. In order: an
    // image without an entry, an unknown glyph, an unknown colour, an entry without an image, and
    // a picture left blank by the fully transparent "clear".
    for (const Case& c : cases) {
        write(sources.iconTable, c.table);
        try {
            assembleBundle(sources);
            // Reached only when nothing was thrown. It records the failure without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no failure for " << c.expected;
        } catch (const foundation::Error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.expected));
        }
    }
    // None of the failed runs may leave a manifest behind.
    EXPECT_FALSE(std::filesystem::exists(sources.bundle / "Assets.json"));

    // The size a name gives must be the manifest's.
    write(sources.iconTable, R"({"icon24PxClose": {"glyph": "close", "color": "white"},
                                 "icon16PxMark": {"themed": true, "circle": true, "color": "textPrimary"}})");
    // The table just written is sound; the fault is here, where icon24PxClose is declared 20
    // points wide although its name says 24.
    write(sources.resources / "Assets.json", R"({"colors": {"white": "#FFFFFFFF", "darkTextPrimary": "#00FF00FF"},
        "images": {"icon24PxClose": {"width": 20, "height": 20}, "icon16PxMarkDark": {"width": 16, "height": 16}}})");
    EXPECT_THROW(
        {
            try {
                assembleBundle(sources);
            } catch (const foundation::Error& error) {
                EXPECT_THAT(error.what(), ::testing::HasSubstr("icon24PxClose: the name says 24 points"));
                // Passes the error on to EXPECT_THROW, which checks its type and would otherwise
                // see no exception at all.
                throw;
            }
        },
        foundation::Error);
}

TEST_F(BundleFixture, AnIllustrationNothingDrawsFailsTheBundleToo) {
    // Starts from the fixture's own manifest, so the added illustration is the only thing wrong.
    auto manifest = nlohmann::json::parse(nimbora::testing::fileContents(sources.resources / "Assets.json"));
    manifest["images"]["illustrationSomething"] = {{"width", 120}, {"height", 120}};
    write(sources.resources / "Assets.json", manifest.dump());
    try {
        assembleBundle(sources);
        ADD_FAILURE() << "an illustration without a picture was let through";
    } catch (const foundation::Error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("illustrationSomething: neither the icon table nor the illustrations"));
    }
    EXPECT_FALSE(std::filesystem::exists(sources.bundle / "Assets.json"));
}

// The positive-review picture's five stars lie clear of the disc's ornaments: with every colour but
// the stars' drawn blue, nothing blue reaches the band the stars fill.
TEST(ArtworkIllustrationTests, ThePositiveReviewStarsAreClearOfTheOrnaments) {
    const ui::RGBA starColour{1, 0.75, 0, 1}, other{0, 0, 1, 1};
    // Any name other than "amber" comes back blue, so an ornament is caught whichever colour it
    // asks for. The blue channel alone then separates the two: 0 for a star, 255 for an ornament.
    const auto lookup = [&](const std::string& name) { return name == "amber" ? starColour : other; };
    for (const char* name : {"illustrationPositiveReviewDark", "illustrationPositiveReviewLight"}) {
        SCOPED_TRACE(name);
        render::Canvas canvas(220, 220);
        ASSERT_TRUE(ill::drawIllustrationNamed(name, canvas, lookup, std::string(name).ends_with("Dark")));
        const auto pixels = canvas.image();
        int starPixels = 0, foreign = 0;

        // Rows 176 to 215 are the band of the stars, scanned across the whole width.
        for (int y = 176; y < 216; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * pixels.width + x) * 4];
                // Faint pixels are left out of both counts.
                if (p[3] < 40) continue;
                if (p[2] > 60) ++foreign;
                else ++starPixels;
            }
        // Without this an empty band would pass, as it holds nothing foreign either.
        EXPECT_GT(starPixels, 1000) << "the stars are drawn";
        EXPECT_EQ(foreign, 0) << "an ornament lies on the stars";
    }
}

TEST(ArtworkIconTableTests, MalformedEntriesAreRefusedWithTheirName) {
    // Among them are an entry with no shape, one with both a glyph and a circle, one without a
    // colour, a box of three numbers and an array in place of an object. Each is the only entry of
    // its table, and the error has to quote its name, "a".
    for (const char* table : {R"({"a": {"color": "white"}})", R"({"a": {"glyph": "x", "circle": true, "color": "white"}})",
                              R"({"a": {"ring": true, "color": "white"}})", R"({"a": {"glyph": "x"}})",
                              R"({"a": {"circle": true, "color": "white", "box": [0, 0, 1]}})", R"({"a": []})",
                              R"({"a": {"text": "1", "color": "white"}})", R"({"a": {"glyph": "x", "font": "Manrope", "color": "white"}})"}) {
        try {
            IconTable::fromJSON(table);
            ADD_FAILURE() << table;
        } catch (const foundation::Error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("icon \"a\"")) << table;
        }
    }
}

}  // namespace
}  // namespace artwork
