/*
 * Does calendar arithmetic on top of ICU: reading fields, building and shifting dates, measuring
 * spans and searching for matching times. The settings and a configured ICU calendar sit together
 * in an Impl that is replaced, never edited, when a setting changes; date operations clone its
 * prototype and work on the clone. Work on whole days passes through CivilDay: dayOf names the day
 * of a moment, moveToNoon steps between days, and wallTime turns a day and a clock time back into
 * a moment. The helpers move the calendar they are given, so its position after a call matters to
 * the next step.
 */
#include "Platform/Foundation/Calendar.hpp"

#include <cmath>
#include <limits>
#include <mutex>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

struct Calendar::Impl {
    Identifier identifier = Identifier::gregorian;
    Locale locale{""};
    TimeZone zone = TimeZone::utc();
    // Unset means the locale decides. The public getters ask the prototype instead, so they report
    // the value in force either way.
    std::optional<int64_t> firstWeekday;
    std::optional<int64_t> minimumDays;
    // Fully configured and never changed once built; every operation works on a clone.
    std::unique_ptr<const icu::Calendar> prototype;
};

namespace {

using Identifier = Calendar::Identifier;
using Component = Calendar::Component;

struct IdentifierName {
    Identifier identifier;
    const char* icuType;
};

// Read in both directions, by icuType and identifierForIcuType, so a new identifier needs just one
// row. Either lookup falls back to gregorian when no row fits.
constexpr IdentifierName identifierNames[] = {
    {Identifier::gregorian, "gregorian"},
    {Identifier::buddhist, "buddhist"},
    {Identifier::chinese, "chinese"},
    {Identifier::coptic, "coptic"},
    {Identifier::ethiopicAmeteAlem, "ethiopic-amete-alem"},
    {Identifier::ethiopicAmeteMihret, "ethiopic"},
    {Identifier::hebrew, "hebrew"},
    {Identifier::indian, "indian"},
    {Identifier::islamic, "islamic"},
    {Identifier::islamicCivil, "islamic-civil"},
    {Identifier::islamicTabular, "islamic-tbla"},
    {Identifier::islamicUmmAlQura, "islamic-umalqura"},
    {Identifier::iso8601, "iso8601"},
    {Identifier::japanese, "japanese"},
    {Identifier::persian, "persian"},
    {Identifier::republicOfChina, "roc"},
};

const char* icuType(Identifier identifier) {
    for (const auto& entry : identifierNames)
        if (entry.identifier == identifier) return entry.icuType;
    return "gregorian";
}

Identifier identifierForIcuType(std::string_view type) {
    for (const auto& entry : identifierNames)
        if (type == entry.icuType) return entry.identifier;
    return Identifier::gregorian;
}

// Saturates instead of wrapping, so an absurd component stays absurd: 5000000000 becomes
// 2147483647, where a plain cast would give the plausible 705032704.
int32_t clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The one place where a prototype is made. Constructors, setters and localeCalendar all end here,
// so a finished Impl has a prototype that agrees with its settings.
std::shared_ptr<const Calendar::Impl> build(Calendar::Impl settings) {
    UErrorCode status = U_ZERO_ERROR;
    // The keyword overrides the calendar the locale itself would choose, so a Thai locale can
    // still be paired with the gregorian calendar.
    auto locale = icu_support::withKeyword(icu_support::toIcuLocale(settings.locale), "calendar",
                                           icuType(settings.identifier));
    // ICU takes ownership of the time zone passed in, hence the release.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu_support::toIcuTimeZone(settings.zone).release(), locale, status));
    // Stopping here lets the other methods use the prototype without a null check.
    if (U_FAILURE(status) || !calendar) fatalError("Calendar: ICU could not create a calendar");
    // Applied after creation, because creation fills in the locale's own week rules and would
    // otherwise have the last word.
    if (settings.firstWeekday)
        calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*settings.firstWeekday));
    if (settings.minimumDays)
        calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*settings.minimumDays));
    // The settings are moved away here, so whatever configures the calendar from them has to come
    // before.
    auto impl = std::make_shared<Calendar::Impl>(std::move(settings));
    impl->prototype = std::move(calendar);
    return impl;
}

// An Impl cannot be copied whole because it owns its prototype. The copy has none until build
// makes one, so a setter must pass it on before use. A new setting has to be added here too, or
// the next setter call would lose it.
Calendar::Impl copySettings(const Calendar::Impl& impl) {
    Calendar::Impl copy;
    copy.identifier = impl.identifier;
    copy.locale = impl.locale;
    copy.zone = impl.zone;
    copy.firstWeekday = impl.firstWeekday;
    copy.minimumDays = impl.minimumDays;
    return copy;
}

// Setting a time changes an ICU calendar, and even reading a field can make it recompute. A
// private clone keeps that away from the shared prototype.
std::unique_ptr<icu::Calendar> working(const Calendar::Impl& impl) {
    return std::unique_ptr<icu::Calendar>(impl.prototype->clone());
}

// A day of the calendar, as its own fields name it.
struct CivilDay {
    // Months count from 0 here, as in ICU, while DateComponents counts them from 1. The era and
    // the leap flag are part of the name: years restart with a new Japanese era, and a Chinese
    // leap month repeats the number of the month before it.
    int32_t era = 0, year = 0, month = 0, day = 0;
    bool leapMonth = false;
};

