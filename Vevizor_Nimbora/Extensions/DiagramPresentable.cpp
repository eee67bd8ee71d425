/*
 * Supplies the battery and brightness diagrams and the colour scales that turn a whole percentage
 * into a pair of asset names. Readings are fractions, cut to whole percentages before a scale is
 * chosen. A missing device gives the battery a negative level, which its texts and colours treat
 * as unknown, whereas a missing screen counts as brightness 0.
 */
#include "Vevizor_Nimbora/Extensions/DiagramPresentable.hpp"

#include <cmath>

#include "Platform/Device/Device.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

namespace vevizor {

namespace {
int64_t wholePercent(float fraction) { return static_cast<int64_t>(std::trunc(fraction * 100.0f)); }
}  // namespace

// Low values get the calm colours and high ones the warning colours. Each bound belongs to the
// lower band: 25 is still wintergreen, 26 is already lightishBlueTwo.
std::vector<std::string> levelScale(int64_t p) {
    if (p < 0 || p > 100) return {};
    if (p <= 25) return {"wintergreen", "azure"};
    if (p <= 50) return {"lightishBlueTwo", "purpleishBlue"};
    if (p <= 75) return {"tangerine", "sunflowerYellow"};
    return {"orangered", "red"};
}

// Runs the other way from levelScale, since a low battery is the one to warn about: 20 gives red,
// 21 tangerine and 51 wintergreen.
std::vector<std::string> batteryScale(int64_t p) {
    if (p < 0 || p > 100) return {};
    if (p <= 20) return {"orangered", "red"};
    if (p <= 50) return {"tangerine", "sunflowerYellow"};
    return {"wintergreen", "azure"};
}

float BatteryModel::level() const { return device ? static_cast<float>(device->batteryLevel()) : -1.0f; }

// The unknown level of -1 must not reach the drawing, which expects a fraction from 0 up.
float BatteryModel::diagramValue() const { return std::max(level(), 0.0f); }

std::string BatteryModel::percentText() const { return level() < 0 ? "--%" : percentString(level()); }

std::optional<std::string> BatteryModel::valueText() const {
    if (level() < 0) return std::string("--\n%");
    return std::to_string(wholePercent(level())) + "\n%";
}

std::string BatteryModel::title() const { return localizedText("widget.basic.battery.title", "Battery"); }

// An unknown level of -1 becomes -100 here, which lies outside the scale, so the list is empty and
// callers must cope with having no colours.
std::vector<std::string> BatteryModel::gradientColors() const { return batteryScale(wholePercent(level())); }

float BrightnessModel::diagramValue() const {
    return screen ? static_cast<float>(screen->settings().brightness) : 0.0f;
}

std::string BrightnessModel::percentText() const { return percentString(diagramValue()); }

std::string BrightnessModel::title() const { return localizedText("widget.basic.brightness.title", "Brightness"); }

std::vector<std::string> BrightnessModel::gradientColors() const { return levelScale(wholePercent(diagramValue())); }

}  // namespace vevizor
