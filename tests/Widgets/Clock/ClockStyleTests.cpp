/*
 * Pins the clock's style tables, their shadows and the JSON form of the style records. The first
 * test reads each sample through clockStyle and again through the function for its size, so the
 * two ways in cannot drift apart. The shadow test separates the styles that cast coloured shadows
 * from those whose shadows are clear. The coding test takes one style from the small table through
 * encoding, decoding and encoding again, then alters the JSON to fix what the decoder accepts and
 * what it rejects.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Widgets/Clock/ClockStyle.hpp"

namespace vevizor {
namespace {

TEST(ClockStyleTests, theTablesGiveEachStyleItsLookPerSize) {
    struct Case {
        ClockType type;
        WidgetSize size;
        std::optional<std::string> background;
        const char* weekDayColor;
        double opacity;
        const char* font;
        float weekDaySize;
        float timeSize;
        const char* batteryColor;
    };
    using T = ClockType;
    using S = WidgetSize;
    // A sample of the tables, not every pair of type and size. Types six and seven appear in
    // several sizes because their looks change with it: six has white battery text when small and
    // greyishTeal when medium, and seven loses its background when large. The time size follows
    // the widget size in all rows: 62, 102 or 132.
    const Case cases[] = {
        {T::one, S::small, std::nullopt, "white", 0.3, "Sansita-BoldItalic", 22, 62, "darkPink"},
        {T::two, S::large, std::nullopt, "barbiePink", 0.2, "Pacifico-Regular", 58, 132, "white"},
        {T::three, S::small, std::nullopt, "white", 0.3, "Poppins-Bold", 20, 62, "purpleyGrey"},
        {T::four, S::medium, "black", "darkSkyBlue", 0.2, "Pacifico-Regular", 38, 102, "white"},
        {T::five, S::large, "black", "amber", 0.3, "SedgwickAve-Regular", 58, 132, "white"},
        {T::six, S::small, "greyishTeal", "white", 0.5, "AbrilFatface-Regular", 38, 62, "white"},
        {T::six, S::medium, "greyishTeal", "white", 0.5, "AbrilFatface-Regular", 38, 102, "greyishTeal"},
        {T::seven, S::small, "greyishTeal", "white", 0.5, "AbrilFatface-Regular", 38, 62, "white"},
        {T::seven, S::medium, "greyishTeal", "white", 0.5, "AbrilFatface-Regular", 38, 102, "stone"},
        {T::seven, S::large, std::nullopt, "white", 0.5, "AbrilFatface-Regular", 38, 132, "stone"},
    };
    // Each size's own table, as the size dispatchers read it, and the table by size give the same look.
    auto sizeTable = [](ClockType type, WidgetSize size) {
        switch (size) {
        case S::small: return smallClockStyle(type);
        case S::medium: return mediumClockStyle(type);
        case S::large: return largeClockStyle(type);
        }
        // Reached just for a value outside the three named sizes; each case above returns.
        return ClockStyle{};
    };
    for (const auto& c : cases) {
        for (const auto& [table, style] : {std::pair{"by size", clockStyle(c.type, c.size)},
                                           std::pair{"of the size", sizeTable(c.type, c.size)}}) {
            SCOPED_TRACE(foundation::json::encode(ClockModel{c.size, c.type}).dump() + " " + table);
            EXPECT_EQ(style.imageName, std::nullopt);
            EXPECT_EQ(style.backgroundColorName, c.background);
            EXPECT_EQ(style.weekDayColorName, c.weekDayColor);
            // The tint has no column of its own, since in all these rows it equals the weekday
            // colour.
            EXPECT_EQ(style.additionalImageTintColor, c.weekDayColor);
            // Opacities such as 0.3 have no exact binary form, so they are compared with a small
            // tolerance. The font sizes are whole numbers, which a float holds exactly.
            EXPECT_DOUBLE_EQ(style.clockTextOpacity, c.opacity);
            EXPECT_EQ(style.weekDayfontName, c.font);
            EXPECT_EQ(style.weekDayfontSize, c.weekDaySize);
            EXPECT_EQ(style.timeFontSize, c.timeSize);
            EXPECT_EQ(style.batteryTextColorName, c.batteryColor);
        }
    }
}

TEST(ClockStyleTests, onlyTheNeonStylesCastShadows) {
    auto two = mediumClockStyle(ClockType::two);
    EXPECT_EQ(two.firstShadow.shadowColorName, "burgundy");
    EXPECT_EQ(two.firstShadow.radius, 1);
    EXPECT_EQ(two.secondShadow.shadowColorName, "pink");
    EXPECT_EQ(two.secondShadow.radius, 4);
    EXPECT_EQ(mediumClockStyle(ClockType::four).secondShadow.shadowColorName, "azureThree");
    EXPECT_EQ(mediumClockStyle(ClockType::five).firstShadow.shadowColorName, "brown");
    // A style without shadows still carries two shadow records. Colour, radius and opacity are
    // each checked, so a leftover blur or opacity behind a clear colour would fail.
    for (auto type : {ClockType::one, ClockType::three, ClockType::six, ClockType::seven}) {
        auto style = largeClockStyle(type);
        for (const auto& shadow : {style.firstShadow, style.secondShadow}) {
            EXPECT_EQ(shadow.shadowColorName, "clear");
            EXPECT_EQ(shadow.radius, 0);
            EXPECT_EQ(shadow.opacity, 0);
        }
    }
}

TEST(ClockStyleTests, theRecordsCodeWithTheirFieldNames) {
    auto style = smallClockStyle(ClockType::two);
    auto json = foundation::json::encode(style);
    // An empty optional is left out of the JSON altogether rather than written as null.
    EXPECT_FALSE(json.contains("imageName"));
    EXPECT_FALSE(json.contains("backgroundColorName"));
    EXPECT_EQ(json["weekDayfontName"], "Pacifico-Regular");
    EXPECT_EQ(json["firstShadow"]["shadowColorName"], "burgundy");
    auto back = foundation::json::decode<ClockStyle>(json);
    // The round trip is compared as JSON, which covers all encoded fields at once.
    EXPECT_EQ(foundation::json::encode(back), json);
    EXPECT_EQ(back.backgroundColorName, std::nullopt);

    auto withNull = json;
    // On the way in, null counts the same as a missing optional, and a key the record does not
    // know is ignored.
    withNull["imageName"] = nullptr;
    withNull["extra"] = 1;
    EXPECT_EQ(foundation::json::decode<ClockStyle>(withNull).imageName, std::nullopt);

    auto shadow = foundation::json::encode(style.firstShadow);
    // Opacity is not optional, so its absence is an error and not a silent zero.
    shadow.erase("opacity");
    EXPECT_THROW(foundation::json::decode<ShadowConfiguration>(shadow), foundation::DecodingError);

    auto model = foundation::json::decode<ClockModel>(foundation::JSON::parse(R"({"size":"large","type":"four"})"));
    EXPECT_EQ(model.size, WidgetSize::large);
    EXPECT_EQ(model.type, ClockType::four);
    // A size name outside the known ones throws instead of falling back to a default size.
    EXPECT_THROW(foundation::json::decode<ClockModel>(foundation::JSON::parse(R"({"size":"huge","type":"four"})")),
                 foundation::DecodingError);
}

}  // namespace
}  // namespace vevizor
