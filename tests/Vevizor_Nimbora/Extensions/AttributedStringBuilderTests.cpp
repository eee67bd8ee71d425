#include <gtest/gtest.h>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Vevizor_Nimbora/Extensions/AttributedStringBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/DateHelper.hpp"

namespace vevizor {
namespace {

using A = AttributedStringBuilder::Attribute;

TEST(AttributedStringBuilderTests, GivenAttributesOverrideDefaultsAndParagraphIsAlwaysSet) {
    const ui::Color a = ui::Color::red(), b = ui::Color::blue();
    AttributedStringBuilder builder({A::font(ui::Font::systemFont(14)), A::textColor(a)});
    builder.append("one", {A::textColor(b)}).append("two").append("three", {A::textColor(std::nullopt)});

    auto one = builder.masterAttributedString.attributes(0);
    EXPECT_EQ(one.foregroundColor, b);
    EXPECT_EQ(one.font, ui::Font::systemFont(14));
    EXPECT_EQ(one.paragraphStyle, ui::ParagraphStyle{});
    EXPECT_EQ(builder.masterAttributedString.attributes(3).foregroundColor, a);
    auto three = builder.masterAttributedString.attributes(6);
    EXPECT_EQ(three.foregroundColor, std::nullopt);
    EXPECT_EQ(three.font, ui::Font::systemFont(14));
    EXPECT_EQ(builder.masterAttributedString.string(), "onetwothree");

    AttributedStringBuilder plain;
    EXPECT_EQ(plain.attributesDictionary({}).paragraphStyle, ui::ParagraphStyle{});
}

TEST(AttributedStringBuilderTests, ParagraphSettingsMergeInListOrder) {
    AttributedStringBuilder builder;
    auto both = builder.attributesDictionary({A::lineSpacing(4), A::alignment(ui::TextAlignment::center)});
    EXPECT_EQ(both.paragraphStyle->lineSpacing, 4);
    EXPECT_EQ(both.paragraphStyle->alignment, ui::TextAlignment::center);

    ui::ParagraphStyle given;
    given.lineSpacing = 10;
    EXPECT_EQ(builder.attributesDictionary({A::lineSpacing(4), A::paragraphStyle(given)}).paragraphStyle->lineSpacing, 10);
    EXPECT_EQ(builder.attributesDictionary({A::paragraphStyle(given), A::lineSpacing(4)}).paragraphStyle->lineSpacing, 4);
    EXPECT_TRUE(A::alignment(ui::TextAlignment::left).keyValue().empty());
}

TEST(AttributedStringBuilderTests, StylingASubstringTouchesItsFirstOccurrenceOnly) {
    AttributedStringBuilder builder({A::font(ui::Font::systemFont(14))});
    builder.append("a word and a word");
    builder.addAttributes({A::font(ui::Font::boldSystemFont(14)), A::underline(true)}, "word");
    builder.addAttributes({A::font(ui::Font::boldSystemFont(30))}, "missing");
    const auto& text = builder.masterAttributedString;
    EXPECT_EQ(text.attributes(2).font, ui::Font::boldSystemFont(14));
    EXPECT_EQ(text.attributes(2).underlineStyle, 1);
    EXPECT_EQ(text.attributes(13).font, ui::Font::systemFont(14));
    EXPECT_EQ(text.attributes(13).underlineStyle, std::nullopt);
    EXPECT_EQ(text.attributes(0).font, ui::Font::systemFont(14));
}

TEST(DateHelperTests, WritesTheCalendarYear) {
    auto previous = foundation::environment();
    auto environment = previous;
    environment.timeZoneIdentifier = "UTC";
    foundation::setEnvironment(environment);
    auto date = [](int year, int month, int day) {
        foundation::Calendar calendar(foundation::Calendar::Identifier::gregorian);
        foundation::DateComponents components;
        components.year = year, components.month = month, components.day = day;
        return *calendar.date(components);
    };
    EXPECT_EQ(DateHelper::string(date(2024, 3, 5)), "05 March 2024");
    // The week-based year would say 2025 here.
    EXPECT_EQ(DateHelper::string(date(2024, 12, 31)), "31 December 2024");
    foundation::setEnvironment(previous);

    EXPECT_FALSE(isNotEmpty(std::map<int, int>{}));
    EXPECT_TRUE(isNotEmpty(std::string("a")));
}

}  // namespace
}  // namespace vevizor
