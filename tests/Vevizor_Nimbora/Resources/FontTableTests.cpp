/*
 * Checks that the fonts in the registry draw with the files, weights and slants they are
 * registered with. One test walks the registered names and compares each face with what the name's
 * ending says and with the file the rasterizer resolves. The other draws the same word in pairs of
 * faces and expects the heavier one to be measurably darker.
 */
#include <gtest/gtest.h>

#include "Platform/UI/FontRegistry.hpp"
#include "Platform/UI/TextRasterizer.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using FontTableTests = testing::ResourcesTest;

// How much ink a line of text lays down: the sum of its coverage on a white field.
double inkOf(const ui::Font& font) {
    // Black text on white makes the red channel enough to measure coverage: an untouched pixel
    // adds 0 and a fully covered one adds 255.
    auto pixels = ui::rasterizeCenteredText("Hamburgefonstiv", font, ui::Color::black(), ui::Color::whiteColor(), 400, 60, 2);
    double total = 0;
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) total += 255 - pixels.rgba[i];
    return total;
}

// A missing font fails the test but still yields the system font, so the caller can go on and
// report the remaining names.
ui::Font named(const std::string& name) {
    auto font = ui::Font::named(name, 24);
    if (!font) ADD_FAILURE() << name << " is not registered";
    return font.value_or(ui::Font::systemFont(24));
}

TEST_F(FontTableTests, EveryNamedFontDrawsWithItsOwnFaceAtItsWeight) {
    // The returned catalogue is not used, but the call comes before the registry is read; keep
    // that order.
    ui::AssetCatalog::main();
    const auto names = ui::FontRegistry::shared().registeredNames();
    for (const char* expected : {"TTNorms-Light", "TTNorms-Regular", "TTNorms-Medium", "TTNorms-Bold", "TTNorms-ExtraBold",
                                 "AbrilFatface-Regular", "BadScript-Regular", "Cormorant-Bold", "Kalam-Bold",
                                 "Norican-Regular", "Pacifico-Regular", "Poppins-Bold", "Poppins-ExtraBold",
                                 "SFCompactDisplay-Bold", "SFUIDisplay-Heavy", "Sansita-BoldItalic", "SedgwickAve-Regular",
                                 "Volkhov-Bold"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto face = ui::FontRegistry::shared().face(name);
        ASSERT_TRUE(face);
        // The face fontconfig really picks is the table's file, not a look-alike or the default.
        EXPECT_EQ(ui::resolvedFontFile(named(name)), face->file);
        auto endsWith = [&](const char* suffix) { return name.ends_with(suffix); };
        // The hyphen in "-Bold" keeps "TTNorms-ExtraBold" out of the bold branch. A name with none
        // of these endings, such as "TTNorms-Regular", gets no weight check.
        if (endsWith("ExtraBold") || endsWith("Heavy")) {
            EXPECT_EQ(face->weight, ui::FontWeight::heavy);
        } else if (endsWith("-Bold") || endsWith("-BoldItalic")) {
            EXPECT_EQ(face->weight, ui::FontWeight::bold);
        } else if (endsWith("-Medium")) {
            EXPECT_EQ(face->weight, ui::FontWeight::medium);
        } else if (endsWith("-Light")) {
            EXPECT_EQ(face->weight, ui::FontWeight::light);
        }
        EXPECT_EQ(face->italic, endsWith("Italic"));
    }
}

TEST_F(FontTableTests, HeavierFacesLayDownMoreInk) {
    ui::AssetCatalog::main();
    const std::vector<std::pair<ui::Font, ui::Font>> pairs = {
        {named("TTNorms-Light"), named("TTNorms-Regular")},
        {named("TTNorms-Regular"), named("TTNorms-Bold")},
        {named("TTNorms-Bold"), named("TTNorms-ExtraBold")},
        {named("Poppins-Bold"), named("Poppins-ExtraBold")},
        {ui::Font::systemFont(24), ui::Font::systemFont(24, ui::FontWeight::bold)},
        {ui::Font::systemFont(24, ui::FontWeight::medium), ui::Font::systemFont(24, ui::FontWeight::heavy)},
    };
    for (const auto& [lighter, heavier] : pairs) {
        SCOPED_TRACE(lighter.fontName + " < " + heavier.fontName);
        // The margin asks for a visible difference: if the lighter face sums to 1000, the heavier
        // has to pass 1100.
        EXPECT_GT(inkOf(heavier), inkOf(lighter) * 1.1);
    }
}

}  // namespace
}  // namespace vevizor
