#pragma once

#include <optional>

#include "Platform/Declarative/Style.hpp"
#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"

namespace declarative {

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge };
enum class LayoutDirection { leftToRight, rightToLeft };

struct Animation {
    enum class Curve { linear, easeIn, easeOut, easeInOut, spring };
    Curve curve = Curve::easeInOut;
    double duration = 0.35;
    static Animation linear(double duration = 0.35) { return {Curve::linear, duration}; }
    static Animation easeIn(double duration = 0.35) { return {Curve::easeIn, duration}; }
    static Animation easeOut(double duration = 0.35) { return {Curve::easeOut, duration}; }
    static Animation easeInOut(double duration = 0.35) { return {Curve::easeInOut, duration}; }
    std::string describe() const;
    bool operator==(const Animation&) const = default;
};

// What a view's body may read besides its own fields: injected by the host, changed for a
// subtree by environment modifiers. Text settings reach every text below the modifier.
struct EnvironmentValues {
    std::optional<WidgetFamily> widgetFamily;
    double displayScale = 3;
    foundation::Locale locale = foundation::Locale::current();
    foundation::Calendar calendar = foundation::Calendar::current();
    foundation::TimeZone timeZone = foundation::TimeZone::current();
    ColorScheme colorScheme = ColorScheme::light;
    foundation::Date now = foundation::Date::now();
    // Right to left mirrors the placement of the whole tree (leading is on the right); what shapes
    // and images draw inside their frames is not mirrored.
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;

    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    double lineSpacing = 0;
    double baselineOffset = 0;
    double kerning = 0;

    // The environment of the body being evaluated on this thread (the default one outside).
    static const EnvironmentValues& current();
};

}  // namespace declarative