int32_t field(icu::Calendar& calendar, UCalendarDateFields which) {
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(which, status);
}

CivilDay currentDay(icu::Calendar& calendar) {
    return {field(calendar, UCAL_ERA), field(calendar, UCAL_YEAR), field(calendar, UCAL_MONTH),
            field(calendar, UCAL_DATE), field(calendar, UCAL_IS_LEAP_MONTH) != 0};
}

// Leaves the calendar at `date`, so a caller that needs its earlier position must save it or set
// it again.
CivilDay dayOf(icu::Calendar& calendar, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(icu_support::toUDate(date), status);
    return currentDay(calendar);
}

// The moment a wall time names on `day`. `skipped` decides a time inside a clock jump, `repeated` a
// time that occurs twice.
UDate wallTime(icu::Calendar& calendar, const CivilDay& day, int32_t hour, int32_t minute, int32_t second,
               UCalendarWallTimeOption skipped, UCalendarWallTimeOption repeated) {
    // Set on each call because one clone serves several purposes: moveToNoon, dayStart and
    // findNext ask for different options on calendars they reuse.
    calendar.setSkippedWallTimeOption(skipped);
    calendar.setRepeatedWallTimeOption(repeated);
    // Drops the fields of the previous moment. A leftover weekday or week number could otherwise
    // compete with the day set below.
    calendar.clear();
    calendar.set(UCAL_ERA, day.era);
    calendar.set(UCAL_YEAR, day.year);
    calendar.set(UCAL_MONTH, day.month);
    calendar.set(UCAL_IS_LEAP_MONTH, day.leapMonth ? 1 : 0);
    calendar.set(UCAL_DATE, day.day);
    calendar.set(UCAL_HOUR_OF_DAY, hour);
    calendar.set(UCAL_MINUTE, minute);
    calendar.set(UCAL_SECOND, second);
    calendar.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    UDate result = calendar.getTime(status);
    // NaN marks a failure. Comparisons with NaN are false, so callers test with valid before they
    // compare.
    return U_SUCCESS(status) ? result : std::numeric_limits<double>::quiet_NaN();
}

// Midnight, or the first moment that exists when midnight is skipped: if clocks jump from 00:00 to
// 01:00, the day starts at 01:00. When midnight occurs twice, the earlier one counts.
UDate dayStart(icu::Calendar& calendar, const CivilDay& day) {
    return wallTime(calendar, day, 0, 0, 0, UCAL_WALLTIME_NEXT_VALID, UCAL_WALLTIME_FIRST);
}

// Puts the calendar at noon of `day` moved by `days`, where no clock change can interfere.
void moveToNoon(icu::Calendar& calendar, const CivilDay& day, int32_t days) {
    // The calendar's new position is the result: callers read the day or weekday from it, or add
    // further units to it.
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(wallTime(calendar, day, 12, 0, 0, UCAL_WALLTIME_LAST, UCAL_WALLTIME_FIRST), status);
    if (days != 0) calendar.add(UCAL_DATE, days, status);
}

// ICU rolls over month and year ends, so 31 January plus 1 gives 1 February. Negative counts go
// back.
CivilDay addDays(icu::Calendar& calendar, const CivilDay& day, int32_t days) {
    moveToNoon(calendar, day, days);
    return currentDay(calendar);
}

bool valid(UDate date) { return !std::isnan(date); }

int64_t nanosecondOf(Date date) {
    double seconds = date.timeIntervalSince1970();
    // Measuring from the floor keeps the part positive before 1970: -0.25 seconds gives 750000000.
    auto nanos = std::llround((seconds - std::floor(seconds)) * 1e9);
    // Rounding can reach a full second, which the second field read beside it would not show, so
    // the value stops at the last nanosecond.
    return nanos > 999'999'999 ? 999'999'999 : nanos;
}

// The calendar must already stand at `date`. The date itself is used only for nanoseconds, since
// ICU's fields stop at milliseconds.
std::optional<int64_t> readComponent(icu::Calendar& calendar, Component component, Date date) {
    switch (component) {
        case Component::era:
            return field(calendar, UCAL_ERA);
        case Component::year:
            return field(calendar, UCAL_YEAR);
        case Component::month:
            return field(calendar, UCAL_MONTH) + 1;
        case Component::day:
            return field(calendar, UCAL_DATE);
        case Component::hour:
            return field(calendar, UCAL_HOUR_OF_DAY);
        case Component::minute:
            return field(calendar, UCAL_MINUTE);
        case Component::second:
            return field(calendar, UCAL_SECOND);
        case Component::weekday:
            return field(calendar, UCAL_DAY_OF_WEEK);
        case Component::weekdayOrdinal:
            return field(calendar, UCAL_DAY_OF_WEEK_IN_MONTH);
        case Component::quarter:
            // Whole division groups the months by three: August is 7 in ICU, 7 / 3 is 2, so the
            // quarter is 3.
            return field(calendar, UCAL_MONTH) / 3 + 1;
        case Component::weekOfMonth:
            return field(calendar, UCAL_WEEK_OF_MONTH);
        case Component::weekOfYear:
            return field(calendar, UCAL_WEEK_OF_YEAR);
        case Component::yearForWeekOfYear:
            return field(calendar, UCAL_YEAR_WOY);
        case Component::nanosecond:
            return nanosecondOf(date);
    }
    return std::nullopt;
}

