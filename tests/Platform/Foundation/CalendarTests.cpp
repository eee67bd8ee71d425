/*
 * Checks calendar arithmetic where it is easiest to get wrong: clock changes, week rules, month
 * ends and days that lack a midnight. Expected moments are given in UTC while the calendars work
 * in a local zone, so a wrong offset shows up as a shifted hour. Most tests build a Gregorian
 * calendar from a locale, which supplies the week and weekend rules, and a zone, which decides
 * where days begin. The today and yesterday checks also need a settable clock, and the last test
 * takes its calendar from the device locale.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Calendar.hpp"
#include "tests/Platform/Foundation/TextFixtures.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;
using foundation::DateInterval;
using foundation::Locale;
using foundation::TimeZone;
using nimbora::testing::utc;
using Component = Calendar::Component;
using Policy = Calendar::MatchingPolicy;

Calendar gregorian(const char* locale, const char* zone) {
    Calendar calendar(Calendar::Identifier::gregorian);
    calendar.setLocale(Locale(locale));
    // The result of named() is dereferenced unchecked, so the zone name must be one it knows.
    calendar.setTimeZone(*TimeZone::named(zone));
    return calendar;
}

// Collects matches until `limit` of them are found or the search ends by itself. The limit must be
// at least 1: the size is compared after a match has been added, so 0 would never be met. If
// `exact` is given, it receives one flag per date, in the same order.
std::vector<Date> matchesAfter(const Calendar& calendar, Date start, const DateComponents& matching,
                               Policy policy, size_t limit, std::vector<bool>* exact = nullptr) {
    std::vector<Date> found;
    calendar.enumerateDates(start, matching, policy, Calendar::RepeatedTimePolicy::first,
                            [&](std::optional<Date> date, bool exactMatch, bool& stop) {
                                found.push_back(*date);
                                if (exact) exact->push_back(exactMatch);
                                stop = found.size() == limit;
                            });
    return found;
}

TEST(CalendarTests, ComponentsFollowTheZoneAndTheLocaleWeekRules) {
    // 01:30 UTC on 31 March 2024 is 03:30 in Berlin, just after the clocks went forward.
    const Date date = utc(2024, 3, 31, 1, 30, 15);
    auto us = gregorian("en_US", "Europe/Berlin");
    auto components =
        us.dateComponents({Component::year, Component::month, Component::day, Component::hour,
                           Component::minute, Component::second, Component::weekday, Component::weekOfYear},
                          date);
    DateComponents expected;
    expected.year = 2024;
    expected.month = 3;
    expected.day = 31;
    expected.hour = 3;
    expected.minute = 30;
    expected.second = 15;
    // Weekdays count from 1 for Sunday. The first US week of 2024 starts on Sunday 31 December
    // 2023, and 31 March comes exactly 13 weeks later, so it opens week 14.
    expected.weekday = 1;
    expected.weekOfYear = 14;
    // The whole struct is compared, so a field that was not asked for has to stay unset.
    EXPECT_EQ(components, expected);
    // Weeks from Monday with four days in the first week put the same Sunday in week 13.
    EXPECT_EQ(gregorian("de_DE", "Europe/Berlin").component(Component::weekOfYear, date), 13);
    EXPECT_EQ(us.firstWeekday(), 1);
    EXPECT_EQ(gregorian("de_DE", "UTC").firstWeekday(), 2);
}

TEST(CalendarTests, DateFromComponentsRebuildsATruncatedMinute) {
    auto calendar = gregorian("en_US", "Europe/Berlin");
    // 02:59:42 CEST, in the hour that Berlin lives twice on 27 October 2024.
    const Date date = utc(2024, 10, 27, 0, 59, 42).addingTimeInterval(0.25);
    auto parts = calendar.dateComponents(
        {Component::year, Component::month, Component::day, Component::hour, Component::minute}, date);
    // Seconds and fractions were not requested, so 02:59:42.25 comes back as 02:59:00. The parts
    // do not say which of the two 02:59s is meant; the earlier one, in summer time, is 00:59 UTC,
    // the later one would be 01:59.
    EXPECT_EQ(calendar.date(parts), utc(2024, 10, 27, 0, 59));

    DateComponents overflow;
    overflow.year = 2024;
    overflow.month = 1;
    overflow.day = 32;
    // Day 32 rolls over to 1 February, whose midnight in Berlin is 23:00 UTC on 31 January.
    EXPECT_EQ(calendar.date(overflow), utc(2024, 1, 31, 23));
}

TEST(CalendarTests, AddingKeepsTheWallClockAcrossDaylightSaving) {
    auto calendar = gregorian("en_US", "Europe/Berlin");
    // Noon to noon over the spring change is just 23 hours: 12:00 CET is 11:00 UTC, and 12:00 CEST
    // is 10:00 UTC.
    EXPECT_EQ(calendar.dateByAdding(Component::day, 1, utc(2024, 3, 30, 11)), utc(2024, 3, 31, 10));
    // Hours are elapsed time, unlike days: 01:30 CET plus one hour is 03:30 CEST, since 02:30 does
    // not exist that night.
    EXPECT_EQ(calendar.dateByAdding(Component::hour, 1, utc(2024, 3, 31, 0, 30)), utc(2024, 3, 31, 1, 30));
    // The end of January plus a month is the end of February.
    EXPECT_EQ(calendar.dateByAdding(Component::month, 1, utc(2024, 1, 31, 11)), utc(2024, 2, 29, 11));
}

TEST(CalendarTests, DayDifferencesCountCalendarDays) {
    auto calendar = gregorian("en_US", "Europe/Berlin");
    struct Case {
        Date from, to;
        int64_t days;
    };
    // A day is complete when the wall clock reaches the same time again. That is neither 24
    // elapsed hours, as the first case shows, nor a midnight passed, as the third shows.
    const Case cases[] = {
        {utc(2024, 3, 30, 11), utc(2024, 3, 31, 10), 1},  // a 23-hour day
        {utc(2024, 3, 31, 10), utc(2024, 3, 30, 11), -1},
        {utc(2024, 3, 30, 22, 30), utc(2024, 3, 30, 23, 10), 0},  // 23:30 to 00:10 the next day
        {utc(2024, 1, 1), utc(2025, 1, 1), 366},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendar.dateComponents({Component::day}, c.from, c.to).day, c.days)
            << c.from.description();

    // The largest unit is taken first and the smaller ones share the rest: two days lead from noon
    // on 30 March to noon on 1 April, 10:00 UTC, and 13:05 UTC is 3 hours and 5 minutes after
    // that.
    auto mixed = calendar.dateComponents({Component::day, Component::hour, Component::minute},
                                         utc(2024, 3, 30, 11), utc(2024, 4, 1, 13, 5));
    EXPECT_EQ(mixed.day, 2);
    EXPECT_EQ(mixed.hour, 3);  // 12:00 CET to 15:05 CEST
    EXPECT_EQ(mixed.minute, 5);
}

TEST(CalendarTests, StartOfDayIsTheFirstMomentThatExists) {
    struct Case {
        const char* zone;
        Date date;
        Date start;
    };
    // The offset has to be the one in force at the start of the day, not at the date asked about.
    // Berlin is at +02:00 by noon on 31 March but began that day at +01:00, hence 23:00 UTC and
    // not 22:00.
    const Case cases[] = {
        {"Europe/Berlin", utc(2024, 3, 31, 12), utc(2024, 3, 30, 23)},
        // São Paulo skipped midnight on 4 November 2018: the day began at 01:00 (-02:00).
        {"America/Sao_Paulo", utc(2018, 11, 4, 15), utc(2018, 11, 4, 3)},
        // Havana repeated the hour after midnight on 3 November 2024: the first midnight (-04:00).
        {"America/Havana", utc(2024, 11, 3, 12), utc(2024, 11, 3, 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(gregorian("en_US", c.zone).startOfDay(c.date), c.start) << c.zone;
}

TEST(CalendarTests, MonthWeekAndDayIntervalsSpanClockChanges) {
    struct Case {
        const char* locale;
        const char* zone;
        Component component;
        Date date;
        Date start, end;
    };
    // Start and end each take their own offset, so March in Berlin lasts 743 hours, one short of
    // 31 full days. The second case is already 00:30 on 1 November in Berlin and so belongs to
    // November. Wednesday 13 March falls in a week that starts on Sunday the 10th for the US and
    // on Monday the 11th for Germany.
    const Case cases[] = {
        {"en_US", "Europe/Berlin", Component::month, utc(2024, 3, 15), utc(2024, 2, 29, 23),
         utc(2024, 3, 31, 22)},
        {"en_US", "Europe/Berlin", Component::month, utc(2024, 10, 31, 23, 30), utc(2024, 10, 31, 23),
         utc(2024, 11, 30, 23)},
        {"en_US", "America/Sao_Paulo", Component::month, utc(2018, 11, 20), utc(2018, 11, 1, 3),
         utc(2018, 12, 1, 2)},
        {"en_US", "UTC", Component::weekOfYear, utc(2024, 3, 13, 9), utc(2024, 3, 10), utc(2024, 3, 17)},
        {"de_DE", "UTC", Component::weekOfYear, utc(2024, 3, 13, 9), utc(2024, 3, 11), utc(2024, 3, 18)},
        {"de_DE", "Europe/Berlin", Component::weekOfYear, utc(2024, 3, 27), utc(2024, 3, 24, 23),
         utc(2024, 3, 31, 22)},
        {"en_US", "Europe/Berlin", Component::day, utc(2024, 3, 31, 12), utc(2024, 3, 30, 23),
         utc(2024, 3, 31, 22)},
        {"en_US", "UTC", Component::hour, utc(2024, 3, 31, 12, 42, 7), utc(2024, 3, 31, 12),
         utc(2024, 3, 31, 13)},
    };
    for (const auto& c : cases) {
        auto calendar = gregorian(c.locale, c.zone);
        EXPECT_EQ(calendar.dateInterval(c.component, c.date), DateInterval::between(c.start, c.end))
            << c.locale << " " << c.zone << " " << c.date.description();
    }
}

TEST(CalendarTests, EnumerationFindsMonthStartsAndWeekRows) {
    auto calendar = gregorian("en_US", "Europe/Berlin");
    DateComponents monthStart;
    monthStart.day = 1;
    monthStart.hour = 0;
    monthStart.minute = 0;
    monthStart.second = 0;
    // The start is itself midnight on 1 January in Berlin, yet the first match is 1 February: a
    // search looks strictly after its start. The last match is an hour earlier in UTC because
    // April begins in summer time.
    auto months = matchesAfter(calendar, utc(2023, 12, 31, 23), monthStart, Policy::nextTime, 3);
    EXPECT_EQ(months, (std::vector<Date>{utc(2024, 1, 31, 23), utc(2024, 2, 29, 23), utc(2024, 3, 31, 22)}));

    // February 2026 starts on a Sunday: weeks from Sunday give rows on the 8th, 15th and 22nd after the
    // 1st; weeks from Monday give five rows.
    DateComponents weekStart;
    weekStart.hour = 0;
    weekStart.minute = 0;
    weekStart.second = 0;
    // For weeks from Sunday, the month's own start is a week start but is not reported, which
    // leaves the 8th, 15th and 22nd. For weeks from Monday, the matches are the 2nd, 9th, 16th and
    // 23rd. Adding one for the row that holds the 1st gives 4 and 5 rows.
    for (auto [firstWeekday, expectedAnchors] : {std::pair{1, 3}, std::pair{2, 4}}) {
        calendar.setFirstWeekday(firstWeekday);
        weekStart.weekday = firstWeekday;
        auto month = *calendar.dateInterval(Component::month, utc(2026, 2, 10));
        size_t anchors = 0;
        calendar.enumerateDates(month.start, weekStart, Policy::nextTime, Calendar::RepeatedTimePolicy::first,
                                [&](std::optional<Date> date, bool, bool& stop) {
                                    // 1 March 2026 is also a Sunday, so a match lands exactly on
                                    // the end of the month; with > in place of >= it would be
                                    // counted as a row of February.
                                    if (*date >= month.end())
                                        stop = true;
                                    else
                                        ++anchors;
                                });
        EXPECT_EQ(anchors, static_cast<size_t>(expectedAnchors)) << firstWeekday;
    }
}

TEST(CalendarTests, SkippedMidnightsFollowTheMatchingPolicy) {
    auto calendar = gregorian("en_US", "America/Sao_Paulo");
    DateComponents midnight;
    midnight.hour = 0;
    midnight.minute = 0;
    midnight.second = 0;
    const Date start = utc(2018, 11, 2, 15);
    struct Case {
        Policy policy;
        std::vector<Date> dates;
        std::vector<bool> exact;
    };
    // Local midnight is 03:00 UTC up to 3 November and 02:00 UTC from the 5th; on the 4th it does
    // not exist. nextTime takes the first moment after the gap, 01:00 local or 03:00 UTC. strict
    // passes over that day and goes on to the 6th. The last policy steps back to 23:00 on the 3rd,
    // which is 02:00 UTC. A date that stands in for the missing midnight is reported as not exact.
    const Case cases[] = {
        {Policy::nextTime,
         {utc(2018, 11, 3, 3), utc(2018, 11, 4, 3), utc(2018, 11, 5, 2)},
         {true, false, true}},
        {Policy::strict, {utc(2018, 11, 3, 3), utc(2018, 11, 5, 2), utc(2018, 11, 6, 2)}, {true, true, true}},
        {Policy::previousTimePreservingSmallerComponents,
         {utc(2018, 11, 3, 3), utc(2018, 11, 4, 2), utc(2018, 11, 5, 2)},
         {true, false, true}},
    };
    for (const auto& c : cases) {
        std::vector<bool> exact;
        EXPECT_EQ(matchesAfter(calendar, start, midnight, c.policy, 3, &exact), c.dates)
            << static_cast<int>(c.policy);
        EXPECT_EQ(exact, c.exact) << static_cast<int>(c.policy);
    }
    EXPECT_EQ(calendar.nextDate(start, midnight, Policy::nextTime), utc(2018, 11, 3, 3));
}

TEST(CalendarTests, ImpossibleMatchesEndTheSearch) {
    auto calendar = gregorian("en_US", "UTC");
    DateComponents past;
    past.year = 2020;
    // No later date can have the year 2020, nor any day an hour 24, so the search has to give up
    // with an empty result instead of running on.
    EXPECT_FALSE(calendar.nextDate(utc(2024, 1, 1), past, Policy::nextTime));
    DateComponents badHour;
    badHour.hour = 24;
    EXPECT_FALSE(calendar.nextDate(utc(2024, 1, 1), badHour, Policy::nextTime));
    DateComponents leapDay;
    leapDay.month = 2;
    leapDay.day = 29;
    // The search starts one day after a leap day, so it must look almost four years ahead before
    // it may give up.
    EXPECT_EQ(calendar.nextDate(utc(2024, 3, 1), leapDay, Policy::strict), utc(2028, 2, 29));
}

TEST(CalendarTests, WeekendsFollowTheRegion) {
    struct Case {
        const char* locale;
        Date after;
        Date start, end;
    };
    // 13 March 2024 is a Wednesday. The interval ends at midnight after the last weekend day, so
    // Saturday the 16th and Sunday the 17th end on the 18th. A search from inside a weekend gives
    // the following one, not the rest of the current one.
    const Case cases[] = {
        {"en_US", utc(2024, 3, 13, 12), utc(2024, 3, 16), utc(2024, 3, 18)},
        {"en_US", utc(2024, 3, 16, 10), utc(2024, 3, 23), utc(2024, 3, 25)},  // from inside one weekend
        {"en_US", utc(2024, 3, 15, 23, 59), utc(2024, 3, 16), utc(2024, 3, 18)},
        {"ar_SA", utc(2024, 3, 13, 12), utc(2024, 3, 15), utc(2024, 3, 17)},  // Friday and Saturday
    };
    for (const auto& c : cases) {
        auto calendar = gregorian(c.locale, "UTC");
        EXPECT_EQ(calendar.nextWeekend(c.after), DateInterval::between(c.start, c.end))
            << c.locale << c.after.description();
    }
    auto us = gregorian("en_US", "UTC");
    EXPECT_TRUE(us.isDateInWeekend(utc(2024, 3, 17, 23)));
    EXPECT_FALSE(us.isDateInWeekend(utc(2024, 3, 18, 0, 0, 1)));
    EXPECT_TRUE(gregorian("ar_SA", "UTC").isDateInWeekend(utc(2024, 3, 15, 8)));
}

class CalendarClockTests : public nimbora::testing::ManualClockTest {};

TEST_F(CalendarClockTests, TodayAndYesterdayAreDaysOfTheCalendarsZone) {
    // 23:30 UTC on 10 March 2024 is already 11 March in Berlin.
    clock->set(utc(2024, 3, 10, 23, 30).timeIntervalSinceReferenceDate());
    auto berlin = gregorian("en_US", "Europe/Berlin");
    auto london = gregorian("en_US", "UTC");
    // The same moment, 11 March 10:00 UTC, is today for Berlin and tomorrow for the calendar in
    // UTC, because the clock stands on different days in the two zones.
    EXPECT_TRUE(berlin.isDateInToday(utc(2024, 3, 11, 10)));
    EXPECT_FALSE(london.isDateInToday(utc(2024, 3, 11, 10)));
    EXPECT_TRUE(london.isDateInTomorrow(utc(2024, 3, 11, 10)));
    // Midnight UTC on 10 March is 01:00 that day in Berlin, where it is already the 11th.
    EXPECT_TRUE(berlin.isDateInYesterday(utc(2024, 3, 10, 0)));
    EXPECT_TRUE(london.isDateInToday(utc(2024, 3, 10, 0)));
}

TEST(CalendarTests, CurrentUsesTheDeviceLocalesCalendarAndNames) {
    {
        // The block ends this scope before the Russian one opens, so the two never overlap.
        nimbora::testing::LocaleScope thai("th_TH", "Asia/Bangkok");
        auto calendar = Calendar::current();
        EXPECT_EQ(calendar.identifier(), Calendar::Identifier::buddhist);
        // The Buddhist year runs 543 ahead: 2024 + 543 = 2567.
        EXPECT_EQ(calendar.component(Component::year, utc(2024, 6, 1)), 2567);
        EXPECT_EQ(calendar.timeZone().identifier(), "Asia/Bangkok");
    }
    nimbora::testing::LocaleScope russian("ru_RU", "Europe/Moscow");
    auto calendar = Calendar::current();
    EXPECT_EQ(calendar.identifier(), Calendar::Identifier::gregorian);
    ASSERT_EQ(calendar.standaloneMonthSymbols().size(), 12u);
    // Russian puts a month's name in the nominative when it stands alone and in the genitive
    // beside a day, so the two lists must differ.
    EXPECT_EQ(calendar.standaloneMonthSymbols()[0], "январь");
    EXPECT_EQ(calendar.monthSymbols()[0], "января");
    // The list starts with Sunday whatever the first day of the locale's week.
    EXPECT_EQ(calendar.weekdaySymbols().front(), "воскресенье");
}

}  // namespace
