/*
 * Checks the text a formatter gives for percent, decimal and plain styles in several locales,
 * while digit limits, grouping and rounding modes change. Every test gets its formatter from one
 * helper, which sets the locale and then the style; setters called afterwards override what the
 * style put in place. Locale-specific spaces, digits and marks are part of the expected strings.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NumberFormatter.hpp"

namespace {

using foundation::Locale;
using foundation::NumberFormatter;
using NumberStyle = NumberFormatter::Style;

std::unique_ptr<NumberFormatter> make(const char* locale, NumberStyle style) {
    auto formatter = std::make_unique<NumberFormatter>();
    formatter->setLocale(Locale(locale));
    formatter->setNumberStyle(style);
    return formatter;
}

TEST(NumberFormatterTests, PercentRoundsHalfToEven) {
    auto percent = make("en_US", NumberStyle::percent);
    struct Case {
        double value;
        const char* text;
    };
    // 0.125 scales to 12.5, a tie that goes to the even 12. 12.5 scales to 1250 and shows that
    // percent text groups thousands.
    const Case cases[] = {
        {0.457, "46%"}, {0.999, "100%"}, {0.004, "0%"},    {-1, "-100%"},
        {0.125, "12%"}, {0.135, "14%"},  {12.5, "1,250%"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent->string(c.value), c.text) << c.value;
    EXPECT_EQ(make("ru_RU", NumberStyle::percent)->string(0.457), "46\u00A0%");
    // Arabic brings its own digits and percent sign, followed by an invisible letter mark.
    EXPECT_EQ(make("ar", NumberStyle::percent)->string(0.457), "\u0664\u0666\u066A\u061C");
}

TEST(NumberFormatterTests, StylesResetDigitsAndGrouping) {
    auto posix = make("en_US_POSIX", NumberStyle::decimal);
    posix->setMaximumFractionDigits(0);
    EXPECT_EQ(posix->string(int64_t{3024}), "3024");
    EXPECT_EQ(posix->string(4032.5), "4032");

    auto decimal = make("en_US", NumberStyle::decimal);
    EXPECT_EQ(decimal->maximumFractionDigits(), 3);
    EXPECT_EQ(decimal->string(1234567.89125), "1,234,567.891");
    decimal->setUsesGroupingSeparator(false);
    decimal->setMinimumFractionDigits(4);
    // Raising the minimum to 4 lifts the maximum from 3, so the minimum never exceeds it.
    EXPECT_EQ(decimal->maximumFractionDigits(), 4);
    EXPECT_EQ(decimal->string(1234.5), "1234.5000");
    // Choosing a style again drops the four forced digits: 2.5 now ties to the even 2.
    decimal->setNumberStyle(NumberStyle::none);
    EXPECT_EQ(decimal->string(2.5), "2");
    EXPECT_EQ(decimal->string(1234567), "1234567");

    auto german = make("de_DE", NumberStyle::decimal);
    german->setMinimumFractionDigits(2);
    EXPECT_EQ(german->string(1234.5), "1.234,50");
}

TEST(NumberFormatterTests, RoundingModesApply) {
    auto formatter = make("en_US", NumberStyle::decimal);
    formatter->setMaximumFractionDigits(1);
    struct Case {
        NumberFormatter::RoundingMode mode;
        double value;
        const char* text;
    };
    // 0.25 is exact in binary, so it is a true tie and separates halfEven from halfUp. The
    // negative values separate down, towards zero, from floor, away from it.
    const Case cases[] = {
        {NumberFormatter::RoundingMode::halfEven, 0.25, "0.2"},
        {NumberFormatter::RoundingMode::halfUp, 0.25, "0.3"},
        {NumberFormatter::RoundingMode::down, -0.29, "-0.2"},
        {NumberFormatter::RoundingMode::floor, -0.21, "-0.3"},
        {NumberFormatter::RoundingMode::ceiling, 0.21, "0.3"},
    };
    for (const auto& c : cases) {
        formatter->setRoundingMode(c.mode);
        EXPECT_EQ(formatter->string(c.value), c.text) << c.value;
    }
}

}  // namespace
