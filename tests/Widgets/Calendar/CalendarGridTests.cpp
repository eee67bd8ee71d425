/*
 * Checks the calendar's month grid, date collecting, title and today tile against dates worked out
 * by hand. monthGrid sends each anchor from weekStarts through a laid-out WeekView and reads the
 * texts back as rows of numbers, so the grid tests judge what is drawn and what is hidden. The
 * tests for weeks, intervals and titles call their functions directly, and the last one lays out a
 * whole SUCalendarView. The current time is passed in, as an argument or through the environment,
 * so the results do not depend on the day of the run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Declarative/Layout.hpp"
#include "tests/Widgets/Kinds/KindTestSupport.hpp"
#include "Widgets/Calendar/CalendarViews.hpp"

namespace vevizor {
namespace {

using kindtests::kindCalendar;
using kindtests::wallTime;

constexpr int64_t sunday = 1, monday = 2;

// The rows of a month as the grid draws them: each week's row laid out with its day numbers as the
// cells, 0 for a cell the row hides.
std::vector<std::vector<int64_t>> monthGrid(const foundation::Calendar& calendar, foundation::Date month) {
    // One calendar serves weekStarts, the environment and the day numbers, so row boundaries and
    // cell texts agree on time zone and first weekday.
    declarative::EnvironmentValues environment;
    environment.calendar = calendar;
    auto dayNumber = [calendar](foundation::Date day) {
        return declarative::Text(std::to_string(calendar.component(foundation::Calendar::Component::day, day)));
    };
    std::vector<std::vector<int64_t>> rows;
    for (auto anchor : weekStarts(calendar, month)) {
        auto tree = declarative::layout(WeekView{anchor, dayNumber}, {{0, 0}, {350, 50}}, environment);
        std::vector<std::string> hidden;
        // Hidden cells are recognised by their text, which works because seven consecutive days
        // never repeat a number. Pooling the texts of a whole month would break this: a hidden 30
        // July would blank 30 August.
        for (const auto* cell : tree.findAll([](const declarative::LaidOutNode& node) { return node.hidden; }))
            for (const auto& text : cell->texts()) hidden.push_back(text);
        std::vector<int64_t> row;
        // The tree's texts include the hidden ones, in cell order. For February 2026 with Monday
        // first, the first row reads 26 to 31 and 1; the six hidden numbers become 0 and the 1
        // stays.
        for (const auto& text : tree.texts())
            row.push_back(std::find(hidden.begin(), hidden.end(), text) == hidden.end() ? std::stoll(text) : 0);
        rows.push_back(row);
    }
    return rows;
}

TEST(CalendarGridTests, theRowsFollowTheFirstWeekday) {
    struct Case {
        int64_t firstWeekday;
        int64_t year, month;  // 2026-02 starts on a Sunday, 2026-08 on a Saturday, 2026-03 on a Sunday
        size_t rows;
        std::vector<int64_t> firstRow, lastRow;
    };
    // The row count is the leading blanks plus the days, divided by 7 and rounded up. February
    // with Sunday first is 0 + 28, so 4 rows; with Monday first it is 6 + 28 = 34, so 5. August is
    // 6 + 31 = 37, so 6.
    const Case cases[] = {
        {sunday, 2026, 2, 4, {1, 2, 3, 4, 5, 6, 7}, {22, 23, 24, 25, 26, 27, 28}},
        {monday, 2026, 2, 5, {0, 0, 0, 0, 0, 0, 1}, {23, 24, 25, 26, 27, 28, 0}},
        {sunday, 2026, 8, 6, {0, 0, 0, 0, 0, 0, 1}, {30, 31, 0, 0, 0, 0, 0}},
        {monday, 2026, 3, 6, {0, 0, 0, 0, 0, 0, 1}, {30, 31, 0, 0, 0, 0, 0}},
        {sunday, 2026, 3, 5, {1, 2, 3, 4, 5, 6, 7}, {29, 30, 31, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto calendar = kindCalendar("en_US", "UTC", c.firstWeekday);
        auto grid = monthGrid(calendar, wallTime("UTC", c.year, c.month, 15));
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " first weekday " + std::to_string(c.firstWeekday));
        // An assertion that stops the test, since front and back need a grid that is not empty.
        ASSERT_EQ(grid.size(), c.rows);
        EXPECT_EQ(grid.front(), c.firstRow);
        EXPECT_EQ(grid.back(), c.lastRow);
    }
}

TEST(CalendarGridTests, aDayWhoseMidnightIsSkippedStillHasItsCell) {
    // São Paulo's clocks went from 00:00 to 01:00 on 4 November 2018.
    const std::string zone = "America/Sao_Paulo";
    auto calendar = kindCalendar("pt_BR", zone, sunday);
    auto grid = monthGrid(calendar, wallTime(zone, 2018, 11, 15, 12));
    ASSERT_EQ(grid.size(), 5u);
    // 1 November 2018 was a Thursday, so the second row begins on the day that has no midnight. A
    // step that lost or repeated that day would shift these numbers.
    EXPECT_EQ(grid[1], (std::vector<int64_t>{4, 5, 6, 7, 8, 9, 10}));
    auto days = weekDays(calendar, wallTime(zone, 2018, 11, 6, 12));
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0], wallTime(zone, 2018, 11, 4, 1));
    EXPECT_EQ(calendar.component(foundation::Calendar::Component::hour, days[0]), 1);
}

TEST(CalendarGridTests, collectedDatesStartWithTheIntervalAndStopBeforeItsEnd) {
    auto calendar = kindCalendar("en_US", "UTC");
    foundation::DateComponents noon;
    noon.hour = 12;
    noon.minute = 0;
    noon.second = 0;
    // The interval opens at 15:00, after that day's noon. The start is collected although it does
    // not match, then the noons of 2 and 3 May; the noon of 4 May is the end itself and stays out.
    auto start = wallTime("UTC", 2026, 5, 1, 15);
    auto dates = collectDates(calendar, foundation::DateInterval::between(start, wallTime("UTC", 2026, 5, 4, 12)), noon);
    EXPECT_EQ(dates, (std::vector<foundation::Date>{start, wallTime("UTC", 2026, 5, 2, 12), wallTime("UTC", 2026, 5, 3, 12)}));
    auto months = monthStarts(calendar, foundation::DateInterval::between(wallTime("UTC", 2026, 1, 10),
                                                                          wallTime("UTC", 2026, 3, 1)));
    EXPECT_EQ(months, (std::vector<foundation::Date>{wallTime("UTC", 2026, 1, 10), wallTime("UTC", 2026, 2, 1)}));
}

TEST(CalendarGridTests, theTitleNamesTodaysWeekdayOrMonthCapitalised) {
    auto now = wallTime("UTC", 2026, 3, 4, 12);
    CalendarStyle weekday{"white", "black", "white", "AbrilFatface-Regular", 16, CalendarStyle::TitleStyle::weekday};
    CalendarStyle month = weekday;
    month.titleStyle = CalendarStyle::TitleStyle::month;
    EXPECT_EQ(calendarTitle(weekday, now, kindCalendar("en_US", "UTC")), "Wednesday");
    EXPECT_EQ(calendarTitle(month, now, kindCalendar("en_US", "UTC")), "March");
    // French writes its weekday and month names in lower case, so these two rows show that the
    // capital is added by calendarTitle.
    EXPECT_EQ(calendarTitle(weekday, now, kindCalendar("fr_FR", "UTC")), "Mercredi");
    EXPECT_EQ(calendarTitle(month, now, kindCalendar("fr_FR", "UTC")), "Mars");
}

// Laid out, the current month shows one tile: on today's number, whatever neighbouring day carries
// the same number in a blank cell.
TEST(CalendarGridTests, onlyTodaysVisibleCellIsTheTile) {
    CalendarStyle style{"white", "black", "white", "AbrilFatface-Regular", 16, CalendarStyle::TitleStyle::month};
    struct Case {
        int64_t month, day;  // of 2026, first weekday Sunday
    };
    // August is the case with a clash: its first row hides 26 to 31 July, so the number 30 occurs
    // twice. February fills its four rows without blanks, and its two days are the first and last
    // cells.
    for (auto c : {Case{2, 1}, Case{2, 28}, Case{3, 31}, Case{8, 30}}) {
        declarative::EnvironmentValues environment;
        environment.calendar = kindCalendar("en_US", "UTC", sunday);
        environment.timeZone = foundation::TimeZone::utc();
        environment.now = wallTime("UTC", 2026, c.month, c.day, 9);
        auto tree = declarative::layout(SUCalendarView{style}, {{0, 0}, {170, 170}}, environment);
        auto tiles = tree.findAll([](const declarative::LaidOutNode& node) {
            return node.name.find("SelectedDayView") != std::string::npos;
        });
        auto hiddenCells = tree.findAll([](const declarative::LaidOutNode& node) { return node.hidden; });
        std::vector<std::string> visible;
        for (const auto* tile : tiles) {
            // The tile is looked up inside the hidden cells by its address, because a hidden and a
            // visible tile can carry the same number.
            bool hidden = std::any_of(hiddenCells.begin(), hiddenCells.end(), [tile](const declarative::LaidOutNode* cell) {
                return cell->find([tile](const declarative::LaidOutNode& node) { return &node == tile; }) != nullptr;
            });
            if (!hidden) visible.push_back(tile->texts().front());
        }
        // Comparing the whole list also fails on a second visible tile or on none.
        EXPECT_EQ(visible, std::vector<std::string>{std::to_string(c.day)}) << c.month << "-" << c.day;
        auto title = tree.findText(c.month == 2 ? "February" : c.month == 3 ? "March" : "August");
        EXPECT_NE(title, nullptr) << declarative::dump(tree);
    }
}

}  // namespace
}  // namespace vevizor
