/*
 * Checks the data behind the holiday and weekend widgets without laying out a view. A style type
 * gives a list through holidays(), holidayFor() picks from that list the holiday that comes next,
 * and holidayDaysLeft() counts the days to it. The style builders then combine such a count with
 * texts, fonts and sizes. Dates and calendars are passed in explicitly, so the tests need no
 * device clock.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/JSONCoding.hpp"
#include "tests/Widgets/Kinds/KindTestSupport.hpp"
#include "Widgets/Holiday/HolidayData.hpp"
#include "Widgets/Holiday/WeekendStyles.hpp"

namespace vevizor {
namespace {

using kindtests::kindCalendar;
using kindtests::wallTime;

// Gives a failed comparison two readable names instead of raw enum values; the "?" is reached only
// by a value outside the three cases.
const char* holidayName(Holiday holiday) {
    switch (holiday) {
    case Holiday::christmas: return "christmas";
    case Holiday::newYear: return "newYear";
    case Holiday::valentine: return "valentine";
    }
    return "?";
}

// Each holiday comes round every year, so a countdown is never negative: around each holiday and
// over the year's end, the holiday shown and its days left.
TEST(HolidayDataTests, eachHolidayCountsDownToItsNextDay) {
    // Code that read the day in UTC would fail in this zone: 23:00 on 24 December is 04:00 on the
    // 25th in UTC, yet one day must be left.
    const std::string zone = "America/New_York";
    auto calendar = kindCalendar("en_US", zone);
    const std::vector<Holiday> all = {Holiday::christmas, Holiday::newYear, Holiday::valentine};
    struct Case {
        int64_t year, month, day, hour;
        Holiday shown;
        int64_t daysLeft;
    };
    // Days are counted by date, not by elapsed hours: at 23:00 on 24 December Christmas is one
    // hour away and counts 1. It then counts 0 until midnight and gives way to New Year. From 2
    // January to 14 February there are 29 + 14 = 43 days, and from 15 February to 25 December, by
    // day of the year, 359 - 46 = 313.
    const Case cases[] = {
        {2026, 12, 24, 23, Holiday::christmas, 1},
        {2026, 12, 25, 0, Holiday::christmas, 0},
        {2026, 12, 25, 23, Holiday::christmas, 0},
        {2026, 12, 26, 0, Holiday::newYear, 6},
        {2026, 12, 31, 23, Holiday::newYear, 1},
        {2027, 1, 1, 0, Holiday::newYear, 0},
        {2027, 1, 2, 9, Holiday::valentine, 43},
        {2027, 2, 13, 12, Holiday::valentine, 1},
        {2027, 2, 14, 12, Holiday::valentine, 0},
        {2027, 2, 15, 0, Holiday::christmas, 313},
        {2026, 3, 3, 12, Holiday::christmas, 297},
    };
    for (const auto& c : cases) {
        auto date = wallTime(zone, c.year, c.month, c.day, c.hour);
        SCOPED_TRACE(date.description());
        auto shown = holidayFor(date, all, calendar);
        EXPECT_EQ(holidayName(shown), std::string(holidayName(c.shown)));
        EXPECT_EQ(holidayDaysLeft(shown, date, calendar), c.daysLeft);
        // The holidays not shown are checked too: one whose day has passed this year must roll to
        // the next year instead of going below zero.
        EXPECT_GE(holidayDaysLeft(Holiday::christmas, date, calendar), 0);
        EXPECT_GE(holidayDaysLeft(Holiday::newYear, date, calendar), 0);
        EXPECT_GE(holidayDaysLeft(Holiday::valentine, date, calendar), 0);
    }
    // The day after Christmas counts to the next one.
    EXPECT_EQ(holidayDaysLeft(Holiday::christmas, wallTime(zone, 2026, 12, 26), calendar), 364);
    EXPECT_EQ(holidayDate(Holiday::christmas, wallTime(zone, 2026, 12, 26), calendar), wallTime(zone, 2027, 12, 25));
}

TEST(HolidayDataTests, aStyleShowsTheNextHolidayItsListHolds) {
    auto calendar = kindCalendar("en_US", "UTC");
    struct Case {
        HolidayType type;
        int64_t month, day;
        Holiday shown;
    };
    // A holiday still counts as next on its own day: list four gives Christmas on 25 December,
    // while lists two and five, which lack it, go on to New Year.
    const Case cases[] = {
        {HolidayType::two, 3, 3, Holiday::newYear},  // Christmas comes first but is not in the list
        {HolidayType::five, 12, 25, Holiday::newYear},
        {HolidayType::three, 3, 3, Holiday::valentine},
        {HolidayType::three, 12, 25, Holiday::valentine},
        {HolidayType::one, 3, 3, Holiday::christmas},
        {HolidayType::four, 1, 1, Holiday::newYear},
        {HolidayType::four, 12, 25, Holiday::christmas},
    };
    for (const auto& c : cases) {
        auto date = wallTime("UTC", 2026, c.month, c.day, 10);
        EXPECT_EQ(holidayName(holidayFor(date, holidays(c.type), calendar)), std::string(holidayName(c.shown)))
            << date.description();
    }
    EXPECT_EQ(holidays(HolidayType::three).size(), 1u);
    EXPECT_EQ(holidays(HolidayType::one).size(), 3u);
    EXPECT_EQ(holidays(HolidayType::four).size(), 3u);
}

TEST(HolidayDataTests, theUsersZoneAndCalendarDecideTheDay) {
    // 23:30 on the 24th in New York is already the 25th in UTC.
    auto lateEvening = wallTime("America/New_York", 2026, 12, 24, 23, 30);
    EXPECT_EQ(holidayDaysLeft(Holiday::christmas, lateEvening, kindCalendar("en_US", "America/New_York")), 1);
    EXPECT_EQ(holidayDaysLeft(Holiday::christmas, lateEvening, kindCalendar("en_US", "UTC")), 0);
    // Holidays keep their Gregorian days for a reader of the Buddhist calendar.
    foundation::Calendar buddhist(foundation::Calendar::Identifier::buddhist);
    // Buddhist year numbers run 543 ahead of the Gregorian ones, so a holiday's date can't be
    // built from this calendar's year as if it were Gregorian.
    buddhist.setTimeZone(foundation::TimeZone::utc());
    EXPECT_EQ(holidayDaysLeft(Holiday::christmas, wallTime("UTC", 2026, 12, 24, 12), buddhist), 1);
    EXPECT_EQ(holidayDaysLeft(Holiday::valentine, wallTime("UTC", 2027, 2, 14, 12), buddhist), 0);
}

TEST(HolidayDataTests, theStylesCarryTheCountTheTextAndTheDate) {
    auto calendar = kindCalendar("en_US", "UTC");
    auto eve = wallTime("UTC", 2026, 12, 24, 10);
    auto day = wallTime("UTC", 2026, 12, 25, 10);

    // The type chooses the look, while the holiday is an argument of its own and need not be in
    // the type's list: type three, whose list holds only Valentine's Day, is asked for Christmas
    // below.
    auto small = smallHolidayStyle(eve, HolidayType::one, Holiday::christmas, calendar);
    EXPECT_EQ(small.dayCount, 1);
    EXPECT_EQ(small.text, "Christmas ");
    EXPECT_EQ(small.image, "");
    // Weekday and date describe the day passed in, not the holiday: 24 December 2026 is a
    // Thursday, Christmas itself a Friday.
    EXPECT_EQ(small.weekday, "Thursday");
    EXPECT_EQ(small.dayMonth, "DECEMBER 24");
    EXPECT_EQ(small.fontName, "Pacifico-Regular");
    EXPECT_EQ(small.fontSize, 24);
    EXPECT_EQ(small.blurColorName, "black50");
    EXPECT_EQ(small.blurWidth, 48);
    EXPECT_EQ(small.blurCornerRadius, 12);
    EXPECT_EQ(small.alignment, declarative::Alignment::center());

    // The medium countdown stands at the leading edge; the day's greeting is centred.
    auto mediumEve = mediumHolidayStyle(eve, HolidayType::three, Holiday::christmas, calendar);
    EXPECT_EQ(mediumEve.alignment, declarative::Alignment::leading());
    EXPECT_EQ(mediumEve.titleAlignment, declarative::HorizontalAlignment::leading);
    EXPECT_EQ(mediumEve.fontName, "Norican-Regular");
    EXPECT_EQ(mediumEve.fontSize, 30);
    EXPECT_EQ(mediumEve.blurColorName, "white50");
    // At a count of 0 the text changes from the holiday's name to its greeting, and both
    // alignments move to the centre with it.
    auto mediumDay = mediumHolidayStyle(day, HolidayType::three, Holiday::christmas, calendar);
    EXPECT_EQ(mediumDay.dayCount, 0);
    EXPECT_EQ(mediumDay.text, "Merry Christmas! ");
    EXPECT_EQ(mediumDay.alignment, declarative::Alignment::center());
    EXPECT_EQ(mediumDay.titleAlignment, declarative::HorizontalAlignment::center);

    auto large = largeHolidayStyle(wallTime("UTC", 2027, 1, 1, 8), HolidayType::five, Holiday::newYear, calendar);
    EXPECT_EQ(large.text, "Happy New Year! ");
    EXPECT_EQ(large.fontName, "Volkhov-Bold");
    EXPECT_EQ(large.fontSize, 40);
    EXPECT_EQ(large.blurWidth, 89);
    EXPECT_EQ(large.blurCornerRadius, 24);
    EXPECT_EQ(large.weekday, "Friday");
    EXPECT_EQ(large.dayMonth, "JANUARY 1");

    auto german = smallHolidayStyle(wallTime("UTC", 2026, 3, 3, 10), HolidayType::two, Holiday::newYear,
                                    kindCalendar("de_DE", "UTC"));
    EXPECT_EQ(german.weekday, "Dienstag");
    EXPECT_EQ(german.dayMonth, "MÄRZ 3");
    // 3 March is day 62 of 2026, so 365 - 62 = 303 days lead to 31 December and one more to New
    // Year.
    EXPECT_EQ(german.dayCount, 304);
}

TEST(HolidayDataTests, theWeekendCountsTheDaysToItsFirstDay) {
    auto usa = kindCalendar("en_US", "UTC");
    struct Case {
        int64_t day;  // of March 2026, which starts on a Sunday
        int64_t count;
    };
    // Monday the 2nd is five days before Saturday the 7th, and both weekend days give 0. The time
    // is 23:59, so on a working day a count of full 24-hour spans would come out one short.
    const Case cases[] = {{1, 0}, {2, 5}, {4, 3}, {6, 1}, {7, 0}, {8, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(daysUntilWeekend(wallTime("UTC", 2026, 3, c.day, 23, 59), usa), c.count) << c.day;
    // A weekend of Friday and Saturday, and one of Sunday alone, whose weekday number is below
    // every working day's: the count is the days between, never zero or negative.
    auto saudi = kindCalendar("ar_SA", "UTC");
    EXPECT_EQ(daysUntilWeekend(wallTime("UTC", 2026, 3, 1, 12), saudi), 5);
    EXPECT_EQ(daysUntilWeekend(wallTime("UTC", 2026, 3, 7, 12), saudi), 0);
    auto india = kindCalendar("en_IN", "UTC");
    // Saturday is a working day in this calendar: Wednesday the 4th is four days before Sunday the
    // 8th, and Saturday the 7th is one.
    EXPECT_EQ(daysUntilWeekend(wallTime("UTC", 2026, 3, 4, 12), india), 4);
    EXPECT_EQ(daysUntilWeekend(wallTime("UTC", 2026, 3, 7, 12), india), 1);
}

TEST(HolidayDataTests, theWeekendTablesGiveEachStyleItsLook) {
    EXPECT_EQ(weekendTitle(), "Weekend  ");
    struct Case {
        WeekendType type;
        const char* font;
        const char* blur;
        float compactSize, compactBlurWidth;
    };
    // The columns hold what varies by style; the medium sizes and the alignments are shared by the
    // five styles and are checked as constants below. Style one alone has the smaller compact
    // look, 24 and 48 against 28 and 54.
    const Case cases[] = {
        {WeekendType::one, "Pacifico-Regular", "darkBrown50", 24, 48},
        {WeekendType::two, "Pacifico-Regular", "black20", 28, 54},
        {WeekendType::three, "Pacifico-Regular", "white10", 28, 54},
        {WeekendType::four, "Pacifico-Regular", "white10", 28, 54},
        {WeekendType::five, "Poppins-Bold", "white20", 28, 54},
    };
    for (const auto& c : cases) {
        auto medium = mediumWeekendStyle(c.type);
        auto compact = compactWeekendStyle(c.type);
        for (const auto& style : {medium, compact}) {
            EXPECT_EQ(style.image, "");
            EXPECT_EQ(style.text, "Weekend  ");
            EXPECT_EQ(style.fontName, c.font);
            EXPECT_EQ(style.blurColorName, c.blur);
        }
        EXPECT_EQ(medium.fontSize, 38);
        EXPECT_EQ(medium.blurWidth, 89);
        EXPECT_EQ(medium.blurCornerRadius, 24);
        EXPECT_EQ(medium.alignment, declarative::Alignment::leading());
        EXPECT_EQ(compact.fontSize, c.compactSize);
        EXPECT_EQ(compact.blurWidth, c.compactBlurWidth);
        EXPECT_EQ(compact.blurCornerRadius, 12);
        EXPECT_EQ(compact.alignment, declarative::Alignment::center());
    }
}

TEST(HolidayDataTests, theModelsCodeSizeAndStyle) {
    // Both keys are required and styles are matched by name, so an unknown "six" and a missing
    // size each throw instead of falling back to a default.
    auto holiday = foundation::json::decode<HolidayModel>(foundation::JSON::parse(R"({"size":"medium","type":"three"})"));
    EXPECT_EQ(holiday.size, WidgetSize::medium);
    EXPECT_EQ(holiday.type, HolidayType::three);
    EXPECT_EQ(foundation::json::encode(WeekendModel{WidgetSize::large, WeekendType::five}),
              foundation::JSON::parse(R"({"size":"large","type":"five"})"));
    EXPECT_THROW(foundation::json::decode<WeekendModel>(foundation::JSON::parse(R"({"size":"large","type":"six"})")),
                 foundation::DecodingError);
    EXPECT_THROW(foundation::json::decode<HolidayModel>(foundation::JSON::parse(R"({"type":"one"})")),
                 foundation::DecodingError);
}

}  // namespace
}  // namespace vevizor
