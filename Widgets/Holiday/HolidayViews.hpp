#pragma once

#include "Platform/Declarative/View.hpp"
#include "Widgets/Holiday/HolidayData.hpp"

namespace vevizor {

// The count of days left on a rounded badge, with "Day" or "Days" beside it.
struct SUHolidayDayView {
    HolidayStyle style;
    declarative::View body() const;
};

// The same badge counting the days to the weekend, read while it draws.
struct SUWeekendDayView {
    WeekendStyle style;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The small and medium holiday widget: the text and, before the day, the badge.
struct SUHolidayView {
    HolidayStyle style;
    declarative::View body() const;
};

// The large holiday widget: the text, the badge before the day, and the weekday and date.
struct SUHolidayLargeView {
    HolidayStyle style;
    declarative::View body() const;
};

// The weekend widget in every size: the title and the day count.
struct SUWeekendView {
    WeekendStyle style;
    declarative::View body() const;
};

// The badge itself, for a count and its sizes.
declarative::View dayCountBadge(int64_t count, const std::string& blurColorName, float blurWidth, float blurCornerRadius,
                                double fontSize);
// "Day" for exactly one, "Days " otherwise, from the running bundle's texts.
std::string dayCountLabel(int64_t count);

}  // namespace vevizor
