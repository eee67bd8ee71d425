#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Declarative/Style.hpp"
#include "Platform/UI/Color.hpp"

namespace device {
class Device;
}

namespace vevizor {

// One figure a device widget draws. Every requirement is read afresh from the device.
class DiagramPresentable {
public:
    virtual ~DiagramPresentable() = default;
    // The filled fraction, 0 ... 1; 0 for a figure the device cannot give (never negative or NaN).
    virtual float diagramValue() const = 0;
    virtual std::string percentText() const = 0;
    // The percentage over a percent sign ("64\n%"), for the figures that have one.
    virtual std::optional<std::string> valueText() const = 0;
    // The amount as a byte count, for the figures that have one.
    virtual std::optional<std::string> amountText() const = 0;
    virtual std::optional<std::string> title() const = 0;
};

// A gradient's colours, start colour first.
using WidgetColors = std::vector<declarative::Color>;

// The colours of a figure's current level, start colour first; empty when the level is outside
// 0 ... 100 %.
class GradientPresentable {
public:
    virtual ~GradientPresentable() = default;
    virtual WidgetColors gradientColors() const = 0;
};

// A figure that is drawn and coloured by its level.
class LevelFigure : public DiagramPresentable, public GradientPresentable {};

// The colour pairs of the figures and the designs, made once from the catalogue's colour assets (a
// catalogue without one stops the program), start colour first.
const WidgetColors& greenGradient();
const WidgetColors& yellowGradient();
const WidgetColors& blueGradient();
const WidgetColors& redGradient();

// Low is green: 0-25 green, 26-50 blue, 51-75 yellow, 76-100 red; empty outside 0 ... 100.
WidgetColors quarterLevelColors(int64_t percent);
// The same scale as the app's UI colours, for the home screen's storage figure, and as the colour
// assets' names.
std::vector<ui::Color> quarterLevelUIColors(int64_t percent);
std::vector<std::string> quarterLevelColorNames(int64_t percent);
// Low is red: 0-20 red, 21-50 yellow, 51-100 green; empty outside 0 ... 100.
WidgetColors batteryLevelColors(int64_t percent);

// The battery of a device. An unknown level (monitoring off, or no battery) reads as an empty gauge
// with "--%".
class BatteryModel final : public LevelFigure {
public:
    explicit BatteryModel(std::shared_ptr<device::Device> device) : device(std::move(device)) {}
    std::shared_ptr<device::Device> device;

    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override;
    std::optional<std::string> amountText() const override { return std::nullopt; }
    std::optional<std::string> title() const override;
    WidgetColors gradientColors() const override;

private:
    float level() const;
};

// The brightness of the device's main screen.
struct BrightnessModel final : public LevelFigure {
    explicit BrightnessModel(std::shared_ptr<device::Device> screen) : screen(std::move(screen)) {}
    std::shared_ptr<device::Device> screen;

    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override { return std::nullopt; }
    std::optional<std::string> title() const override;
    WidgetColors gradientColors() const override;
};

}  // namespace vevizor