// Passing no value clears the field.
void assign(DateComponents& components, Component component, std::optional<int64_t> value) {
    switch (component) {
        case Component::era:
            components.era = value;
            break;
        case Component::year:
            components.year = value;
            break;
        case Component::month:
            components.month = value;
            break;
        case Component::day:
            components.day = value;
            break;
        case Component::hour:
            components.hour = value;
            break;
        case Component::minute:
            components.minute = value;
            break;
        case Component::second:
            components.second = value;
            break;
        case Component::weekday:
            components.weekday = value;
            break;
        case Component::weekdayOrdinal:
            components.weekdayOrdinal = value;
            break;
        case Component::quarter:
            components.quarter = value;
            break;
        case Component::weekOfMonth:
            components.weekOfMonth = value;
            break;
        case Component::weekOfYear:
            components.weekOfYear = value;
            break;
        case Component::yearForWeekOfYear:
            components.yearForWeekOfYear = value;
            break;
        case Component::nanosecond:
            components.nanosecond = value;
            break;
    }
}

// The wall-clock field an addition of `component` moves; none for the absolute units.
std::optional<std::pair<UCalendarDateFields, int32_t>> addedField(Component component) {
    // The second number is how many steps of the field make one unit, so a quarter moves the month
    // by 3. Week and weekday ordinal additions all move by seven days, and adding to the weekday
    // means adding days.
    switch (component) {
        case Component::era:
            return std::pair{UCAL_ERA, 1};
        case Component::year:
            return std::pair{UCAL_YEAR, 1};
        case Component::yearForWeekOfYear:
            return std::pair{UCAL_YEAR_WOY, 1};
        case Component::quarter:
            return std::pair{UCAL_MONTH, 3};
        case Component::month:
            return std::pair{UCAL_MONTH, 1};
        case Component::weekOfYear:
        case Component::weekOfMonth:
        case Component::weekdayOrdinal:
            return std::pair{UCAL_WEEK_OF_YEAR, 1};
        case Component::day:
        case Component::weekday:
            return std::pair{UCAL_DATE, 1};
        // Hours and smaller units end up here and are added as plain seconds, so an hour is 3600
        // seconds even across a clock change.
        default:
            return std::nullopt;
    }
}

double secondsPerUnit(Component component) {
    switch (component) {
        case Component::hour:
            return 3600;
        case Component::minute:
            return 60;
        case Component::second:
            return 1;
        case Component::nanosecond:
            return 1e-9;
        default:
            // Calendar units have no fixed length. Callers ask only for hours and smaller.
            return 0;
    }
}

// Calendar units move the calendar at once, while time units only collect in extraSeconds for
// finish to add. False means that ICU refused or the amount is out of its range, and the calendar
// should then be abandoned.
bool addTo(icu::Calendar& calendar, Component component, int64_t value, double& extraSeconds) {
    if (value == 0) return true;
    if (auto wall = addedField(component)) {
        int64_t amount = value * wall->second;
        // ICU adds 32-bit amounts. The test comes after the multiplication because a quarter count
        // can fit while its months do not: 1000000000 quarters are 3000000000 months.
        if (amount > std::numeric_limits<int32_t>::max() || amount < std::numeric_limits<int32_t>::min())
            return false;
        UErrorCode status = U_ZERO_ERROR;
        calendar.add(wall->first, static_cast<int32_t>(amount), status);
        return U_SUCCESS(status);
    }
    extraSeconds += static_cast<double>(value) * secondsPerUnit(component);
    return true;
}

// The two extras differ in unit: `fraction` is in milliseconds and joins the ICU time,
// `extraSeconds` is in seconds and joins the converted date.
std::optional<Date> finish(icu::Calendar& calendar, double fraction, double extraSeconds) {
    UErrorCode status = U_ZERO_ERROR;
    UDate result = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return icu_support::fromUDate(result + fraction) + extraSeconds;
}

// Sub-millisecond part of a date, which ICU's fields do not carry.
double millisecondFraction(Date date) {
    double millis = icu_support::toUDate(date);
    return millis - std::floor(millis);
}

// What dayMatches may compare, read once for each day the search visits.
struct DayFields {
    CivilDay day;
    int32_t weekday, weekdayOrdinal, weekOfMonth, weekOfYear, yearForWeekOfYear;
};

DayFields readDay(icu::Calendar& calendar) {
    return {currentDay(calendar),
            field(calendar, UCAL_DAY_OF_WEEK),
            field(calendar, UCAL_DAY_OF_WEEK_IN_MONTH),
            field(calendar, UCAL_WEEK_OF_MONTH),
            field(calendar, UCAL_WEEK_OF_YEAR),
            field(calendar, UCAL_YEAR_WOY)};
}

// A field that was not given accepts anything, so empty components match every day.
bool matches(const std::optional<int64_t>& wanted, int64_t actual) { return !wanted || *wanted == actual; }

