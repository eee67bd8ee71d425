/*
 * Fixes the exact strings of the clock's hour, minute, weekday and date texts, and the limits of
 * daytime. Each text is made from an instant and a context of locale and time zone: the locale
 * decides hour cycle, padding and spelling, the zone decides which hour and day the instant falls
 * on. timeContext keeps the zone at UTC for the tests that vary the locale, while the zone test
 * builds its own contexts. Daytime is judged with a calendar instead, because it counts from the
 * start of the day in that calendar's zone.
 */
#include <gtest/gtest.h>

#include "tests/Widgets/Kinds/KindTestSupport.hpp"
#include "Widgets/Clock/TimeTexts.hpp"

namespace vevizor {
namespace {

using kindtests::kindCalendar;
using kindtests::wallTime;

TimeTextContext timeContext(const std::string& locale) {
    return {foundation::Locale(locale), foundation::TimeZone::utc()};
}

// The narrow no-break space that stands before AM and PM in the short US time. shortTimeText keeps
// it, whereas the full time has a line break in its place.
const std::string timeTextNarrowSpace = "\u202F";

TEST(TimeTextsTests, theHourTextsFollowTheLocalesHourCycle) {
    struct Case {
        const char* locale;
        int hour, minute;
        const char* clockHour;  // the clock face
        const char* flipHour;
        const char* plainHour;
        std::string fullTime;
        std::string shortTime;  // the quote widget's
    };
    // At 21:07 in en_US the clock face and the flip view show a bare 9, while the plain and full
    // times pad it to 09. In en_GB the morning hour is padded in all of them.
    const Case cases[] = {
        {"en_US", 21, 7, "9:", "9", "09:", "09:07\npm", "9:07" + timeTextNarrowSpace + "PM"},
        {"en_US", 9, 5, "9:", "9", "09:", "09:05\nam", "9:05" + timeTextNarrowSpace + "AM"},
        {"en_US", 14, 5, "2:", "2", "02:", "02:05\npm", "2:05" + timeTextNarrowSpace + "PM"},
        {"en_GB", 21, 7, "21:", "21", "21:", "21:07", "21:07"},
        {"en_GB", 9, 5, "09:", "09", "09:", "09:05", "09:05"},
        {"en_GB", 14, 5, "14:", "14", "14:", "14:05", "14:05"},
        // An hour sign after the number: only the digits stay.
        {"ja_JP", 21, 7, "21:", "21", "21:", "21:07", "21:07"},
    };
    for (const auto& c : cases) {
        auto date = wallTime("UTC", 2026, 3, 4, c.hour, c.minute);
        auto context = timeContext(c.locale);
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(clockHourText(date, context), c.clockHour);
        EXPECT_EQ(flipHourText(date, context), c.flipHour);
        EXPECT_EQ(plainHourText(date, context), c.plainHour);
        EXPECT_EQ(fullTimeText(date, context), c.fullTime);
        EXPECT_EQ(shortTimeText(date, context), c.shortTime);
        // Minutes take two digits in each locale, so 7 becomes 07.
        EXPECT_EQ(minuteText(date, context), c.minute < 10 ? "0" + std::to_string(c.minute) : std::to_string(c.minute));
    }
}

TEST(TimeTextsTests, aDayPeriodWrittenWithoutASpaceKeepsTheFullTimeOnOneLine) {
    // Taiwanese Mandarin writes the period before the hour with nothing between.
    EXPECT_EQ(fullTimeText(wallTime("UTC", 2026, 3, 4, 21, 7), timeContext("zh_TW")), "pm09:07");
    // Only the blank and the narrow no-break space that replaces it break; other spaces keep the line.
    const std::pair<std::string, std::string> cases[] = {
        {"09:07 pm", "09:07\npm"},
        {"09:07\u202Fpm", "09:07\npm"},
        {"21 h 07", "21\nh\n07"},
        {"09:07\u00A0pm", "09:07\u00A0pm"},
        {"09:07\u2009pm", "09:07\u2009pm"},
        {"09:07\u3000pm", "09:07\u3000pm"},
        {"\u202F", "\n"},
        {"", ""},
    };
    // Each blank breaks, so 21 h 07 takes three lines. Nothing is trimmed: a lone narrow space
    // turns into a lone line break, and an empty text stays empty.
    for (const auto& [formatted, shown] : cases) EXPECT_EQ(breakingAtBlanks(formatted), shown) << formatted;
}

TEST(TimeTextsTests, theTimesAreThoseOfTheZoneGiven) {
    // 21:07 UTC on Wednesday 1 July is 23:07 in Berlin, two hours ahead in summer, and 06:07 on
    // Thursday in Tokyo, nine hours ahead. The weekday therefore has to be taken in the given zone
    // as well.
    auto date = wallTime("UTC", 2026, 7, 1, 21, 7);
    // The lookup returns an optional that is dereferenced here, so the zone has to exist in the
    // time zone data.
    TimeTextContext berlin{foundation::Locale("de_DE"), *foundation::TimeZone::named("Europe/Berlin")};
    EXPECT_EQ(clockHourText(date, berlin), "23:");
    EXPECT_EQ(weekdayLineText(date, berlin), "Mittwoch");
    TimeTextContext tokyo{foundation::Locale("en_GB"), *foundation::TimeZone::named("Asia/Tokyo")};
    EXPECT_EQ(clockHourText(date, tokyo), "06:");
    EXPECT_EQ(weekdayLineText(date, tokyo), "Thursday");
}

TEST(TimeTextsTests, theWeekdayIsCapitalisedAndTheDateWrittenInCapitals) {
    auto newYear = wallTime("UTC", 2026, 1, 1, 12);
    EXPECT_EQ(weekdayLineText(newYear, timeContext("en_US")), "Thursday");
    EXPECT_EQ(dateLineText(newYear, timeContext("en_US")), "JANUARY 1, 2026");
    // French writes both names in lower case.
    EXPECT_EQ(weekdayLineText(newYear, timeContext("fr_FR")), "Jeudi");
    EXPECT_EQ(dateLineText(newYear, timeContext("fr_FR")), "1 JANVIER 2026");
}

TEST(TimeTextsTests, daytimeRunsFromSixToTwentyOneHoursAfterTheDayStarts) {
    auto utc = kindCalendar("en_US", "UTC");
    // Both limits belong to the day: 6 hours and 21 hours exactly are daytime, and one second
    // outside either is not.
    EXPECT_FALSE(isDaytime(wallTime("UTC", 2026, 5, 5, 5, 59, 59), utc));
    EXPECT_TRUE(isDaytime(wallTime("UTC", 2026, 5, 5, 6, 0, 0), utc));
    EXPECT_TRUE(isDaytime(wallTime("UTC", 2026, 5, 5, 21, 0, 0), utc));
    EXPECT_FALSE(isDaytime(wallTime("UTC", 2026, 5, 5, 21, 0, 1), utc));

    // Hours are counted in real time: on a day the clocks go forward the sun comes at 07:00 and
    // leaves after 22:00; on a day they go back, at 05:00 and after 20:00.
    const std::string zone = "America/New_York";
    auto york = kindCalendar("en_US", zone);
    // On 8 March the clock jumps from 02:00 to 03:00, so 07:00 is the sixth hour since midnight
    // and 22:00 the twenty-first. Comparing the hour shown on the clock would fail here.
    EXPECT_FALSE(isDaytime(wallTime(zone, 2026, 3, 8, 6, 59, 59), york));
    EXPECT_TRUE(isDaytime(wallTime(zone, 2026, 3, 8, 7, 0, 0), york));
    EXPECT_TRUE(isDaytime(wallTime(zone, 2026, 3, 8, 22, 0, 0), york));
    EXPECT_FALSE(isDaytime(wallTime(zone, 2026, 3, 8, 22, 0, 1), york));
    // On 1 November the hour from 01:00 is lived twice, so six hours have passed at 05:00 and
    // twenty-one at 20:00.
    EXPECT_FALSE(isDaytime(wallTime(zone, 2026, 11, 1, 4, 59, 59), york));
    EXPECT_TRUE(isDaytime(wallTime(zone, 2026, 11, 1, 5, 0, 0), york));
    EXPECT_TRUE(isDaytime(wallTime(zone, 2026, 11, 1, 20, 0, 0), york));
    EXPECT_FALSE(isDaytime(wallTime(zone, 2026, 11, 1, 20, 0, 1), york));
}

}  // namespace
}  // namespace vevizor
