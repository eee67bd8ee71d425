/*
 * Works out which holiday a widget shows on a date, how many days remain, and the texts, fonts and
 * measures to draw. holidayFor picks one holiday from the list a style allows, and holidayStyle
 * takes that choice and fills a HolidayStyle for the size. Both rest on holidayDate, which finds
 * the next occurrence in a Gregorian calendar built from the caller's zone and locale, so the same
 * calendar should go through the whole chain. The weekend count stands apart and uses the caller's
 * calendar directly.
 */
#include "Widgets/Holiday/HolidayData.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "Widgets/KindSupport.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Widgets/DeviceFigures.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

namespace {

// The one date table: each holiday's month and day in the Gregorian calendar, in the year's order
// after Christmas.
struct HolidayDay {
    Holiday holiday;
    int64_t month;
    int64_t day;
};
// A new holiday needs a row here: the searches run over this table, and the round limit in
// holidayFor follows its size.
constexpr std::array<HolidayDay, 3> holidayDays = {{
    {Holiday::christmas, 12, 25},
    {Holiday::newYear, 1, 1},
    {Holiday::valentine, 2, 14},
}};

const HolidayDay& holidayDay(Holiday holiday) {
    for (const auto& entry : holidayDays)
        if (entry.holiday == holiday) return entry;
    return holidayDays[0];
}

// Holidays fall on Gregorian days whatever calendar the user reads; days start in the user's zone.
foundation::Calendar holidayCalendar(const foundation::Calendar& calendar) {
    foundation::Calendar gregorian(foundation::Calendar::Identifier::gregorian);
    gregorian.setTimeZone(calendar.timeZone());
    gregorian.setLocale(calendar.locale());
    return gregorian;
}

foundation::Date nextDayStart(foundation::Date date, const foundation::Calendar& calendar) {
    auto dayStart = calendar.startOfDay(date);
    auto next = calendar.dateByAdding(foundation::Calendar::Component::day, 1, dayStart);
    // The sum is cut back to the start of its day because a clock change can make a day begin at
    // another hour; if the calendar gives no sum, 24 hours are added instead.
    return next ? calendar.startOfDay(*next) : dayStart + 86400;
}

std::string holidayFormatted(foundation::Date date, const foundation::Calendar& calendar, std::string pattern) {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setLocale(calendar.locale());
    formatter->setTimeZone(calendar.timeZone());
    // A fixed pattern keeps its order in every locale: "MMMM d" puts the month before the day, and
    // the locale supplies the names.
    formatter->setDateFormat(std::move(pattern));
    return formatter->string(date);
}

struct HolidayFont {
    const char* name;
    std::array<float, 3> sizes;  // small, medium, large
    std::string blurColorName;
};

// Pairs a font with its three sizes and the badge's colour; holidayStyle picks the size by
// widgetSizeIndex, so type two gives 28, 38 or 44.
HolidayFont holidayFont(HolidayType type) {
    switch (type) {
    case HolidayType::one: return {"Pacifico-Regular", {24, 38, 38}, WidgetAsset::black50().name()};
    case HolidayType::two: return {"Kalam-Bold", {28, 38, 44}, WidgetAsset::white50().name()};
    case HolidayType::three: return {"Norican-Regular", {28, 30, 44}, WidgetAsset::white50().name()};
    case HolidayType::four: return {"Poppins-Bold", {22, 34, 44}, WidgetAsset::white50().name()};
    case HolidayType::five: return {"Volkhov-Bold", {26, 32, 40}, WidgetAsset::white50().name()};
    }
    return holidayFont(HolidayType::one);
}

}  // namespace

foundation::Date holidayDate(Holiday holiday, foundation::Date date, const foundation::Calendar& calendar) {
    auto gregorian = holidayCalendar(calendar);
    auto dayStart = gregorian.startOfDay(date);
    const auto& entry = holidayDay(holiday);
    // Must be the Gregorian year, to match the table's months and days: a Buddhist calendar would
    // say 2567 for 2024.
    int64_t year = gregorian.component(foundation::Calendar::Component::year, dayStart);
    // This year's day is tried first, then next year's. On 26 December 2024 Christmas 2024 lies
    // before dayStart, so 25 December 2025 is returned; on 25 December itself the >= keeps the
    // same day.
    for (int64_t candidateYear = year; candidateYear <= year + 1; ++candidateYear) {
        foundation::DateComponents components;
        components.year = candidateYear;
        components.month = entry.month;
        components.day = entry.day;
        auto candidate = gregorian.date(components);
        if (candidate && gregorian.startOfDay(*candidate) >= dayStart) return gregorian.startOfDay(*candidate);
    }
    return dayStart;  // a Gregorian calendar always has the day of the next year
}

int64_t holidayDaysLeft(Holiday holiday, foundation::Date date, const foundation::Calendar& calendar) {
    // Counts calendar days between two day starts, not seconds, so a day of 23 or 25 hours still
    // counts as one. From 24 December to New Year it gives 8.
    auto difference = calendar.dateComponents({foundation::Calendar::Component::day}, calendar.startOfDay(date),
                                              holidayDate(holiday, date, calendar));
    return difference.day.value_or(0);
}

Holiday upcomingHoliday(foundation::Date date, const foundation::Calendar& calendar) {
    // Searching from tomorrow leaves today's holiday out: on 25 December the candidates are 1
    // January, 14 February and next year's Christmas, so New Year wins.
    auto tomorrow = nextDayStart(date, holidayCalendar(calendar));
    Holiday soonest = Holiday::christmas;
    std::optional<foundation::Date> soonestDate;
    for (const auto& entry : holidayDays) {
        auto next = holidayDate(entry.holiday, tomorrow, calendar);
        if (!soonestDate || next < *soonestDate) {
            soonest = entry.holiday;
            soonestDate = next;
        }
    }
    return soonest;
}

