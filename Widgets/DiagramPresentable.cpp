/*
 * Maps percentages to gradient colours and implements the battery and screen-brightness figures on
 * top of those scales. quarterLevelPair holds the bands that the three quarterLevel functions
 * share, so colours, UI colours and names agree for a given percentage; the battery has a scale of
 * its own. An unknown battery level stays negative inside BatteryModel until each getter picks its
 * substitute.
 */
#include "Widgets/DiagramPresentable.hpp"

#include <algorithm>

#include "Platform/Device/Device.hpp"
#include "Widgets/ColorAsset.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

namespace {

WidgetColors viewColors(const ColorAsset& start, const ColorAsset& end) {
    return {declarative::Color(start.color()), declarative::Color(end.color())};
}

// One pair of the scales: its two colour assets, start colour first, and its gradient.
struct ColorPair {
    const ColorAsset& start;
    const ColorAsset& end;
    // A function rather than a colour pair, so choosing a band for its names or UI colours does
    // not build the gradient.
    const WidgetColors& (*gradient)();
};

const ColorPair* quarterLevelPair(int64_t p) {
    static const ColorPair green{WidgetAsset::wintergreen(), WidgetAsset::azure(), greenGradient};
    static const ColorPair blue{WidgetAsset::lightishBlueTwo(), WidgetAsset::purpleishBlue(), blueGradient};
    static const ColorPair yellow{WidgetAsset::tangerine(), WidgetAsset::sunflowerYellow(), yellowGradient};
    static const ColorPair red{WidgetAsset::orangered(), WidgetAsset::red(), redGradient};
    // Upper bounds are inclusive: 25 is green, 26 blue, 75 yellow and 76 red.
    if (p < 0 || p > 100) return nullptr;
    if (p <= 25) return &green;
    if (p <= 50) return &blue;
    if (p <= 75) return &yellow;
    return &red;
}

}  // namespace

const WidgetColors& greenGradient() {
    // Built on the first call, once even if threads race, so the returned reference stays valid.
    static const WidgetColors colors = viewColors(WidgetAsset::wintergreen(), WidgetAsset::azure());
    return colors;
}
const WidgetColors& yellowGradient() {
    static const WidgetColors colors = viewColors(WidgetAsset::tangerine(), WidgetAsset::sunflowerYellow());
    return colors;
}
const WidgetColors& blueGradient() {
    static const WidgetColors colors = viewColors(WidgetAsset::lightishBlueTwo(), WidgetAsset::purpleishBlue());
    return colors;
}
const WidgetColors& redGradient() {
    static const WidgetColors colors = viewColors(WidgetAsset::orangered(), WidgetAsset::red());
    return colors;
}

WidgetColors quarterLevelColors(int64_t p) {
    const ColorPair* pair = quarterLevelPair(p);
    return pair ? pair->gradient() : WidgetColors{};
}

std::vector<ui::Color> quarterLevelUIColors(int64_t p) {
    const ColorPair* pair = quarterLevelPair(p);
    // Out of range gives an empty list, so check the size before indexing.
    if (!pair) return {};
    return {pair->start.color(), pair->end.color()};
}

std::vector<std::string> quarterLevelColorNames(int64_t p) {
    const ColorPair* pair = quarterLevelPair(p);
    if (!pair) return {};
    return {pair->start.name(), pair->end.name()};
}

WidgetColors batteryLevelColors(int64_t p) {
    if (p < 0 || p > 100) return {};
    // This scale runs the other way from the quarters, with low levels in red: 20 is red, 21 and
    // 50 yellow, 51 green.
    if (p <= 20) return redGradient();
    if (p <= 50) return yellowGradient();
    return greenGradient();
}

// A missing device reads as -1, so it takes the same path as an unknown level.
float BatteryModel::level() const { return device ? static_cast<float>(device->batteryLevel()) : -1.0f; }

// An unknown level draws as an empty figure, while the texts show dashes.
float BatteryModel::diagramValue() const { return std::max(level(), 0.0f); }

std::string BatteryModel::percentText() const { return level() < 0 ? "--%" : percentString(level()); }

std::optional<std::string> BatteryModel::valueText() const {
    if (level() < 0) return std::string("--\n%");
    // Truncated, unlike percentText: 0.456 gives 45 here and "46%" there.
    return std::to_string(wholePercent(level())) + "\n%";
}

std::optional<std::string> BatteryModel::title() const {
    return localizedText("widget.basic.battery.title", "Battery");
}

WidgetColors BatteryModel::gradientColors() const {
    // Without this check an unknown level could pass for an almost empty battery and turn red.
    if (level() < 0) return {};
    return batteryLevelColors(wholePercent(level()));
}

float BrightnessModel::diagramValue() const {
    // Clamping to 0..1 keeps the percentage within 0 to 100, the range quarterLevelColors has
    // bands for.
    return screen ? std::clamp(static_cast<float>(screen->settings().brightness), 0.0f, 1.0f) : 0.0f;
}

std::string BrightnessModel::percentText() const { return percentString(diagramValue()); }

std::optional<std::string> BrightnessModel::title() const {
    return localizedText("widget.basic.brightness.title", "Brightness");
}

WidgetColors BrightnessModel::gradientColors() const { return quarterLevelColors(wholePercent(diagramValue())); }

}  // namespace vevizor