// Month and quarter are shifted to count from 1 before comparing. The leap flag is not compared,
// so a leap month matches under the number it shares. Clock fields are left to candidates.
bool dayMatches(const DateComponents& m, const DayFields& d) {
    return matches(m.era, d.day.era) && matches(m.year, d.day.year) && matches(m.month, d.day.month + 1) &&
           matches(m.quarter, d.day.month / 3 + 1) && matches(m.day, d.day.day) &&
           matches(m.weekday, d.weekday) && matches(m.weekdayOrdinal, d.weekdayOrdinal) &&
           matches(m.weekOfMonth, d.weekOfMonth) && matches(m.weekOfYear, d.weekOfYear) &&
           matches(m.yearForWeekOfYear, d.yearForWeekOfYear);
}

// Candidate values of one time field: the given value, every value when a smaller field is given
// (larger fields are free), else the minimum.
std::vector<int32_t> candidates(const std::optional<int64_t>& given, bool smallerGiven, int32_t count) {
    if (given) {
        // An empty list means the value can never occur, such as hour 24 or second 60, and
        // findNext then gives up at once.
        if (*given < 0 || *given >= count) return {};
        return {static_cast<int32_t>(*given)};
    }
    // With only minute 30 given, the hours run from 0 to 23, the minute is 30 and the second is 0,
    // which matches once an hour.
    if (!smallerGiven) return {0};
    std::vector<int32_t> all(count);
    for (int32_t i = 0; i < count; ++i) all[i] = i;
    return all;
}

// `exact` is false when the wanted clock time does not exist on that day and a neighbouring moment
// stands in for it.
struct Match {
    Date date;
    bool exact;
};

bool isWeekendDay(icu::Calendar& calendar, int32_t weekday) {
    UErrorCode status = U_ZERO_ERROR;
    // Days on which a weekend begins or ends partway also count, since just plain weekdays are
    // excluded.
    return calendar.getDayOfWeekType(static_cast<UCalendarDaysOfWeek>(weekday), status) != UCAL_WEEKDAY;
}

std::vector<std::string> symbols(const Calendar::Impl& impl, icu_support::SymbolKind kind) {
    UErrorCode status = U_ZERO_ERROR;
    // Month names depend on the calendar as well as the language, so the identifier goes into the
    // locale: a Hebrew calendar gets Hebrew month names. A failure gives an empty list.
    auto locale =
        icu_support::withKeyword(icu_support::toIcuLocale(impl.locale), "calendar", icuType(impl.identifier));
    icu::DateFormatSymbols table(locale, status);
    if (U_FAILURE(status)) return {};
    return icu_support::symbolNames(table, kind);
}

}  // namespace

// Takes the locale and zone of this moment. Later changes of the environment do not reach the
// finished calendar, unlike current().
Calendar::Calendar(Identifier identifier) {
    Impl settings;
    settings.identifier = identifier;
    settings.locale = Locale::current();
    settings.zone = TimeZone::current();
    impl_ = build(std::move(settings));
}

Calendar Calendar::current() {
    // Building an ICU calendar is not cheap and callers ask per photo; one per environment.
    static std::mutex mutex;
    static std::optional<Calendar> cached;
    static uint64_t generation = 0;
    // Held through the check, the rebuild and the copy for the caller, so no thread sees a
    // half-replaced cache.
    std::lock_guard lock(mutex);
    if (!cached || generation != environmentGeneration()) {
        // Noted before the locale and zone are read. A change that arrives during the build then
        // shows up as a new generation on the next call.
        generation = environmentGeneration();
        cached = icu_support::localeCalendar(Locale::current(), TimeZone::current());
    }
    return *cached;
}

Calendar::Identifier Calendar::identifier() const { return impl_->identifier; }
const Locale& Calendar::locale() const { return impl_->locale; }
const TimeZone& Calendar::timeZone() const { return impl_->zone; }

// Week rules set explicitly survive the change, while unset ones follow the new locale. The
// identifier stays as it was.
void Calendar::setLocale(Locale locale) {
    auto settings = copySettings(*impl_);
    settings.locale = std::move(locale);
    impl_ = build(std::move(settings));
}

void Calendar::setTimeZone(TimeZone zone) {
    auto settings = copySettings(*impl_);
    settings.zone = std::move(zone);
    impl_ = build(std::move(settings));
}

int64_t Calendar::firstWeekday() const { return impl_->prototype->getFirstDayOfWeek(); }

void Calendar::setFirstWeekday(int64_t weekday) {
    // 1 is Sunday and 7 is Saturday. Other numbers leave the calendar unchanged, without an error.
    if (weekday < 1 || weekday > 7) return;
    auto settings = copySettings(*impl_);
    settings.firstWeekday = weekday;
    impl_ = build(std::move(settings));
}

int64_t Calendar::minimumDaysInFirstWeek() const { return impl_->prototype->getMinimalDaysInFirstWeek(); }

void Calendar::setMinimumDaysInFirstWeek(int64_t days) {
    // A week has seven days, so other values are ignored. Together with firstWeekday this decides
    // which week is number 1: Monday and 4 give the ISO numbering.
    if (days < 1 || days > 7) return;
    auto settings = copySettings(*impl_);
    settings.minimumDays = days;
    impl_ = build(std::move(settings));
}

