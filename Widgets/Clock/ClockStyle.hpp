#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// One text shadow of the clock's weekday line. The view blurs by half of `radius`; `opacity` is
// carried and coded but drawn by no view.
struct ShadowConfiguration {
    std::string shadowColorName;
    float x = 0;
    float y = 0;
    float radius = 0;
    float opacity = 0;
};
NIMBORA_JSON_FIELDS(ShadowConfiguration, shadowColorName, x, y, radius, opacity)

// The whole look of a clock widget: background, time digits, weekday line, icon tint and battery text.
// Colours and images are catalogue names; "clear" as a shadow colour names no colour and draws none.
struct ClockStyle {
    std::optional<std::string> imageName;            // wins over the background colour
    std::optional<std::string> backgroundColorName;
    std::string weekDayColorName;
    double clockTextOpacity = 1;
    std::string weekDayfontName;
    float weekDayfontSize = 0;
    float timeFontSize = 0;
    std::string additionalImageTintColor;  // the sun, moon or calendar icon
    std::string batteryTextColorName;
    ShadowConfiguration firstShadow;
    ShadowConfiguration secondShadow;
};
NIMBORA_JSON_FIELDS(ClockStyle, imageName, backgroundColorName, weekDayColorName, clockTextOpacity, weekDayfontName,
                    weekDayfontSize, timeFontSize, additionalImageTintColor, batteryTextColorName, firstShadow,
                    secondShadow)

// A clock widget's size and style as a coded record; nothing stores one (the content carries the style).
struct ClockModel {
    WidgetSize size = WidgetSize::small;
    ClockType type = ClockType::one;
};
NIMBORA_JSON_FIELDS(ClockModel, size, type)

ClockStyle smallClockStyle(ClockType type);
ClockStyle mediumClockStyle(ClockType type);
ClockStyle largeClockStyle(ClockType type);
ClockStyle clockStyle(ClockType type, WidgetSize size);

// The look of the plain time views of the aesthetic and time-and-calendar widgets.
struct TimeStyle {
    // Which time view draws it: `full` the time with its day period, `flip` two cards, `empty` two texts.
    enum class StyleType { full, flip, empty };

    std::optional<std::string> backgroundColorName;
    std::string fontName;
    float fontSize = 0;
    std::string textColorName;
    StyleType type = StyleType::empty;
};

}  // namespace vevizor
