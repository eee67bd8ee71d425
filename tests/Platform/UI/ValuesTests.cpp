/*
 * Checks colours, asset manifests, named fonts and text measurement against values worked out by
 * hand. The catalog tests write a manifest into a directory of their own, load it and look names
 * up, fonts through Font::named instead of the catalog, so teardown has to clear the shared font
 * registry too. Text is measured both with fixed advances, where every number can be computed
 * exactly, and with Pango, where results depend on the fonts and are compared with bounds or with
 * each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Error.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/FontRegistry.hpp"
#include "Platform/UI/TextMeasurer.hpp"

namespace {

using namespace ui;

TEST(Color, parsesHexForms) {
    // Output is eight upper-case digits, red, green, blue, alpha. A three-digit form doubles each
    // digit, so #0F0 becomes 00 FF 00, and a form without alpha gets FF. The leading # is
    // optional.
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"#FF8000", "#FF8000FF"}, {"ff800080", "#FF800080"}, {"#0F0", "#00FF00FF"},
        {"#12345", std::nullopt}, {"#GG0000", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto color = Color::hex(c.text);
        // Stops the test if just one side has a value, so *c.expected below is read only when it
        // is present.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.text;
        if (color) {
            EXPECT_EQ(color->hexString(), *c.expected) << c.text;
        }
    }
}

TEST(Color, alphaVariantKeepsBothAppearances) {
    Color card = Color::dynamic({1, 1, 1, 1}, {0.1, 0.1, 0.1, 1}, "card");
    Color faded = card.withAlphaComponent(0.5);
    // The new alpha replaces the old one in both appearances and leaves red, green and blue as
    // they were.
    EXPECT_EQ(faded.resolved(UserInterfaceStyle::dark), (RGBA{0.1, 0.1, 0.1, 0.5}));
    EXPECT_EQ(faded.resolved(UserInterfaceStyle::light), (RGBA{1, 1, 1, 0.5}));
    EXPECT_NE(faded, card);
    // The light appearance equals plain white, but the dark one differs, and that is enough to
    // make the colours unequal.
    EXPECT_NE(Color::dynamic({1, 1, 1, 1}, {0, 0, 0, 1}), Color(1, 1, 1));
}

class AssetCatalogTest : public testing::Test {
protected:
    // The test's name keeps the fixture's tests apart when they share a seed. current_test_info()
    // is null outside a running test; googletest builds the fixture inside one, so it can be read
    // here.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("ui-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        // Loading a manifest registers its fonts for the whole process; without the reset they
        // would still resolve in later tests.
        FontRegistry::shared().reset();
    }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before load() reads it. Opening truncates, so a second write replaces the first.
    void write(const std::string& json) { std::ofstream(dir / "Assets.json") << json; }
};

TEST_F(AssetCatalogTest, readsEveryKindAndRecordsMisses) {
    // Colours and images each appear in both forms: a bare string, or an object with more detail.
    write(R"({"colors": {"accent": "#FF0000", "card": {"light": "#FFFFFF", "dark": "#000000"}},
              "images": {"close": {"file": "Images/close.png", "rendering": "template", "scale": 3}, "logo": "logo.png"},
              "fonts": {"Brand-Bold": {"file": "/usr/share/fonts/truetype/manrope/Manrope-Bold.ttf"},
                        "Brand-Text": {"family": "DejaVu Sans", "weight": "medium"}},
              "data": {"intro": "Data/intro.json"}})");
    auto catalog = AssetCatalog::load(dir);
    EXPECT_EQ(catalog->color("accent")->hexString(), "#FF0000FF");
    EXPECT_EQ(catalog->color("card")->resolved(UserInterfaceStyle::dark), (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(catalog->color("card")->name, "card");
    auto close = catalog->image("close");
    ASSERT_TRUE(close);
    // Paths in the manifest are relative to the catalog's directory and come back joined to it.
    EXPECT_EQ(close->file, dir / "Images/close.png");
    EXPECT_EQ(close->rendering, ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(close->scale, 3);
    EXPECT_EQ(catalog->image("logo")->rendering, ImageRenderingMode::automatic);
    EXPECT_EQ(*catalog->dataAsset("intro"), dir / "Data/intro.json");

    // The manifest gives a file and nothing else for this font, so the family and weight checked
    // here come from the font file, which must be installed at that path.
    auto bold = Font::named("Brand-Bold", 20);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->familyName, "Manrope");
    EXPECT_EQ(bold->weight, FontWeight::bold);
    EXPECT_EQ(Font::named("Brand-Text", 12)->weight, FontWeight::medium);
    EXPECT_FALSE(Font::named("Unregistered-Font", 12));

    EXPECT_FALSE(catalog->color("missing"));
    EXPECT_FALSE(catalog->image("ghost"));
    // Failed lookups are listed in the order they were made. The failed Font::named above is not
    // among them, as it did not go through the catalog.
    EXPECT_EQ(catalog->misses(), (std::vector<std::string>{"missing", "ghost"}));
}

TEST_F(AssetCatalogTest, badManifestsFailLoudly) {
    // One fault per manifest: a malformed colour, a font file that is not there, an unknown
    // family, an unknown rendering mode, and JSON that is cut short.
    for (const char* json : {R"({"colors": {"x": "#XYZ"}})", R"({"fonts": {"f": {"file": "nope.ttf"}}})",
                             R"({"fonts": {"f": {"family": "No Such Family", "weight": "bold"}}})",
                             R"({"images": {"i": {"rendering": "sideways"}}})", "[1, 2"}) {
        write(json);
        EXPECT_THROW(AssetCatalog::load(dir), foundation::Error) << json;
    }
    std::filesystem::remove(dir / "Assets.json");
    // A directory without a manifest is no error, unlike a broken manifest: it loads as an empty
    // catalog.
    EXPECT_TRUE(AssetCatalog::load(dir)->colorNames().empty());
}

// width is the wrapping limit, INFINITY for none, and lines the line limit, 0 for none.
// expectedLines counts the lines kept, neededLines those the whole text would take.
struct MeasureCase {
    std::string text;
    double width;
    int lines;
    double expectedWidth, expectedHeight;
    int expectedLines, neededLines;
};

TEST(FixedAdvanceTextMeasurer, wrapsAtSpacesAndBreaksLongWords) {
    FixedAdvanceTextMeasurer measurer;  // size 10: 5 per grapheme, 12 per line
    Font font = Font::systemFont(10);
    // At width 30 six graphemes fit, and "one two" needs 35, so each word takes its own line:
    // three needed, two kept. The width is then 15, from the kept lines, not the 25 of "three". In
    // "Hello world" at 40 the space at the break adds nothing to the 25.
    const MeasureCase cases[] = {
        {"Hello", INFINITY, 0, 25, 12, 1, 1},
        {"Hello world", 40, 0, 25, 24, 2, 2},      // breaks at the space
        {"Hello world", 55, 0, 55, 12, 1, 1},      // fits exactly
        {"Abcdefghij", 20, 0, 20, 36, 3, 3},       // a long word breaks by graphemes: 4+4+2
        {"one two three", 30, 2, 15, 24, 2, 3},    // line limit truncates
        {"a\nb", INFINITY, 0, 5, 24, 2, 2},
        {"e\u0301t\u00e9", INFINITY, 0, 15, 12, 1, 1},  // a combining accent is one grapheme
        {"", 100, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TextBox box = measurer.measure(c.text, font, c.width, c.lines);
        EXPECT_DOUBLE_EQ(box.width, c.expectedWidth) << c.text;
        EXPECT_DOUBLE_EQ(box.height, c.expectedHeight) << c.text;
        EXPECT_EQ(box.lineCount, c.expectedLines) << c.text;
        EXPECT_EQ(box.neededLineCount, c.neededLines) << c.text;
    }
}

// The system font's digits differ in width; asked for monospaced digits, every digit takes one width
// and the letters keep theirs.
TEST(PangoTextMeasurer, monospacedDigitsTakeOneWidth) {
    PangoTextMeasurer measurer;
    const Font plain = Font::systemFont(26, FontWeight::bold);
    const Font digits = Font::monospacedDigitSystemFont(26, FontWeight::bold);
    EXPECT_NE(measurer.measure("1111", plain).width, measurer.measure("0000", plain).width);
    EXPECT_DOUBLE_EQ(measurer.measure("1111", digits).width, measurer.measure("0000", digits).width);
    EXPECT_DOUBLE_EQ(measurer.measure("Open", digits).width, measurer.measure("Open", plain).width);
}

TEST(PangoTextMeasurer, measuresWithRealFontMetrics) {
    PangoTextMeasurer measurer;
    Font regular = Font::systemFont(17);
    Font bold = Font::systemFont(17, FontWeight::bold);
    auto metrics = measurer.metrics(regular);
    EXPECT_GT(metrics.lineHeight, 17);
    EXPECT_LT(metrics.lineHeight, 17 * 1.5);
    EXPECT_GT(metrics.ascender, 0);
    // Descenders are measured from the baseline with up as positive, hence the sign.
    EXPECT_LT(metrics.descender, 0);

    TextBox one = measurer.measure("Free up space", regular);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_GT(measurer.measure("Free up space", bold).width, one.width);
    EXPECT_GT(measurer.measure("Free up space on the phone", regular).width, one.width);
    // Same input, same numbers.
    EXPECT_EQ(measurer.measure("Free up space", regular).width, one.width);

    // The limit is the exact width of the first three words, so the rest must go to further lines.
    TextBox wrapped = measurer.measure("Free up space on the phone", regular, one.width);
    EXPECT_GE(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.width, one.width);
    EXPECT_NEAR(wrapped.height, wrapped.lineCount * one.height, 1.0);
    // The same text and width as above, which needed two lines or more, now held to one.
    TextBox limited = measurer.measure("Free up space on the phone", regular, one.width, 1);
    EXPECT_EQ(limited.lineCount, 1);
    EXPECT_TRUE(limited.truncated());
}

}  // namespace
