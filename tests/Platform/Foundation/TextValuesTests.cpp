#include <gtest/gtest.h>

#include "Platform/Foundation/TextValues.hpp"

namespace {

TEST(TextValuesTests, IntValueReadsTheLeadingNumberAndSaturates) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"  42abc", 42},
        {"abc", 0},
        {"-17", -17},
        {"+8", 8},
        {"\n\t 7", 7},
        {"4.9", 4},
        {"- 3", 0},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"2147483647", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::intValue(c.text), c.value) << c.text;
}

TEST(TextValuesTests, BoolValueLooksAtTheFirstSignificantCharacter) {
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {
        {"yes", true}, {"YES", true},    {"true", true}, {"T", true},  {"1", true},
        {"007", true}, {"  y", true},    {"-1", true},   {"0", false}, {"000", false},
        {"no", false}, {"false", false}, {"", false},    {"2x", true},
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::boolValue(c.text), c.value) << c.text;
}

TEST(TextValuesTests, HexScanningStopsAtTheFirstNonDigit) {
    struct Case {
        const char* text;
        std::optional<uint64_t> value;
    };
    const Case cases[] = {
        {"ff", 255},
        {"0x1A", 26},
        {"0X1a", 26},
        {"  12ZZZZZZ", 0x12},
        {"FF0000FF", 0xFF0000FF},
        {"0xZZ", 0},
        {"ZZ", std::nullopt},
        {"#12", std::nullopt},
        {"", std::nullopt},
        {"FFFFFFFFFFFFFFFFF", UINT64_MAX},
        {"FFFFFFFFFFFFFFFF", UINT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::scanHexUInt64(c.text), c.value) << c.text;
}

}  // namespace