int64_t Calendar::component(Component component, Date date) const {
    auto calendar = working(*impl_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icu_support::toUDate(date), status);
    return readComponent(*calendar, component, date).value_or(0);
}

DateComponents Calendar::dateComponents(const std::set<Component>& components, Date date) const {
    auto calendar = working(*impl_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icu_support::toUDate(date), status);
    DateComponents result;
    // One clone, set once, serves all requested components. Those not requested stay unset.
    for (auto component : components) assign(result, component, readComponent(*calendar, component, date));
    return result;
}

DateComponents Calendar::dateComponents(const std::set<Component>& components, Date start, Date end) const {
    auto calendar = working(*impl_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icu_support::toUDate(start), status);
    UDate target = icu_support::toUDate(end);
    DateComponents result;
    // Calendar units first, each moving the calendar on by what it counted; then the rest in seconds.
    const std::pair<Component, UCalendarDateFields> wallUnits[] = {
        {Component::era, UCAL_ERA},
        {Component::year, UCAL_YEAR},
        {Component::month, UCAL_MONTH},
        {Component::weekOfYear, UCAL_WEEK_OF_YEAR},
        {Component::weekOfMonth, UCAL_WEEK_OF_YEAR},
        {Component::day, UCAL_DATE},
    };
    // The order from large to small decides the split. From 15 January 10:00 to 20 March 12:30,
    // months take 2 and days the remaining 5; without months, days would take all 64 in a common
    // year. Both week components use the same field, so if both are asked for, the second finds no
    // whole week left. Components without a row, such as quarter, stay unset.
    for (auto [component, unit] : wallUnits) {
        if (!components.count(component)) continue;
        // ICU calls do nothing once the status holds a failure, so one failed unit would silence
        // the later ones.
        status = U_ZERO_ERROR;
        int32_t difference = calendar->fieldDifference(target, unit, status);
        assign(result, component, U_SUCCESS(status) ? difference : 0);
    }
    status = U_ZERO_ERROR;
    // What the calendar units left over, turned from milliseconds into seconds. It is negative
    // when `end` lies before `start`.
    double remaining = (target - calendar->getTime(status)) / 1000.0;
    for (auto component : {Component::hour, Component::minute, Component::second}) {
        if (!components.count(component)) continue;
        double unit = secondsPerUnit(component);
        // Rounding towards zero gives all parts the same sign: -5400 seconds become -1 hour and
        // -30 minutes, not -2 hours and 30 minutes.
        auto count = static_cast<int64_t>(std::trunc(remaining / unit));
        assign(result, component, count);
        remaining -= static_cast<double>(count) * unit;
    }
    if (components.count(Component::nanosecond)) result.nanosecond = std::llround(remaining * 1e9);
    return result;
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
    auto calendar = working(*impl_);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Without this, components that are not given would come from the moment the prototype was
    // created.
    calendar->clear();
    // Week-based fields first: ICU lets the fields set last decide, so a given day wins over a weekday.
    if (c.yearForWeekOfYear) calendar->set(UCAL_YEAR_WOY, clampToInt32(*c.yearForWeekOfYear));
    if (c.weekOfYear) calendar->set(UCAL_WEEK_OF_YEAR, clampToInt32(*c.weekOfYear));
    if (c.weekOfMonth) calendar->set(UCAL_WEEK_OF_MONTH, clampToInt32(*c.weekOfMonth));
    if (c.weekday) calendar->set(UCAL_DAY_OF_WEEK, clampToInt32(*c.weekday));
    if (c.weekdayOrdinal) calendar->set(UCAL_DAY_OF_WEEK_IN_MONTH, clampToInt32(*c.weekdayOrdinal));
    if (c.era) calendar->set(UCAL_ERA, clampToInt32(*c.era));
    if (c.year) calendar->set(UCAL_YEAR, clampToInt32(*c.year));
    if (c.month) calendar->set(UCAL_MONTH, clampToInt32(*c.month - 1));
    // ICU calendars are lenient unless told otherwise, so day 32 of January becomes 1 February
    // rather than a failure.
    if (c.day) calendar->set(UCAL_DATE, clampToInt32(*c.day));
    if (c.hour) calendar->set(UCAL_HOUR_OF_DAY, clampToInt32(*c.hour));
    if (c.minute) calendar->set(UCAL_MINUTE, clampToInt32(*c.minute));
    if (c.second) calendar->set(UCAL_SECOND, clampToInt32(*c.second));
    double fraction = 0;
    if (c.nanosecond) {
        // ICU takes whole milliseconds and finish adds the rest: 123456789 nanoseconds become 123
        // milliseconds and a fraction of 0.456789.
        calendar->set(UCAL_MILLISECOND, clampToInt32(*c.nanosecond / 1'000'000));
        fraction = static_cast<double>(*c.nanosecond % 1'000'000) / 1e6;
    }
    return finish(*calendar, fraction, 0);
}

// Goes through the other overload with a single field set, so both follow the same rules for
// ranges and clock changes.
std::optional<Date> Calendar::dateByAdding(Component component, int64_t value, Date date) const {
    DateComponents components;
    assign(components, component, value);
    return dateByAdding(components, date);
}

