/*
 * Checks the stored form of widget contents and the titles shown for them. Contents are turned
 * into JSON and read back, hand-written JSON is decoded for both accepted and refused input, and
 * raw values and ordinals are tried at their edges. The title tests read the process-wide
 * environment, so the one that needs a strings table writes its file first and installs the
 * changed environment before it asks for a title.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {
namespace {

foundation::JSON widgetJSON(std::string_view text) { return foundation::JSON::parse(text); }

// Lets a DecodingError pass through to the caller, which the failure cases below rely on.
std::vector<WidgetContent> decodeWidgetList(std::string_view text) {
    return foundation::JSONDecoder().decode<std::vector<WidgetContent>>(text);
}

TEST(WidgetContentTests, everyKindAndStyleComesBackWithItsDate) {
    auto types = allWidgetTypes();
    // 35 designs in seven kinds. A style added to or dropped from a kind has to change its number
    // here.
    ASSERT_EQ(types.size(), 6u + 5 + 5 + 7 + 4 + 5 + 3);
    for (size_t index = 0; index < types.size(); ++index) {
        const WidgetType& type = types[index];
        // The eighth of a second has an exact binary form, so the dates can be compared with
        // EXPECT_EQ after the trip through text. Adding the index gives each design its own date.
        WidgetContent content{foundation::Date(726000000.125 + static_cast<double>(index)), type};
        auto text = foundation::JSONEncoder().encodeToString(std::vector<WidgetContent>{content});
        auto back = decodeWidgetList(text);
        // Stops the test here when the list has another size, since back[0] is read next.
        ASSERT_EQ(back.size(), 1u) << text;
        EXPECT_EQ(back[0].type.kind(), type.kind()) << text;
        EXPECT_EQ(back[0].type.styleOrdinal(), type.styleOrdinal()) << text;
        EXPECT_EQ(back[0].date.timeIntervalSinceReferenceDate(), content.date.timeIntervalSinceReferenceDate()) << text;
    }
}

TEST(WidgetContentTests, theStoredFormNamesTheKindAndTheStyleByText) {
    WidgetContent content{foundation::Date(730000000.5), WidgetType::device(DeviceWidgetType::two)};
    // Both sides are JSON values, so spacing in the expected text does not matter.
    EXPECT_EQ(foundation::json::encode(content), widgetJSON(R"({"date":730000000.5,"type":{"device":{"type":"two"}}})"));
    EXPECT_EQ(foundation::json::encode(WidgetType::clock(ClockType::seven)), widgetJSON(R"({"clock":{"type":"seven"}})"));

    // Readers take any member order, whole-number dates and members they do not know.
    auto back = decodeWidgetList(R"([{"extra":1,"type":{"note":"x","holiday":{"type":"five"}},"date":3}])");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type.as<HolidayWidgetModel>()->type, HolidayType::five);
    EXPECT_EQ(back[0].date.timeIntervalSinceReferenceDate(), 3.0);
}

TEST(WidgetContentTests, decodingFailuresAndTheirMessages) {
    struct Case {
        const char* text;
        foundation::DecodingError::Kind kind;
        // The way from the list down to the failing member: an index in brackets, then member
        // names joined by dots.
        const char* path;
        const char* message;  // empty: the decoder's own
    };
    using Kind = foundation::DecodingError::Kind;
    // An object without a known kind fails at "type" itself with a fixed message. An unknown style
    // fails deeper, at the style's own member. A missing member is reported under the path it
    // would have had, as "[0].date".
    const Case cases[] = {
        {R"([{"date":1,"type":{}}])", Kind::dataCorrupted, "[0].type", "Unabled to decode enum."},
        {R"([{"date":1,"type":{"gadget":{"type":"one"}}}])", Kind::dataCorrupted, "[0].type", "Unabled to decode enum."},
        {R"([{"date":1,"type":{"device":{"type":"six"}}}])", Kind::dataCorrupted, "[0].type.device.type", ""},
        {R"([{"date":1,"type":{"device":{}}}])", Kind::keyNotFound, "[0].type.device.type", ""},
        {R"([{"type":{"device":{"type":"one"}}}])", Kind::keyNotFound, "[0].date", ""},
        {R"([{"date":"today","type":{"device":{"type":"one"}}}])", Kind::typeMismatch, "[0].date", ""},
        // One bad element fails the whole list.
        {R"([{"date":1,"type":{"device":{"type":"one"}}},{"date":2,"type":{"quote":{"type":"seven"}}}])",
         Kind::dataCorrupted, "[1].type.quote.type", ""},
    };
    for (const auto& c : cases) {
        try {
            decodeWidgetList(c.text);
            // A text that decodes is recorded as a failure without ending the loop, so the
            // remaining cases still run.
            ADD_FAILURE() << "decoded: " << c.text;
        } catch (const foundation::DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.text;
            EXPECT_EQ(error.codingPath(), c.path) << c.text;
            if (*c.message) {
                EXPECT_EQ(error.debugDescription(), c.message) << c.text;
            }
        }
    }
}

TEST(WidgetContentTests, sizesAndStylesByRawValue) {
    EXPECT_EQ(foundation::json::decode<WidgetSize>(foundation::JSON("large")), WidgetSize::large);
    // Raw values are matched with their case: "small" is a size, "Small" is not.
    EXPECT_THROW(foundation::json::decode<WidgetSize>(foundation::JSON("Small")), foundation::DecodingError);
    EXPECT_EQ(foundation::json::encode(WidgetSize::medium), foundation::JSON("medium"));
    EXPECT_EQ(WidgetType::clock(ClockType::seven).styleRawValue(), "seven");
    EXPECT_EQ(WidgetType::motivation(MotivationType::one).styleRawValue(), "one");
    // Ordinals count from zero, so the five device styles are 0 to 4 and 5 gives no value, as does
    // a negative one. Ordinal 3 of the aesthetic kind is therefore style four.
    EXPECT_FALSE(WidgetType::make(WidgetKind::device, 5));
    EXPECT_FALSE(WidgetType::make(WidgetKind::motivation, -1));
    EXPECT_EQ(WidgetType::make(WidgetKind::aesthetic, 3)->as<AestheticWidgetModel>()->type, AestheticType::four);
}

TEST(WidgetContentTests, titlesFallBackToEnglishWithoutATable) {
    struct Case {
        WidgetType type;
        const char* title;
    };
    // The spaces at the end of some titles belong to the expected text, and two of the quote
    // styles have an empty title.
    const Case cases[] = {
        {WidgetType::quote(QuoteType::three), "Halvren Set"},
        {WidgetType::quote(QuoteType::four), ""},
        {WidgetType::quote(QuoteType::six), ""},
        {WidgetType::device(DeviceWidgetType::four), "Battery Yellow "},
        {WidgetType::device(DeviceWidgetType::five), "Storage Black&White"},
        {WidgetType::clock(ClockType::three), "Violet Calendar "},
        {WidgetType::holiday(HolidayType::five), "Classic Style "},
        {WidgetType::motivation(MotivationType::three), "Your Choice"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.type.title(), c.title) << jsonKey(c.type.kind()) << c.type.styleRawValue();
}

TEST(WidgetContentTests, titlesComeFromTheRunningBundlesTable) {
    nimbora::testing::TemporaryEnvironment device;
    nimbora::testing::TemporaryDirectory resources;
    std::filesystem::create_directories(resources / "en.lproj");
    // The unnamed stream is closed at the end of this statement, so the table is complete on disk
    // before a title is looked up.
    std::ofstream(resources / "en.lproj" / "Localizable.strings")
        << "\"calendar.widget.three.title\" = \"Violet\";\n\"widget.basic.storage.title\" = \"Disk\";\n";
    // A copy: the new resources folder counts from the setEnvironment call on, not from the
    // assignment.
    auto env = foundation::environment();
    env.resourcesDirectory = resources.path();
    foundation::setEnvironment(env);

    EXPECT_EQ(WidgetType::clock(ClockType::three).title(), "Violet");
    EXPECT_EQ(WidgetType::device(DeviceWidgetType::two).title(), "Disk");
    // The table has no row for this title, so a table that is present but incomplete still gives
    // the English fallback for what it lacks.
    EXPECT_EQ(WidgetType::device(DeviceWidgetType::one).title(), "Battery");
}

}  // namespace
}  // namespace vevizor