Holiday holidayFor(foundation::Date date, const std::vector<Holiday>& among, const foundation::Calendar& calendar) {
    // With no list any holiday will do, except that one falling today is passed over.
    if (among.empty()) return upcomingHoliday(date, calendar);
    auto asked = date;
    // Each round moves to the next holiday of the year, so the list's first one is met within a year.
    for (size_t round = 0; round <= holidayDays.size(); ++round) {
        // A holiday on the asked day comes first, so its greeting can show. With only Valentine's
        // Day listed on 15 February, the first round moves to Christmas, the second to New Year,
        // and the third finds Valentine's Day upcoming.
        for (Holiday holiday : among)
            if (holidayDaysLeft(holiday, asked, calendar) == 0) return holiday;
        Holiday upcoming = upcomingHoliday(asked, calendar);
        if (std::find(among.begin(), among.end(), upcoming) != among.end()) return upcoming;
        // Searches from the day after, as upcomingHoliday does, so both mean the same date and the
        // day moves forward in each round.
        asked = holidayDate(upcoming, nextDayStart(asked, holidayCalendar(calendar)), calendar);
    }
    return among.front();
}

std::string holidayTitle(Holiday holiday) {
    switch (holiday) {
    case Holiday::christmas: return localizedText("widget.holiday.christmas.title", "Christmas") + " ";
    case Holiday::newYear: return localizedText("widget.holiday.newYear.title", "New Year") + " ";
    case Holiday::valentine: return localizedText("widget.holiday.valentine.title", "Valentine's Day") + " ";
    }
    return "";
}

std::string holidayGreeting(Holiday holiday) {
    switch (holiday) {
    case Holiday::christmas: return localizedText("widget.holiday.merry.christmas.title", "Merry Christmas!") + " ";
    case Holiday::newYear: return localizedText("widget.holiday.happy.newYear.title", "Happy New Year!") + " ";
    case Holiday::valentine: return localizedText("widget.holiday.happy.valentine.title", "Happy Valentine's Day!") + " ";
    }
    return "";
}

// A style with a single holiday can count down nearly a year: type three on 15 February 2025 shows
// 364 days.
std::vector<Holiday> holidays(HolidayType type) {
    switch (type) {
    case HolidayType::one:
    case HolidayType::four: return {Holiday::christmas, Holiday::newYear, Holiday::valentine};
    case HolidayType::two:
    case HolidayType::five: return {Holiday::newYear, Holiday::valentine};
    case HolidayType::three: return {Holiday::valentine};
    }
    return {Holiday::christmas};
}

HolidayStyle holidayStyle(WidgetSize size, foundation::Date date, HolidayType type, Holiday holiday,
                          const foundation::Calendar& calendar) {
    HolidayStyle style;
    style.weekday = holidayFormatted(date, calendar, "EEEE");
    style.dayMonth = foundation::uppercased(holidayFormatted(date, calendar, "MMMM d"));
    style.dayCount = holidayDaysLeft(holiday, date, calendar);
    // The count must be set before this: 0 picks the greeting, anything else the plain title of a
    // countdown.
    style.text = style.dayCount == 0 ? holidayGreeting(holiday) : holidayTitle(holiday);
    auto font = holidayFont(type);
    style.fontName = font.name;
    style.blurColorName = font.blurColorName;
    style.fontSize = font.sizes[widgetSizeIndex(size)];
    // Small widgets get a narrower badge with tighter corners; the alignments keep their defaults
    // except in the medium countdown.
    switch (size) {
    case WidgetSize::small:
        style.blurWidth = 48;
        style.blurCornerRadius = 12;
        break;
    case WidgetSize::medium:
        style.blurWidth = 89;
        style.blurCornerRadius = 24;
        // A countdown stands at the leading edge; the greeting of the day itself is centred.
        if (style.dayCount != 0) {
            style.alignment = declarative::Alignment::leading();
            style.titleAlignment = declarative::HorizontalAlignment::leading;
        }
        break;
    case WidgetSize::large:
        style.blurWidth = 89;
        style.blurCornerRadius = 24;
        break;
    }
    return style;
}

HolidayStyle smallHolidayStyle(foundation::Date date, HolidayType type, Holiday holiday,
                               const foundation::Calendar& calendar) {
    return holidayStyle(WidgetSize::small, date, type, holiday, calendar);
}
HolidayStyle mediumHolidayStyle(foundation::Date date, HolidayType type, Holiday holiday,
                                const foundation::Calendar& calendar) {
    return holidayStyle(WidgetSize::medium, date, type, holiday, calendar);
}
HolidayStyle largeHolidayStyle(foundation::Date date, HolidayType type, Holiday holiday,
                               const foundation::Calendar& calendar) {
    return holidayStyle(WidgetSize::large, date, type, holiday, calendar);
}

int64_t daysUntilWeekend(foundation::Date now, const foundation::Calendar& calendar) {
    auto weekend = calendar.nextWeekend(now);
    // During a weekend the following one is ignored and the count stays 0. Where weekends begin on
    // Saturday, a Wednesday gives 3.
    if (!weekend || calendar.isDateInWeekend(now)) return 0;
    // Counted in days rather than as a difference of weekday numbers, which a weekend that begins on
    // a lower-numbered weekday than today's would make zero or negative.
    auto difference = calendar.dateComponents({foundation::Calendar::Component::day}, calendar.startOfDay(now),
                                              calendar.startOfDay(weekend->start));
    return difference.day.value_or(0);
}

int64_t daysUntilWeekend() { return daysUntilWeekend(foundation::Date::now(), foundation::Calendar::current()); }

}  // namespace vevizor
