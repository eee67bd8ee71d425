#pragma once

#include <optional>
#include <string>

#include "Platform/Declarative/View.hpp"
#include "Widgets/Calendar/CalendarViews.hpp"
#include "Widgets/Clock/ClockStyle.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The medium aesthetic widget's look: a background, the time half and the calendar half.
struct TimeCalendarStyle {
    std::optional<std::string> backgroundColorName;
    std::optional<std::string> backgroundImageName;  // wins over the colour
    TimeStyle timeStyle;
    CalendarStyle calendarStyle;
};

// The entry's time on the left half, the current month on the right half.
struct SUTimeCalendarView {
    WidgetContent entry;
    TimeCalendarStyle style;
    declarative::View body() const;
};

TimeCalendarStyle mediumAestheticStyle(AestheticType type);

}  // namespace vevizor
