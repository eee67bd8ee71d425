#include "Widgets/Clock/ClockStyle.hpp"

#include <array>

#include "Widgets/KindSupport.hpp"

namespace vevizor {

namespace {

// What a clock style keeps in every size; the sized fields are filled in below.
struct ClockStyleBase {
    std::optional<std::string> backgroundColorName;
    const char* weekDayColorName;
    double clockTextOpacity;
    const char* weekDayfontName;
    ShadowConfiguration firstShadow;
    ShadowConfiguration secondShadow;
};

ShadowConfiguration clockShadow(const char* color, float radius, float opacity) { return {color, 0, 0, radius, opacity}; }
ShadowConfiguration noClockShadow() { return clockShadow("clear", 0, 0); }

ClockStyleBase clockStyleBase(ClockType type) {
    switch (type) {
    case ClockType::one: return {std::nullopt, "white", 0.3, "Sansita-BoldItalic", noClockShadow(), noClockShadow()};
    case ClockType::two:
        return {std::nullopt, "barbiePink", 0.2, "Pacifico-Regular", clockShadow("burgundy", 1, 1), clockShadow("pink", 4, 1)};
    case ClockType::three: return {std::nullopt, "white", 0.3, "Poppins-Bold", noClockShadow(), noClockShadow()};
    case ClockType::four:
        return {"black", "darkSkyBlue", 0.2, "Pacifico-Regular", clockShadow("cerulean", 1, 1), clockShadow("azureThree", 4, 1)};
    case ClockType::five:
        return {"black", "amber", 0.3, "SedgwickAve-Regular", clockShadow("brown", 1, 1), clockShadow("maize", 4, 1)};
    case ClockType::six: return {"greyishTeal", "white", 0.5, "AbrilFatface-Regular", noClockShadow(), noClockShadow()};
    case ClockType::seven: return {"greyishTeal", "white", 0.5, "AbrilFatface-Regular", noClockShadow(), noClockShadow()};
    }
    return clockStyleBase(ClockType::one);
}

// The sized fields of one style: small, medium, large.
struct ClockStyleSizes {
    std::array<float, 3> weekDayfontSize;
    std::array<const char*, 3> batteryTextColorName;
};

ClockStyleSizes clockStyleSizes(ClockType type) {
    switch (type) {
    case ClockType::one: return {{22, 38, 38}, {"darkPink", "darkPink", "darkPink"}};
    case ClockType::two: return {{22, 38, 58}, {"white", "white", "white"}};
    case ClockType::three: return {{20, 38, 38}, {"purpleyGrey", "purpleyGrey", "purpleyGrey"}};
    case ClockType::four: return {{22, 38, 58}, {"white", "white", "white"}};
    case ClockType::five: return {{22, 38, 58}, {"white", "white", "white"}};
    case ClockType::six: return {{38, 38, 38}, {"white", "greyishTeal", "greyishTeal"}};
    case ClockType::seven: return {{38, 38, 38}, {"white", "stone", "stone"}};
    }
    return clockStyleSizes(ClockType::one);
}

}  // namespace

ClockStyle clockStyle(ClockType type, WidgetSize size) {
    static constexpr std::array<float, 3> timeFontSizes = {62, 102, 132};
    auto base = clockStyleBase(type);
    auto sizes = clockStyleSizes(type);
    size_t index = widgetSizeIndex(size);
    ClockStyle style;
    style.imageName = std::nullopt;
    style.backgroundColorName = base.backgroundColorName;
    // The large seventh style lets the widget's own background show.
    if (type == ClockType::seven && size == WidgetSize::large) style.backgroundColorName = std::nullopt;
    style.weekDayColorName = base.weekDayColorName;
    style.clockTextOpacity = base.clockTextOpacity;
    style.weekDayfontName = base.weekDayfontName;
    style.weekDayfontSize = sizes.weekDayfontSize[index];
    style.timeFontSize = timeFontSizes[index];
    style.additionalImageTintColor = base.weekDayColorName;
    style.batteryTextColorName = sizes.batteryTextColorName[index];
    style.firstShadow = base.firstShadow;
    style.secondShadow = base.secondShadow;
    return style;
}

ClockStyle smallClockStyle(ClockType type) { return clockStyle(type, WidgetSize::small); }
ClockStyle mediumClockStyle(ClockType type) { return clockStyle(type, WidgetSize::medium); }
ClockStyle largeClockStyle(ClockType type) { return clockStyle(type, WidgetSize::large); }

}  // namespace vevizor
