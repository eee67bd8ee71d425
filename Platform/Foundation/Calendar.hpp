#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DateComponents.hpp"
#include "Platform/Foundation/DateInterval.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"

namespace foundation {

class Calendar;
namespace icu_support {
Calendar localeCalendar(const Locale& locale, const TimeZone& zone);
}

// A calendar system with its week rules, in a locale and a time zone. A value: copies are independent,
// and one instance may be used from several threads at once.
class Calendar {
  public:
    enum class Identifier {
        gregorian,
        buddhist,
        chinese,
        coptic,
        ethiopicAmeteAlem,
        ethiopicAmeteMihret,
        hebrew,
        indian,
        islamic,
        islamicCivil,
        islamicTabular,
        islamicUmmAlQura,
        iso8601,
        japanese,
        persian,
        republicOfChina,
    };
    enum class Component {
        era,
        year,
        month,
        day,
        hour,
        minute,
        second,
        weekday,
        weekdayOrdinal,
        quarter,
        weekOfMonth,
        weekOfYear,
        yearForWeekOfYear,
        nanosecond,
    };
    // What a search for matching components does with a wall time the zone skips (a daylight-saving
    // gap): take the first time after the gap, keep the smaller fields after or before it, or skip the day.
    enum class MatchingPolicy {
        nextTime,
        nextTimePreservingSmallerComponents,
        previousTimePreservingSmallerComponents,
        strict
    };
    // Which of a wall time that occurs twice (clocks set back) a search or a day start takes.
    enum class RepeatedTimePolicy { first, last };
    using EnumerationBlock = std::function<void(std::optional<Date> date, bool exactMatch, bool& stop)>;

    // The given system in the device's locale and time zone.
    explicit Calendar(Identifier identifier);
    // The device locale's own calendar system (Buddhist for th_TH, for instance), its locale and zone.
    static Calendar current();

    Identifier identifier() const;
    const Locale& locale() const;
    void setLocale(Locale locale);
    const TimeZone& timeZone() const;
    void setTimeZone(TimeZone zone);
    // 1 is Sunday. Defaults come from the locale's region.
    int64_t firstWeekday() const;
    void setFirstWeekday(int64_t weekday);
    int64_t minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int64_t days);

    int64_t component(Component component, Date date) const;
    DateComponents dateComponents(const std::set<Component>& components, Date date) const;
    // The difference from `start` to `end` in the given units, larger units first (negative when
    // `end` is earlier). Days count calendar days, so a 23-hour day across a clock change is one day.
    DateComponents dateComponents(const std::set<Component>& components, Date start, Date end) const;
    // The date the components name; fields left out take their smallest value (the year 1970 when no
    // year is given), overflowing fields carry. A wall time the zone lives twice gives its first
    // occurrence; one inside a skipped hour is read with the offset before the jump (02:30 → 03:30).
    std::optional<Date> date(const DateComponents& components) const;
    std::optional<Date> dateByAdding(Component component, int64_t value, Date date) const;
    std::optional<Date> dateByAdding(const DateComponents& components, Date date) const;

    // The first moment of the day: midnight, or the first time after midnight where the zone skips it.
    Date startOfDay(Date date) const;
    // The era, year, month, week (of year or month), day, hour, minute or second holding `date`.
    std::optional<DateInterval> dateInterval(Component component, Date date) const;

    // The first date after `start` whose fields match; fields left out that are smaller than the smallest
    // given one must be at their minimum, larger ones are free. None when nothing matches within
    // eight years. Day numbers a month lacks never match.
    std::optional<Date> nextDate(Date start, const DateComponents& matching, MatchingPolicy matchingPolicy,
                                 RepeatedTimePolicy repeatedTimePolicy = RepeatedTimePolicy::first) const;
    // Calls `block` with each matching date after `start`, in order, until it sets `stop` or no date matches.
    void enumerateDates(Date start, const DateComponents& matching, MatchingPolicy matchingPolicy,
                        RepeatedTimePolicy repeatedTimePolicy, const EnumerationBlock& block) const;

    bool isDateInWeekend(Date date) const;
    // The next weekend that begins after `date`: from its first day's start to the start of the next
    // working day. None in a region without a weekend.
    std::optional<DateInterval> nextWeekend(Date date) const;

    bool isDate(Date date, Date inSameDayAs) const;
    bool isDateInToday(Date date) const;
    bool isDateInYesterday(Date date) const;
    bool isDateInTomorrow(Date date) const;

    // Names in the calendar's locale: full month names in a date ("января") and standing alone
    // ("январь"), and full weekday names from Sunday.
    std::vector<std::string> monthSymbols() const;
    std::vector<std::string> standaloneMonthSymbols() const;
    std::vector<std::string> weekdaySymbols() const;

    bool operator==(const Calendar& other) const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

  private:
    friend Calendar icu_support::localeCalendar(const Locale&, const TimeZone&);
    explicit Calendar(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

}  // namespace foundation