std::optional<Date> Calendar::dateByAdding(const DateComponents& c, Date date) const {
    auto calendar = working(*impl_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icu_support::toUDate(date), status);
    double extraSeconds = 0;
    // Large units come first because ICU shortens a day that the target month lacks. 30 January
    // plus one month and one day goes to 28 February and then 1 March in a common year; adding the
    // day first would end on 28 February.
    const std::pair<Component, const std::optional<int64_t>*> order[] = {
        {Component::era, &c.era},
        {Component::year, &c.year},
        {Component::yearForWeekOfYear, &c.yearForWeekOfYear},
        {Component::quarter, &c.quarter},
        {Component::month, &c.month},
        {Component::weekOfYear, &c.weekOfYear},
        {Component::weekOfMonth, &c.weekOfMonth},
        {Component::weekdayOrdinal, &c.weekdayOrdinal},
        {Component::day, &c.day},
        {Component::weekday, &c.weekday},
        {Component::hour, &c.hour},
        {Component::minute, &c.minute},
        {Component::second, &c.second},
        {Component::nanosecond, &c.nanosecond},
    };
    // One failed step discards the whole sum, so a partly moved date never gets out.
    for (auto [component, value] : order)
        if (*value && !addTo(*calendar, component, **value, extraSeconds)) return std::nullopt;
    return finish(*calendar, millisecondFraction(date), extraSeconds);
}

Date Calendar::startOfDay(Date date) const {
    auto calendar = working(*impl_);
    auto day = dayOf(*calendar, date);
    UDate start = dayStart(*calendar, day);
    // If the start cannot be worked out, the date comes back unchanged.
    return valid(start) ? icu_support::fromUDate(start) : date;
}

std::optional<DateInterval> Calendar::dateInterval(Component component, Date date) const {
    auto calendar = working(*impl_);
    auto day = dayOf(*calendar, date);
    // Both ends are starts of days, with `next` the first day after the span. Lengths therefore
    // follow the clocks: a day with a change can last 23 or 25 hours.
    auto interval = [&](const CivilDay& first, const CivilDay& next) -> std::optional<DateInterval> {
        UDate start = dayStart(*calendar, first), end = dayStart(*calendar, next);
        if (!valid(start) || !valid(end)) return std::nullopt;
        return DateInterval::between(icu_support::fromUDate(start), icu_support::fromUDate(end));
    };
    // Gives the day one unit after `first`. It moves the shared calendar, which does no harm
    // because interval works from the two named days.
    auto following = [&](CivilDay first, UCalendarDateFields unit) {
        moveToNoon(*calendar, first, 0);
        UErrorCode status = U_ZERO_ERROR;
        calendar->add(unit, 1, status);
        return currentDay(*calendar);
    };
    switch (component) {
        case Component::day:
            return interval(day, addDays(*calendar, day, 1));
        case Component::month: {
            CivilDay first = day;
            // The leap flag is kept, so a date in a leap month gets that month and not its
            // namesake.
            first.day = 1;
            return interval(first, following(first, UCAL_MONTH));
        }
        case Component::year: {
            CivilDay first = day;
            first.month = 0;
            first.day = 1;
            // The date may lie in a leap month, but the first month is meant here, so the flag
            // must not carry over.
            first.leapMonth = false;
            return interval(first, following(first, UCAL_YEAR));
        }
        case Component::weekOfYear:
        case Component::weekOfMonth: {
            moveToNoon(*calendar, day, 0);
            int32_t weekday = field(*calendar, UCAL_DAY_OF_WEEK);
            // Adding 7 keeps the remainder from going negative. With weeks starting on Monday (2),
            // a Sunday (1) goes back 6 days and a Monday 0.
            int32_t back = (weekday - calendar->getFirstDayOfWeek() + 7) % 7;
            CivilDay first = addDays(*calendar, day, -back);
            return interval(first, addDays(*calendar, first, 7));
        }
        case Component::hour:
        case Component::minute:
        case Component::second: {
            // The helpers are not used in this branch; the calendar is put back on the exact
            // moment so that its clock fields can be read.
            UErrorCode status = U_ZERO_ERROR;
            calendar->setTime(icu_support::toUDate(date), status);
            double seconds = date.timeIntervalSince1970();
            double offset = seconds - std::floor(seconds);
            // Collects the time since the unit began. For 14:25:40.5 and an hour this is 0.5 + 40
            // + 1500 = 1540.5 seconds. Subtracting it from the date, rather than rebuilding 14:00
            // from fields, keeps the right one of two hours that a clock change repeats.
            if (component != Component::second) offset += field(*calendar, UCAL_SECOND);
            if (component == Component::hour) offset += field(*calendar, UCAL_MINUTE) * 60.0;
            return DateInterval(date - offset, secondsPerUnit(component));
        }
        default:
            return std::nullopt;
    }
}

