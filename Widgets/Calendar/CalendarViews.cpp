/*
 * Computes the dates of a month grid and turns them into nested declarative views. SUCalendarView
 * takes the calendar and the current time from the environment and passes the month's interval
 * down: CalendarView makes a block per month, MonthView a row per week anchor, WeekView a cell per
 * day. The cell builder travels down the same path as a function, so the grid code knows nothing
 * of how a day looks. The date lists all come from collectDates, which differs between callers
 * only in the interval and the components to match.
 */
#include "Widgets/Calendar/CalendarViews.hpp"

#include <memory>

#include "Platform/Foundation/Unicode.hpp"

namespace vevizor {

namespace {

using CalendarGridComponent = foundation::Calendar::Component;

// On their own these components match once a day. Callers narrow them: adding a day of 1 gives
// once a month, adding a weekday gives once a week.
foundation::DateComponents midnightComponents() {
    foundation::DateComponents components;
    components.hour = 0;
    components.minute = 0;
    components.second = 0;
    return components;
}

// Era and year are compared along with the month, so March of one year is not taken for March of
// another.
bool inSameMonth(foundation::Date a, foundation::Date b, const foundation::Calendar& calendar) {
    return calendar.component(CalendarGridComponent::era, a) == calendar.component(CalendarGridComponent::era, b) &&
           calendar.component(CalendarGridComponent::year, a) == calendar.component(CalendarGridComponent::year, b) &&
           calendar.component(CalendarGridComponent::month, a) == calendar.component(CalendarGridComponent::month, b);
}

std::string dateIdentifier(foundation::Date date) { return date.description(); }

std::shared_ptr<foundation::DateFormatter> patternFormatter(std::string pattern) {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setDateFormat(std::move(pattern));
    return formatter;
}

declarative::View calendarDayNumber(const std::string& dayString, const std::string& colorName) {
    return declarative::Text(dayString)
        .font(declarative::Font::system(10, declarative::Font::Weight::light, declarative::Font::Design::standard))
        .foregroundColor(declarative::Color::named(colorName));
}

}  // namespace

std::vector<foundation::Date> collectDates(const foundation::Calendar& calendar, const foundation::DateInterval& interval,
                                           const foundation::DateComponents& components) {
    // The start goes in by hand because the enumeration reports only later dates. It is therefore
    // in the list even when it does not match the components, and appears once when it does.
    std::vector<foundation::Date> dates = {interval.start};
    auto end = interval.end();
    calendar.enumerateDates(interval.start, components, foundation::Calendar::MatchingPolicy::nextTime,
                            foundation::Calendar::RepeatedTimePolicy::first,
                            [&](std::optional<foundation::Date> date, bool, bool& stop) {
                                if (!date) return;
                                // The end is exclusive. For an interval of exactly one month, the
                                // next match for day 1 equals the end, so monthStarts returns one
                                // date and not two. Setting stop is also what finishes the
                                // enumeration.
                                if (*date >= end) {
                                    stop = true;
                                    return;
                                }
                                dates.push_back(*date);
                            });
    return dates;
}

std::vector<foundation::Date> monthStarts(const foundation::Calendar& calendar, const foundation::DateInterval& interval) {
    auto components = midnightComponents();
    components.day = 1;
    return collectDates(calendar, interval, components);
}

std::vector<foundation::Date> weekStarts(const foundation::Calendar& calendar, foundation::Date month) {
    auto interval = calendar.dateInterval(CalendarGridComponent::month, month);
    if (!interval) return {};
    auto components = midnightComponents();
    // With Sunday as first weekday, a 31-day month that begins on a Wednesday gives the anchors 1,
    // 5, 12, 19 and 26, so five rows. The first anchor is the 1st itself, not the Sunday before
    // it, which keeps every anchor inside the month.
    components.weekday = calendar.firstWeekday();
    return collectDates(calendar, *interval, components);
}

// Widens an anchor to its whole week, so the row for a Wednesday the 1st begins with days of the
// previous month. The week's start plus the six midnights after it make seven dates; the next
// midnight is the excluded end.
std::vector<foundation::Date> weekDays(const foundation::Calendar& calendar, foundation::Date week) {
    auto interval = calendar.dateInterval(CalendarGridComponent::weekOfYear, week);
    if (!interval) return {};
    return collectDates(calendar, *interval, midnightComponents());
}

std::string calendarTitle(const CalendarStyle& style, foundation::Date now, const foundation::Calendar& calendar) {
    auto formatter = patternFormatter(style.titleStyle == CalendarStyle::TitleStyle::month ? "MMMM" : "EEEE");
    formatter->setLocale(calendar.locale());
    // The formatter takes the calendar's time zone so that, close to midnight, the title names the
    // same day or month as the grid.
    formatter->setTimeZone(calendar.timeZone());
    // Some locales write these names in lower case: Spanish "marzo" becomes "Marzo".
    return foundation::capitalized(formatter->string(now));
}

std::shared_ptr<foundation::DateFormatter> monthDateFormatter() { return patternFormatter("MMMM"); }
std::shared_ptr<foundation::DateFormatter> monthAndYearDateFormatter() { return patternFormatter("MMMM yyyy"); }
std::shared_ptr<foundation::DateFormatter> weekdayDateFormatter() { return patternFormatter("EEEE"); }

declarative::View WeekView::body(const declarative::EnvironmentValues& environment) const {
    const auto& calendar = environment.calendar;
    std::vector<std::pair<std::string, declarative::View>> cells;
    for (auto day : weekDays(calendar, week)) {
        auto cell = content(day);
        // The anchor lies inside the month being drawn, so comparing with it is the same as
        // comparing with that month. A hidden cell still takes up its space, which keeps the
        // weekdays lined up between rows.
        if (!inSameMonth(day, week, calendar)) cell = cell.hidden();
        cells.emplace_back(dateIdentifier(day),
                           declarative::LazyHStack(declarative::VerticalAlignment::center, std::nullopt, {cell}));
    }
    return declarative::LazyHStack(declarative::VerticalAlignment::center, std::nullopt,
                                   {declarative::ForEachViews(std::move(cells))});
}

declarative::View MonthView::body(const declarative::EnvironmentValues& environment) const {
    const auto& calendar = environment.calendar;
    std::vector<std::pair<std::string, declarative::View>> rows;
    // The anchor's date text serves as the row's identity, so anchors within one month must
    // differ.
    for (auto anchor : weekStarts(calendar, month)) rows.emplace_back(dateIdentifier(anchor), WeekView{anchor, content});
    std::vector<declarative::View> children;
    if (showHeader) {
        children.push_back(declarative::Text(calendarTitle(style, environment.now, calendar))
                               .multilineTextAlignment(declarative::TextAlignment::leading)
                               .lineLimit(1)
                               .minimumScaleFactor(0.5)
                               .font(declarative::Font::custom(style.titleFontName, style.titleFontSize))
                               .foregroundColor(declarative::Color::named(style.textColorName)));
    }
    children.push_back(declarative::VStack(declarative::HorizontalAlignment::center, 4,
                                           {declarative::ForEachViews(std::move(rows))}));
    return declarative::VStack(declarative::HorizontalAlignment::leading, 4, std::move(children));
}

declarative::View CalendarView::body(const declarative::EnvironmentValues& environment) const {
    std::vector<std::pair<std::string, declarative::View>> months;
    for (auto start : monthStarts(environment.calendar, interval))
        months.emplace_back(dateIdentifier(start), MonthView{start, true, content, style});
    return declarative::VStack(declarative::HorizontalAlignment::center, std::nullopt,
                               {declarative::ForEachViews(std::move(months))});
}

declarative::View DayView::body() const { return calendarDayNumber(dayString, style.textColorName).opacity(0.7); }

declarative::View SelectedDayView::body() const {
    return declarative::ZStack({
        declarative::View(declarative::Color::named(style.selectedBackgroundColorName))
            .clipShape(declarative::RoundedRectangle(2, declarative::RoundedCornerStyle::continuous)),
        calendarDayNumber(dayString, style.selectedTextColorName),
    });
}

declarative::View SUCalendarView::dayCell(foundation::Date date, foundation::Date now, const foundation::Calendar& calendar,
                                          const CalendarStyle& style) {
    // Only day numbers are compared. That is enough here because the grid covers the month of
    // `now`, and a neighbouring month's day with the same number is hidden by WeekView.
    auto day = calendar.component(CalendarGridComponent::day, date);
    auto today = calendar.component(CalendarGridComponent::day, now);
    auto dayString = std::to_string(day);
    declarative::View cell = day == today ? declarative::View(SelectedDayView{dayString, style})
                                          : declarative::View(DayView{dayString, style});
    // The fixed frame gives "1" and "28" cells of equal width, so the columns stay straight.
    return cell.frame(13, 14);
}

declarative::View SUCalendarView::body(const declarative::EnvironmentValues& environment) const {
    auto calendar = environment.calendar;
    auto now = environment.now;
    auto month = calendar.dateInterval(CalendarGridComponent::month, now);
    // A calendar that cannot place today in a month has no grid to show.
    if (!month) return declarative::EmptyView();
    auto cellStyle = style;
    // The cell builder captures copies of the calendar, time and style, so it does not depend on
    // this view still existing when the rows call it.
    return CalendarView{*month,
                        [calendar, now, cellStyle](foundation::Date date) {
                            return SUCalendarView::dayCell(date, now, calendar, cellStyle);
                        },
                        style};
}

}  // namespace vevizor
