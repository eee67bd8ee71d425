#include "Widgets/DiagramPresentable.hpp"

#include <algorithm>

#include "Platform/Device/Device.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

const std::vector<std::string>& greenGradient() {
    static const std::vector<std::string> colors{"wintergreen", "azure"};
    return colors;
}
const std::vector<std::string>& yellowGradient() {
    static const std::vector<std::string> colors{"tangerine", "sunflowerYellow"};
    return colors;
}
const std::vector<std::string>& blueGradient() {
    static const std::vector<std::string> colors{"lightishBlueTwo", "purpleishBlue"};
    return colors;
}
const std::vector<std::string>& redGradient() {
    static const std::vector<std::string> colors{"orangered", "red"};
    return colors;
}

std::vector<std::string> quarterLevelColors(int64_t p) {
    if (p < 0 || p > 100) return {};
    if (p <= 25) return greenGradient();
    if (p <= 50) return blueGradient();
    if (p <= 75) return yellowGradient();
    return redGradient();
}

std::vector<std::string> batteryLevelColors(int64_t p) {
    if (p < 0 || p > 100) return {};
    if (p <= 20) return redGradient();
    if (p <= 50) return yellowGradient();
    return greenGradient();
}

float BatteryModel::level() const { return device ? static_cast<float>(device->batteryLevel()) : -1.0f; }

float BatteryModel::diagramValue() const { return std::max(level(), 0.0f); }

std::string BatteryModel::percentText() const { return level() < 0 ? "--%" : percentString(level()); }

std::optional<std::string> BatteryModel::valueText() const {
    if (level() < 0) return std::string("--\n%");
    return std::to_string(wholePercent(level())) + "\n%";
}

std::optional<std::string> BatteryModel::title() const {
    return localizedText("widget.basic.battery.title", "Battery");
}

std::vector<std::string> BatteryModel::gradientColors() const {
    if (level() < 0) return {};
    return batteryLevelColors(wholePercent(level()));
}

float BrightnessModel::diagramValue() const {
    return screen ? std::clamp(static_cast<float>(screen->settings().brightness), 0.0f, 1.0f) : 0.0f;
}

std::string BrightnessModel::percentText() const { return percentString(diagramValue()); }

std::optional<std::string> BrightnessModel::title() const {
    return localizedText("widget.basic.brightness.title", "Brightness");
}

std::vector<std::string> BrightnessModel::gradientColors() const { return quarterLevelColors(wholePercent(diagramValue())); }

}  // namespace vevizor