namespace {

// Finds the first matching moment after `start` by walking day by day and trying the allowed clock
// times on each day that fits. The date fields filter days and the clock fields produce times.
std::optional<Match> findNext(const Calendar::Impl& impl, Date start, const DateComponents& m,
                              Calendar::MatchingPolicy matchingPolicy,
                              Calendar::RepeatedTimePolicy repeatedTimePolicy) {
    using MatchingPolicy = Calendar::MatchingPolicy;
    auto hours = candidates(m.hour, m.minute || m.second, 24);
    auto minutes = candidates(m.minute, m.second.has_value(), 60);
    auto seconds = candidates(m.second, false, 60);
    if (hours.empty() || minutes.empty() || seconds.empty()) return std::nullopt;

    // Take 02:30 on a day when clocks jump from 02:00 to 03:00. The default gives 03:00, the LAST
    // option 03:30 and the FIRST option 01:30. Strict matching uses the default too and rejects
    // the result further down.
    UCalendarWallTimeOption skipped = UCAL_WALLTIME_NEXT_VALID;
    if (matchingPolicy == MatchingPolicy::nextTimePreservingSmallerComponents) skipped = UCAL_WALLTIME_LAST;
    if (matchingPolicy == MatchingPolicy::previousTimePreservingSmallerComponents)
        skipped = UCAL_WALLTIME_FIRST;
    UCalendarWallTimeOption repeated =
        repeatedTimePolicy == Calendar::RepeatedTimePolicy::first ? UCAL_WALLTIME_FIRST : UCAL_WALLTIME_LAST;

    // Two clones, because wallTime moves the calendar it works on. The stepper has to stay at noon
    // of the current day for the next step.
    auto stepper = working(impl);
    auto probe = working(impl);
    UDate after = icu_support::toUDate(start);
    // The walk begins with the day of `start` itself, as a later time on that day may match.
    moveToNoon(*stepper, dayOf(*stepper, start), 0);
    // Eight years reach every 29 February.
    constexpr int maximumDays = 8 * 366 + 2;
    // Leap days can lie eight years apart, as 1896 and 1904 do with no 29 February in 1900. The
    // bound also ends searches for days that never occur, such as 31 April.
    for (int i = 0; i < maximumDays; ++i) {
        if (i > 0) {
            UErrorCode status = U_ZERO_ERROR;
            stepper->add(UCAL_DATE, 1, status);
            if (U_FAILURE(status)) return std::nullopt;
        }
        auto fields = readDay(*stepper);
        // Years only grow along the walk, so nothing further on can match. If an era was given and
        // the day is in another one, the walk continues, because a later era starts its years
        // again.
        if (m.year && (!m.era || *m.era == fields.day.era) && fields.day.year > *m.year) return std::nullopt;
        if (!dayMatches(m, fields)) continue;
        // The lists ascend, so the times of a day are tried in clock order and the first one
        // accepted is returned.
        for (auto hour : hours)
            for (auto minute : minutes)
                for (auto second : seconds) {
                    UDate time = wallTime(*probe, fields.day, hour, minute, second, skipped, repeated);
                    // Validity comes first because a NaN would pass the comparison. Equal times
                    // are refused too: enumerateDates starts again from its last match and would
                    // otherwise find it forever.
                    if (!valid(time) || time <= after) continue;
                    UErrorCode status = U_ZERO_ERROR;
                    probe->setTime(time, status);
                    // Reads the moment back to see whether it still shows the wanted time. 02:30
                    // moved to 03:00 fails on the hour, and a time pushed into a neighbouring day
                    // fails on the date.
                    bool exact =
                        field(*probe, UCAL_HOUR_OF_DAY) == hour && field(*probe, UCAL_MINUTE) == minute &&
                        field(*probe, UCAL_SECOND) == second && field(*probe, UCAL_DATE) == fields.day.day;
                    // Strict matching goes on to the next time or day instead of accepting a
                    // substitute.
                    if (!exact && matchingPolicy == MatchingPolicy::strict) continue;
                    return Match{icu_support::fromUDate(time), exact};
                }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Date> Calendar::nextDate(Date start, const DateComponents& matching,
                                       MatchingPolicy matchingPolicy,
                                       RepeatedTimePolicy repeatedTimePolicy) const {
    auto match = findNext(*impl_, start, matching, matchingPolicy, repeatedTimePolicy);
    if (!match) return std::nullopt;
    // Whether the match was exact is dropped here; enumerateDates hands it to its block.
    return match->date;
}

void Calendar::enumerateDates(Date start, const DateComponents& matching, MatchingPolicy matchingPolicy,
                              RepeatedTimePolicy repeatedTimePolicy, const EnumerationBlock& block) const {
    bool stop = false;
    while (!stop) {
        auto match = findNext(*impl_, start, matching, matchingPolicy, repeatedTimePolicy);
        if (!match) return;
        block(match->date, match->exact, stop);
        // Each round searches strictly after the last match, and the limit on days counts anew
        // from there. The loop ends when the block sets `stop` or no match is left.
        start = match->date;
    }
}

bool Calendar::isDateInWeekend(Date date) const {
    auto calendar = working(*impl_);
    UErrorCode status = U_ZERO_ERROR;
    // Asks about the moment, not the day, so a weekend that begins partway through a day is
    // respected. nextWeekend counts whole days.
    bool weekend = calendar->isWeekend(icu_support::toUDate(date), status);
    return U_SUCCESS(status) && weekend;
}

std::optional<DateInterval> Calendar::nextWeekend(Date date) const {
    auto calendar = working(*impl_);
    bool anyWeekend = false;
    for (int32_t weekday = 1; weekday <= 7; ++weekday)
        anyWeekend = anyWeekend || isWeekendDay(*calendar, weekday);
    // A region without weekend days would never give a result, so the walk is spared.
    if (!anyWeekend) return std::nullopt;

    auto day = dayOf(*calendar, date);
    // Moves the shared calendar to the day asked about. The loop survives this because it keeps
    // its place in `day`.
    auto weekdayOf = [&](const CivilDay& d) {
        moveToNoon(*calendar, d, 0);
        return field(*calendar, UCAL_DAY_OF_WEEK);
    };
    auto isWeekend = [&](const CivilDay& d) { return isWeekendDay(*calendar, weekdayOf(d)); };
    // A weekend is recognised by its first day, which needs the day before. A Sunday therefore
    // does not count as the start of a new one.
    bool previousIsWeekend = isWeekend(addDays(*calendar, day, -1));
    // Two weeks and a day leave room to pass over a weekend that has already begun. From a
    // Saturday afternoon, today's start is too early and the Saturday seven days on is taken.
    for (int i = 0; i < 15; ++i, day = addDays(*calendar, day, 1)) {
        bool weekend = isWeekend(day);
        if (weekend && !previousIsWeekend) {
            UDate start = dayStart(*calendar, day);
            // A date exactly at the start of a weekend gets the following one.
            if (valid(start) && start > icu_support::toUDate(date)) {
                auto end = addDays(*calendar, day, 1);
                // `end` stops at the first day that is not part of the weekend, so Saturday and
                // Sunday run from Saturday's start to Monday's start.
                for (int j = 0; j < 7 && isWeekend(end); ++j) end = addDays(*calendar, end, 1);
                UDate finish = dayStart(*calendar, end);
                if (!valid(finish)) return std::nullopt;
                return DateInterval::between(icu_support::fromUDate(start), icu_support::fromUDate(finish));
            }
        }
        previousIsWeekend = weekend;
    }
    return std::nullopt;
}

// Compares days as this calendar and its time zone name them, so two moments minutes apart can
// differ and two almost a day apart can agree. Era and leap month count because year and month
// numbers repeat.
bool Calendar::isDate(Date date, Date inSameDayAs) const {
    auto calendar = working(*impl_);
    auto a = dayOf(*calendar, date);
    auto b = dayOf(*calendar, inSameDayAs);
    return a.era == b.era && a.year == b.year && a.month == b.month && a.leapMonth == b.leapMonth &&
           a.day == b.day;
}

bool Calendar::isDateInToday(Date date) const { return isDate(date, Date()); }

bool Calendar::isDateInYesterday(Date date) const {
    // Steps by a calendar day rather than 24 hours, which could miss yesterday when a day is 23 or
    // 25 hours long. If the step fails, the answer is false.
    auto yesterday = dateByAdding(Component::day, -1, Date());
    return yesterday && isDate(date, *yesterday);
}

bool Calendar::isDateInTomorrow(Date date) const {
    auto tomorrow = dateByAdding(Component::day, 1, Date());
    return tomorrow && isDate(date, *tomorrow);
}

std::vector<std::string> Calendar::monthSymbols() const {
    return symbols(*impl_, icu_support::SymbolKind::months);
}

std::vector<std::string> Calendar::standaloneMonthSymbols() const {
    // Some languages, Russian among them, write a month differently on its own than inside a date.
    return symbols(*impl_, icu_support::SymbolKind::standaloneMonths);
}

std::vector<std::string> Calendar::weekdaySymbols() const {
    return symbols(*impl_, icu_support::SymbolKind::weekdays);
}

// Compares the week rules in force, so setting a first weekday that the locale has anyway leaves
// two calendars equal.
bool Calendar::operator==(const Calendar& other) const {
    return impl_->identifier == other.impl_->identifier && impl_->locale == other.impl_->locale &&
           impl_->zone == other.impl_->zone && firstWeekday() == other.firstWeekday() &&
           minimumDaysInFirstWeek() == other.minimumDaysInFirstWeek();
}

namespace icu_support {
// The caller owns a clone and may change it freely; this calendar does not notice.
std::unique_ptr<icu::Calendar> toIcuCalendar(const Calendar& calendar) { return working(calendar.impl()); }
const char* calendarType(const Calendar& calendar) { return icuType(calendar.identifier()); }

Calendar localeCalendar(const Locale& locale, const TimeZone& zone) {
    UErrorCode status = U_ZERO_ERROR;
    // Created only to learn which calendar the locale prefers, for example the Buddhist one for
    // Thailand. build then makes the real one with the zone, and a failure here means gregorian.
    std::unique_ptr<icu::Calendar> probe(icu::Calendar::createInstance(toIcuLocale(locale), status));
    Calendar::Impl settings;
    settings.identifier =
        U_SUCCESS(status) && probe ? identifierForIcuType(probe->getType()) : Identifier::gregorian;
    settings.locale = locale;
    settings.zone = zone;
    return Calendar(build(std::move(settings)));
}
}  // namespace icu_support

}  // namespace foundation
