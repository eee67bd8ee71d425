#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {
class Device;
}

namespace vevizor {

// One diagram of the device widgets.
class DiagramPresentable {
public:
    virtual ~DiagramPresentable() = default;
    virtual float diagramValue() const = 0;  // the filled fraction, 0 ... 1
    virtual std::string percentText() const = 0;
    virtual std::optional<std::string> valueText() const = 0;
    virtual std::optional<std::string> amountText() const = 0;
    virtual std::string title() const = 0;
};

// The colours that fill a diagram, as names of colour assets.
class GradientPresentable {
public:
    virtual ~GradientPresentable() = default;
    virtual std::vector<std::string> gradientColors() const = 0;
};

// A whole percentage to its pair of colour assets; none outside 0 ... 100.
std::vector<std::string> levelScale(int64_t percent);
std::vector<std::string> batteryScale(int64_t percent);

// The battery of a device. An unknown level (monitoring off) reads as an empty gauge with "--".
class BatteryModel final : public DiagramPresentable, public GradientPresentable {
public:
    explicit BatteryModel(std::shared_ptr<device::Device> device) : device(std::move(device)) {}
    std::shared_ptr<device::Device> device;

    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override;
    std::optional<std::string> amountText() const override { return std::nullopt; }
    std::string title() const override;
    std::vector<std::string> gradientColors() const override;

private:
    float level() const;
};

// The brightness of the device's main screen.
struct BrightnessModel final : public DiagramPresentable, public GradientPresentable {
    explicit BrightnessModel(std::shared_ptr<device::Device> screen) : screen(std::move(screen)) {}
    std::shared_ptr<device::Device> screen;

    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override { return std::nullopt; }
    std::string title() const override;
    std::vector<std::string> gradientColors() const override;
};

}  // namespace vevizor
