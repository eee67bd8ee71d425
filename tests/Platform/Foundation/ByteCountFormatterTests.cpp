/*
 * Checks the text and the rounded figure that a byte count turns into, for given units, counting
 * styles and locales. A small helper builds a formatter in file style, and tables of cases compare
 * its output under a locale scope. In English each text is also parsed back, so that the figure
 * must agree with the number and unit shown.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "tests/Platform/Foundation/TextFixtures.hpp"

namespace {

using foundation::ByteCountFormatter;

// `units` is a bit mask of the use... flags; a count may be shown only in a unit whose bit is set.
ByteCountFormatter make(uint32_t units, bool adaptive = false) {
    ByteCountFormatter formatter;
    formatter.allowedUnits = units;
    formatter.countStyle = ByteCountFormatter::CountStyle::file;
    formatter.isAdaptive = adaptive;
    return formatter;
}

constexpr uint32_t kbMbGb = ByteCountFormatter::useKB | ByteCountFormatter::useMB | ByteCountFormatter::useGB;
constexpr uint32_t mbGb = ByteCountFormatter::useMB | ByteCountFormatter::useGB;

TEST(ByteCountFormatterTests, EnglishTextsInFileStyle) {
    nimbora::testing::LocaleScope scope("en_US", "UTC");
    struct Case {
        int64_t bytes;
        uint32_t units;
        bool adaptive;
        const char* text;
    };
    // Without the adaptive flag, three significant digits remain: 1.2345 GB gives 1.23, 24.6 MB
    // stays, and 5123.4 GB keeps its four whole digits. The unit is settled after rounding: 999.7
    // KB becomes 1000 KB, which is shown as 1 MB if MB is allowed and stays 1000 KB if not.
    const Case cases[] = {
        {0, kbMbGb, false, "Zero KB"},
        {0, mbGb, false, "Zero KB"},
        {1'500'000, kbMbGb, false, "1.5 MB"},
        {24'600'000, kbMbGb, false, "24.6 MB"},
        {512'000'000, mbGb, false, "512 MB"},
        {1'500'000'000, kbMbGb, false, "1.5 GB"},
        {1'234'567'890, kbMbGb, false, "1.23 GB"},
        {5'123'400'000'000, mbGb, false, "5123 GB"},  // never fewer whole digits, never grouped
        {999'700, kbMbGb, false, "1 MB"},             // rounds up into the next unit
        {999'700, ByteCountFormatter::useKB, false, "1000 KB"},
        {512, kbMbGb, false, "0.512 KB"},  // below the smallest unit
        {1, ByteCountFormatter::useBytes, false, "1 byte"},
        {2'048, ByteCountFormatter::useDefault, false, "2.05 KB"},
        {-1'500'000, kbMbGb, false, "-1.5 MB"},
        {1'234'567'890, kbMbGb, true, "1.23 GB"},
        {1'250'000, kbMbGb, true, "1.2 MB"},  // adaptive: one fraction digit in MB, half to even
        {1'555'000, ByteCountFormatter::useKB, true, "1555 KB"},
    };
    const std::map<std::string, int> unitOfName{{"byte", 0}, {"bytes", 0}, {"KB", 1}, {"MB", 2}, {"GB", 3}};
    for (const auto& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(make(c.units, c.adaptive).string(c.bytes), text) << c.bytes;
        // The figure is the number the text shows, in the unit it names.
        const auto figure = make(c.units, c.adaptive).figure(c.bytes);
        // The text for zero starts with a word, on which std::stod would throw.
        if (c.bytes == 0) {
            EXPECT_EQ(figure.value, 0);
            continue;
        }
        // std::stod stops at the space, so "1.5 MB" gives 1.5 and the rest names unit 2. The
        // figure is therefore the rounded one: 999'700 bytes give 1 in MB, not 0.9997.
        EXPECT_DOUBLE_EQ(figure.value, std::stod(text)) << text;
        EXPECT_EQ(figure.unit, unitOfName.at(text.substr(text.find(' ') + 1))) << text;
    }

    auto noWords = make(kbMbGb);
    noWords.allowsNonnumericFormatting = false;
    EXPECT_EQ(noWords.string(0), "0 KB");
}

TEST(ByteCountFormatterTests, MemoryStyleCountsIn1024s) {
    nimbora::testing::LocaleScope scope("en_US", "UTC");
    // 1'572'864 is 1.5 × 1024 × 1024. Counted in thousands it is 1.572864 MB, which one fraction
    // digit turns into 1.6.
    EXPECT_EQ(ByteCountFormatter::string(1'572'864, ByteCountFormatter::CountStyle::memory), "1.5 MB");
    EXPECT_EQ(ByteCountFormatter::string(1'572'864, ByteCountFormatter::CountStyle::file),
              "1.6 MB");  // adaptive
}

TEST(ByteCountFormatterTests, OtherLanguagesKeepAsciiDigitsWithoutGrouping) {
    struct Case {
        const char* locale;
        int64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {"ru_RU", 1'500'000, "1,5 МБ"},
        {"ru_RU", 5'123'400'000'000, "5123 ГБ"},
        {"ar", 24'600'000, "24.6 م.ب"},
        {"de_DE", 0, "0 kB"},
    };
    for (const auto& c : cases) {
        nimbora::testing::LocaleScope scope(c.locale, "UTC");
        // The conversion to std::string makes this compare characters; two const char* would
        // compare addresses.
        EXPECT_EQ(make(c.locale == std::string("ru_RU") ? mbGb : kbMbGb).string(c.bytes), c.text) << c.locale;
    }
}

}  // namespace
