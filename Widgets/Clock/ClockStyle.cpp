/*
 * Assembles the look of a clock widget from its type and size. clockStyle joins two tables: one
 * holds what a type keeps at every size, the other holds its font sizes and battery text colours
 * per size. A single index made from the size picks from each sized array, and the small, medium
 * and large functions only fix that size.
 */
#include "Widgets/Clock/ClockStyle.hpp"

#include <array>

#include "Widgets/KindSupport.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

namespace {

// What a clock style keeps in every size; the sized fields are filled in below.
struct ClockStyleBase {
    std::optional<std::string> backgroundColorName;
    std::string weekDayColorName;
    double clockTextOpacity;
    const char* weekDayfontName;
    ShadowConfiguration firstShadow;
    ShadowConfiguration secondShadow;
};

ShadowConfiguration clockShadow(const std::string& color, float radius, float opacity) { return {color, 0, 0, radius, opacity}; }
// Stands for "no shadow": a clear colour with zero radius and opacity. Each style can then carry
// two shadows without a separate case for styles that show none.
ShadowConfiguration noClockShadow() { return clockShadow("clear", 0, 0); }

// Types two, four and five pair a tight shadow of radius 1 with a wider one of radius 4; the
// others have none. Six and seven return equal values here and differ only in the sized table and
// in the large background.
ClockStyleBase clockStyleBase(ClockType type) {
    switch (type) {
    case ClockType::one: return {std::nullopt, WidgetAsset::white().name(), 0.3, "Sansita-BoldItalic", noClockShadow(), noClockShadow()};
    case ClockType::two:
        return {std::nullopt, WidgetAsset::barbiePink().name(), 0.2, "Pacifico-Regular", clockShadow(WidgetAsset::burgundy().name(), 1, 1), clockShadow(WidgetAsset::pink().name(), 4, 1)};
    case ClockType::three: return {std::nullopt, WidgetAsset::white().name(), 0.3, "Poppins-Bold", noClockShadow(), noClockShadow()};
    case ClockType::four:
        return {WidgetAsset::black().name(), WidgetAsset::darkSkyBlue().name(), 0.2, "Pacifico-Regular", clockShadow(WidgetAsset::cerulean().name(), 1, 1), clockShadow(WidgetAsset::azureThree().name(), 4, 1)};
    case ClockType::five:
        return {WidgetAsset::black().name(), WidgetAsset::amber().name(), 0.3, "SedgwickAve-Regular", clockShadow(WidgetAsset::brown().name(), 1, 1), clockShadow(WidgetAsset::maize().name(), 4, 1)};
    case ClockType::six: return {WidgetAsset::greyishTeal().name(), WidgetAsset::white().name(), 0.5, "AbrilFatface-Regular", noClockShadow(), noClockShadow()};
    case ClockType::seven: return {WidgetAsset::greyishTeal().name(), WidgetAsset::white().name(), 0.5, "AbrilFatface-Regular", noClockShadow(), noClockShadow()};
    }
    // A value outside the enumerators falls back to type one. The recursion ends after one step
    // because type one has its own case, which must therefore stay.
    return clockStyleBase(ClockType::one);
}

// The sized fields of one style: small, medium, large.
struct ClockStyleSizes {
    // Both arrays must keep the order small, medium, large, the same as the time font sizes in
    // clockStyle, because one index reads all three.
    std::array<float, 3> weekDayfontSize;
    std::array<std::string, 3> batteryTextColorName;
};

ClockStyleSizes clockStyleSizes(ClockType type) {
    switch (type) {
    case ClockType::one: return {{22, 38, 38}, {WidgetAsset::darkPink().name(), WidgetAsset::darkPink().name(), WidgetAsset::darkPink().name()}};
    case ClockType::two: return {{22, 38, 58}, {WidgetAsset::white().name(), WidgetAsset::white().name(), WidgetAsset::white().name()}};
    case ClockType::three: return {{20, 38, 38}, {WidgetAsset::purpleyGrey().name(), WidgetAsset::purpleyGrey().name(), WidgetAsset::purpleyGrey().name()}};
    case ClockType::four: return {{22, 38, 58}, {WidgetAsset::white().name(), WidgetAsset::white().name(), WidgetAsset::white().name()}};
    case ClockType::five: return {{22, 38, 58}, {WidgetAsset::white().name(), WidgetAsset::white().name(), WidgetAsset::white().name()}};
    case ClockType::six: return {{38, 38, 38}, {WidgetAsset::white().name(), WidgetAsset::greyishTeal().name(), WidgetAsset::greyishTeal().name()}};
    case ClockType::seven: return {{38, 38, 38}, {WidgetAsset::white().name(), WidgetAsset::stone().name(), WidgetAsset::stone().name()}};
    }
    return clockStyleSizes(ClockType::one);
}

}  // namespace

ClockStyle clockStyle(ClockType type, WidgetSize size) {
    static constexpr std::array<float, 3> timeFontSizes = {62, 102, 132};
    auto base = clockStyleBase(type);
    auto sizes = clockStyleSizes(type);
    // The index must stay within 0 to 2, as the array accesses below do not check it. Type two at
    // the large size reads index 2: a weekday font of 58 and a time font of 132.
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
    // The tint has no table entry of its own; it follows the weekday colour, so changing that
    // colour changes both.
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
