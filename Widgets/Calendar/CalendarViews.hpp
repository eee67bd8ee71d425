#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/DateComponents.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/DateInterval.hpp"

namespace vevizor {

// The look of the month calendar: colour and font names, and whether the title names today's
// weekday or the month.
struct CalendarStyle {
    enum class TitleStyle { weekday, month };

    std::string textColorName;
    std::string selectedTextColorName;
    std::string selectedBackgroundColorName;
    std::string titleFontName;
    float titleFontSize = 0;
    TitleStyle titleStyle = TitleStyle::month;
};

// The interval's start, then every later date matching `components` (the first existing time of a
// day whose match is skipped by a clock change) that comes before the interval's end, in order.
std::vector<foundation::Date> collectDates(const foundation::Calendar& calendar, const foundation::DateInterval& interval,
                                           const foundation::DateComponents& components);
// The first moments of the months in `interval`.
std::vector<foundation::Date> monthStarts(const foundation::Calendar& calendar, const foundation::DateInterval& interval);
// One anchor per row of `month`'s grid: the month's first day, then each first weekday inside it.
std::vector<foundation::Date> weekStarts(const foundation::Calendar& calendar, foundation::Date month);
// The days of the week that holds `week`, from the calendar's first weekday.
std::vector<foundation::Date> weekDays(const foundation::Calendar& calendar, foundation::Date week);
// The calendar's title for `now`: the month or weekday name in the calendar's locale, capitalised.
std::string calendarTitle(const CalendarStyle& style, foundation::Date now, const foundation::Calendar& calendar);

// New formatters of the month ("MMMM"), the month and year ("MMMM yyyy") and the weekday ("EEEE").
std::shared_ptr<foundation::DateFormatter> monthDateFormatter();
std::shared_ptr<foundation::DateFormatter> monthAndYearDateFormatter();
std::shared_ptr<foundation::DateFormatter> weekdayDateFormatter();

using CalendarDayContent = std::function<declarative::View(foundation::Date)>;

// One row of day cells; days of a neighbouring month keep their place, hidden.
struct WeekView {
    foundation::Date week;
    CalendarDayContent content;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The title (when shown) above one row per week.
struct MonthView {
    foundation::Date month;
    bool showHeader = true;
    CalendarDayContent content;
    CalendarStyle style;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// One month block per month that starts in the interval.
struct CalendarView {
    foundation::DateInterval interval;
    CalendarDayContent content;
    CalendarStyle style;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

struct DayView {
    std::string dayString;
    CalendarStyle style;
    declarative::View body() const;
};

// Today's number on its tile.
struct SelectedDayView {
    std::string dayString;
    CalendarStyle style;
    declarative::View body() const;
};

// The current month with today marked, as the environment's calendar and clock give them.
struct SUCalendarView {
    CalendarStyle style;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
    // The 13-by-14 cell of `date`: the tile when its day of the month is today's.
    static declarative::View dayCell(foundation::Date date, foundation::Date now, const foundation::Calendar& calendar,
                                     const CalendarStyle& style);
};

}  // namespace vevizor
