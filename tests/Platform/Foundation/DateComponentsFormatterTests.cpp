/*
 * Turns numbers of seconds into clock-like text and compares the results with tables of expected
 * strings. The allowed units decide how the time is split, and the zero behaviour decides whether
 * leading zero units are shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Foundation/DateComponentsFormatter.hpp"

namespace {

using foundation::DateComponentsFormatter;
using Zero = DateComponentsFormatter::ZeroFormattingBehavior;

TEST(DateComponentsFormatterTests, PositionalMinutesAndSeconds) {
    DateComponentsFormatter padded;
    padded.allowedUnits = DateComponentsFormatter::minute | DateComponentsFormatter::second;
    padded.zeroFormattingBehavior = Zero::pad;
    struct Case {
        double seconds;
        std::optional<std::string> text;
    };
    // With hours not allowed the minutes take the excess: 3725 s is 62 minutes and 5 seconds. A
    // value that rounds to zero loses its minus sign, as -0.2 does, and one that is not finite or
    // is far too large gives no text.
    const Case cases[] = {
        {65, "01:05"},
        {3725, "62:05"},
        {0, "00:00"},
        {59.4, "00:59"},
        {59.5, "01:00"},  // rounded to the nearest second, halves up
        {-65, "-01:05"},
        {-0.2, "00:00"},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(padded.string(c.seconds), c.text) << c.seconds;
}

TEST(DateComponentsFormatterTests, DefaultBehaviourDropsLeadingZeroUnits) {
    DateComponentsFormatter formatter;
    struct Case {
        uint32_t units;
        Zero zero;
        double seconds;
        const char* text;
    };
    const uint32_t all =
        DateComponentsFormatter::hour | DateComponentsFormatter::minute | DateComponentsFormatter::second;
    // Dropping stops at the minutes, so 5 s is still 0:05. Seconds that are not an allowed unit
    // are cut off: 3725 s gives 1:02.
    const Case cases[] = {
        {all, Zero::default_, 65, "1:05"},
        {all, Zero::default_, 5, "0:05"},
        {all, Zero::default_, 3725, "1:02:05"},
        {all, Zero::pad, 65, "00:01:05"},
        {DateComponentsFormatter::hour | DateComponentsFormatter::minute, Zero::default_, 3725, "1:02"},
    };
    for (const auto& c : cases) {
        // The cases share one formatter, so both settings are assigned again before each call.
        formatter.allowedUnits = c.units;
        formatter.zeroFormattingBehavior = c.zero;
        EXPECT_EQ(formatter.string(c.seconds), c.text) << c.seconds;
    }
}

}  // namespace
