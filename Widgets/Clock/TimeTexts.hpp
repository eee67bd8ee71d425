#pragma once

#include <string>
#include <string_view>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"

namespace vevizor {

// The texts the clock faces and time views draw for a timeline entry's date, in a locale and a time
// zone (the views pass those of their environment, which the host takes from the device).
struct TimeTextContext {
    foundation::Locale locale = foundation::Locale::current();
    foundation::TimeZone timeZone = foundation::TimeZone::current();
};

// The clock face's hour: the locale's preferred hour ("j"), digits only, then ":" ("9:" or "21:").
std::string clockHourText(foundation::Date date, const TimeTextContext& context = {});
// Two-digit minutes ("07").
std::string minuteText(foundation::Date date, const TimeTextContext& context = {});
// The full weekday name, each word capitalised ("Tuesday").
std::string weekdayLineText(foundation::Date date, const TimeTextContext& context = {});
// The long date in capitals ("JANUARY 1, 2026").
std::string dateLineText(foundation::Date date, const TimeTextContext& context = {});

// Hour and minutes with a lower-case day period on a line of its own ("09:07\npm"); a 24-hour
// locale keeps one line ("21:07").
std::string fullTimeText(foundation::Date date, const TimeTextContext& context = {});
// A formatted time with each blank as a line break. Newer locale data writes a narrow no-break space
// (U+202F) where a blank stood, so that breaks too; any other character, another space among them,
// stays.
std::string breakingAtBlanks(std::string_view formatted);
// The flip card's hour: the locale's preferred hour, digits only ("9", "21").
std::string flipHourText(foundation::Date date, const TimeTextContext& context = {});
// The plain hour with its leading zero and a colon, no day period ("09:", "21:").
std::string plainHourText(foundation::Date date, const TimeTextContext& context = {});
// Hour and minutes as the locale writes them ("2:05 PM", "14:05"): the quote widget's time.
std::string shortTimeText(foundation::Date date, const TimeTextContext& context = {});

// Whether the day-night clock shows the sun: from 6 to 21 hours elapsed since the start of the day
// (both included), counted in real time, so clock changes move the wall-clock bounds.
bool isDaytime(foundation::Date date, const foundation::Calendar& calendar);

}  // namespace vevizor
