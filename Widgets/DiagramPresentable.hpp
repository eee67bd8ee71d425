#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The colours of a figure's current level, as names of colour assets, start colour first; empty when
// the level is outside 0 ... 100 % or cannot be read.
class GradientPresentable {
public:
    virtual ~GradientPresentable() = default;
    virtual std::vector<std::string> gradientColors() const = 0;
};

// A figure that is drawn and coloured by its level.
class LevelFigure : public DiagramPresentable, public GradientPresentable {};

// The colour pairs of the figures and the designs (colour asset names, start colour first).
const std::vector<std::string>& greenGradient();
const std::vector<std::string>& yellowGradient();
const std::vector<std::string>& blueGradient();
const std::vector<std::string>& redGradient();

// Low is green: 0-25 green, 26-50 blue, 51-75 yellow, 76-100 red; empty outside 0 ... 100.
std::vector<std::string> quarterLevelColors(int64_t percent);
// Low is red: 0-20 red, 21-50 yellow, 51-100 green; empty outside 0 ... 100.
std::vector<std::string> batteryLevelColors(int64_t percent);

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
    std::vector<std::string> gradientColors() const override;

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
    std::vector<std::string> gradientColors() const override;
};

}  // namespace vevizor
