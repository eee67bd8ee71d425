#pragma once

#include <memory>

#include "Platform/Declarative/View.hpp"
#include "Platform/Foundation/Geometry.hpp"
#include "Widgets/Clock/ClockStyle.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

class BatteryModel;

// The hour above (or beside) the minutes, white at the style's opacity.
struct TextTime {
    ClockStyle style;
    WidgetContent entry;
    bool isVertically = true;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The weekday in the style's font with its two shadows, above the long date.
struct WeekdayMonthView {
    ClockStyle style;
    WidgetContent entry;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The clock face every clock widget draws: digits at the trailing edge, weekday and date at the
// bottom leading corner, over the style's image or colour.
struct SUClockView {
    ClockStyle style;
    WidgetContent entry;
    bool isVertically = true;
    declarative::View body() const;
};

// The face with a battery badge in its top leading corner. The level is read once per drawing.
struct SUBatteryClockView {
    ClockStyle style;
    WidgetContent entry;
    bool isVertically = true;
    std::shared_ptr<const BatteryModel> batteryModel;
    declarative::View body() const;
};

// The face with a sun by day and a moon by night in its top leading corner.
struct SUDayNightClockView {
    ClockStyle style;
    WidgetContent entry;
    bool isVertically = true;
    foundation::CGSize imageSize;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The face with a calendar icon in its top leading corner.
struct SUImageClockView {
    ClockStyle style;
    WidgetContent entry;
    bool isVertically = true;
    foundation::CGSize imageSize;
    declarative::View body() const;
};

}  // namespace vevizor
