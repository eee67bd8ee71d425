#pragma once

#include <string>

#include "Platform/Declarative/View.hpp"
#include "Widgets/Clock/ClockStyle.hpp"
#include "Widgets/Clock/TimeTexts.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The texts' locale and zone as the view's environment gives them.
TimeTextContext timeTextContext(const declarative::EnvironmentValues& environment);

// The time with its day period on a second line, in the style's font and colour.
struct SUFullTimeView {
    TimeStyle style;
    WidgetContent entry;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// One black flip card with a middle line, 62 by 64 points.
struct SUFlipView {
    std::string text;
    TimeStyle style;
    declarative::View body() const;
};

// The hour and the minutes on two flip cards.
struct SUFlipTimeView {
    TimeStyle style;
    WidgetContent entry;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The hour with a colon beside the minutes, over the style's background when it has one.
struct SUTimeView {
    TimeStyle style;
    WidgetContent entry;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The time view a style's type names, type-erased.
declarative::View timeView(const TimeStyle& style, const WidgetContent& entry);

}  // namespace vevizor
