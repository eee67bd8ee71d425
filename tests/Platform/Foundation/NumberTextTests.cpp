/*
 * Pins down the text of doubles and floats: the shortest digits that read back as the same value,
 * exponent form for very small or large magnitudes, and fixed and percent forms that round the
 * stored binary value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Foundation/NumberText.hpp"

namespace {

TEST(NumberTextTests, DoubleDescriptionIsShortestRoundTrip) {
    struct Case {
        double value;
        const char* text;
    };
    // The pairs around each switch to exponent form matter most: 0.0001 stays plain and 0.00001
    // does not, and 2^53 stays plain while 1e16 does not.
    const Case cases[] = {
        {12.0, "12.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {123456789.0, "123456789.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::doubleDescription(c.value), c.text) << c.text;
    EXPECT_EQ(foundation::floatDescription(0.1f), "0.1");
    EXPECT_EQ(foundation::floatDescription(16777216.0f), "16777216.0");
    // Floats switch earlier than doubles: 2^24 is still plain, 2^25 is not.
    EXPECT_EQ(foundation::floatDescription(33554432.0f), "3.3554432e+07");
}

TEST(NumberTextTests, FixedAndPercentTexts) {
    EXPECT_EQ(foundation::fixedDescription(2.345, 2), "2.35");  // 2.345 is stored as 2.34500000000000019984
    EXPECT_EQ(foundation::fixedDescription(2.5, 0), "2");
    // The sign survives rounding to zero.
    EXPECT_EQ(foundation::fixedDescription(-0.004, 2), "-0.00");
    // The argument is already a percentage, not a fraction.
    EXPECT_EQ(foundation::percentDescription(45.7), "46%");
    EXPECT_EQ(foundation::percentDescription(99.5), "100%");
}

}  // namespace
