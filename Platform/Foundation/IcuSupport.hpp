#pragma once

// ICU glue shared by the text, locale and formatter sources. Included only from .cpp files, so no ICU
// header reaches a public header.

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Date.hpp"

namespace foundation {

class Calendar;
class Locale;
class TimeZone;

namespace icu_support {

icu::UnicodeString toUnicode(std::string_view utf8);
std::string toUtf8(const icu::UnicodeString& text);

icu::Locale toIcuLocale(const Locale& locale);
// The locale with one keyword ("calendar", "numbers") set.
icu::Locale withKeyword(const icu::Locale& locale, const char* key, const char* value);

std::unique_ptr<icu::TimeZone> toIcuTimeZone(const TimeZone& zone);
// A fresh ICU calendar for `calendar` (its identifier, locale, zone and week rules).
std::unique_ptr<icu::Calendar> toIcuCalendar(const Calendar& calendar);
// ICU's name of the calendar system ("gregorian", "buddhist"), for a locale's "calendar" keyword.
const char* calendarType(const Calendar& calendar);
// The locale's own calendar system with the locale's week rules, in `zone`.
Calendar localeCalendar(const Locale& locale, const TimeZone& zone);

enum class SymbolKind { months, standaloneMonths, shortMonths, weekdays };
// Full (or abbreviated) names from a symbol table; weekdays from Sunday.
std::vector<std::string> symbolNames(const icu::DateFormatSymbols& symbols, SymbolKind kind);

inline UDate toUDate(Date date) { return date.timeIntervalSince1970() * 1000.0; }
inline Date fromUDate(UDate millis) { return Date::fromTimeIntervalSince1970(millis / 1000.0); }

}  // namespace icu_support
}  // namespace foundation
