#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The holidays the holiday widgets count down to, in the order of the year that starts after Christmas.
enum class Holiday { christmas, newYear, valentine };

// The day a holiday falls on next: the start of its day (in the calendar's zone) on or after the start
// of `date`'s day. So the countdown is never negative: the day after Christmas counts to the next one.
foundation::Date holidayDate(Holiday holiday, foundation::Date date,
                             const foundation::Calendar& calendar = foundation::Calendar::current());
// Whole days from the start of `date`'s day to the holiday's next day; 0 on the holiday itself.
int64_t holidayDaysLeft(Holiday holiday, foundation::Date date,
                        const foundation::Calendar& calendar = foundation::Calendar::current());
// The holiday whose next day comes first after `date`'s day (a holiday today counts as passed).
Holiday upcomingHoliday(foundation::Date date, const foundation::Calendar& calendar = foundation::Calendar::current());
// The holiday of `among` to show on `date`: one that falls on that day, else the first of the
// following holidays, in the year's order, that the list holds. `among` must not be empty.
Holiday holidayFor(foundation::Date date, const std::vector<Holiday>& among,
                   const foundation::Calendar& calendar = foundation::Calendar::current());

// "Christmas ", "Merry Christmas! "... from the running bundle's texts, each with one trailing blank.
std::string holidayTitle(Holiday holiday);
std::string holidayGreeting(Holiday holiday);

// The holidays a holiday widget style counts down to, the same in every size.
std::vector<Holiday> holidays(HolidayType type);

// Everything a holiday widget draws, made afresh at each drawing.
struct HolidayStyle {
    std::string image;  // every builder leaves it empty
    std::string text;
    std::string fontName;
    float fontSize = 0;
    declarative::Alignment alignment;
    declarative::HorizontalAlignment titleAlignment = declarative::HorizontalAlignment::center;
    std::string blurColorName;
    float blurWidth = 0;
    float blurCornerRadius = 0;
    int64_t dayCount = 0;
    std::string weekday;   // "Thursday"
    std::string dayMonth;  // "DECEMBER 24"
};

HolidayStyle smallHolidayStyle(foundation::Date date, HolidayType type, Holiday holiday,
                               const foundation::Calendar& calendar = foundation::Calendar::current());
HolidayStyle mediumHolidayStyle(foundation::Date date, HolidayType type, Holiday holiday,
                                const foundation::Calendar& calendar = foundation::Calendar::current());
HolidayStyle largeHolidayStyle(foundation::Date date, HolidayType type, Holiday holiday,
                               const foundation::Calendar& calendar = foundation::Calendar::current());
HolidayStyle holidayStyle(WidgetSize size, foundation::Date date, HolidayType type, Holiday holiday,
                          const foundation::Calendar& calendar = foundation::Calendar::current());

// The look of a weekend widget; the day count is read while it draws (`daysUntilWeekend`).
struct WeekendStyle {
    std::string image;
    std::string text;
    std::string fontName;
    float fontSize = 0;
    declarative::Alignment alignment;
    std::string blurColorName;
    float blurWidth = 0;
    float blurCornerRadius = 0;
};

// Days from today to the first day of the next weekend of the calendar; 0 during a weekend or in a
// region without one.
int64_t daysUntilWeekend(foundation::Date now, const foundation::Calendar& calendar);
int64_t daysUntilWeekend();

// Coded size-and-style records; nothing stores one.
struct HolidayModel {
    WidgetSize size = WidgetSize::small;
    HolidayType type = HolidayType::one;
};
NIMBORA_JSON_FIELDS(HolidayModel, size, type)
struct WeekendModel {
    WidgetSize size = WidgetSize::small;
    WeekendType type = WeekendType::one;
};
NIMBORA_JSON_FIELDS(WeekendModel, size, type)

}  // namespace vevizor
