#pragma once

#include <string>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"

namespace vevizor::kindtests {

// A Gregorian calendar of a locale in a zone; `firstWeekday` 0 keeps the locale's own.
inline foundation::Calendar kindCalendar(const std::string& locale, const std::string& zone, int64_t firstWeekday = 0) {
    foundation::Calendar calendar(foundation::Calendar::Identifier::gregorian);
    calendar.setLocale(foundation::Locale(locale));
    calendar.setTimeZone(*foundation::TimeZone::named(zone));
    if (firstWeekday) calendar.setFirstWeekday(firstWeekday);
    return calendar;
}

// A wall time in a zone; a time the zone skips is read with the offset before the jump.
inline foundation::Date wallTime(const std::string& zone, int64_t year, int64_t month, int64_t day, int64_t hour = 0,
                                 int64_t minute = 0, int64_t second = 0) {
    foundation::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    return *kindCalendar("en_US", zone).date(components);
}

}  // namespace vevizor::kindtests
