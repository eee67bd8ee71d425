/*
 * Groups the storage, battery, brightness and memory figures of a device in one object for
 * drawing. Each figure offers the same diagram and gradient interfaces and works out its answers
 * when asked, so the structs keep no measured values. DeviceSystemModel hands one shared device to
 * storage, battery and brightness, while memory takes none because its numbers come from the
 * host's statistics.
 */
#pragma once

#include <memory>

#include "Vevizor_Nimbora/Extensions/DiagramPresentable.hpp"

namespace device {
// A declaration is enough here, since shared_ptr can hold an incomplete type; code that calls the
// device's methods must include its header.
class Device;
}

namespace vevizor {

// Free space of the device's volume.
struct FreeStorage final : public DiagramPresentable, public GradientPresentable {
    // Inside the initializer the moved name is the parameter, which hides the member of the same
    // name.
    explicit FreeStorage(std::shared_ptr<device::Device> device) : device(std::move(device)) {}
    std::shared_ptr<device::Device> device;

    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override;
    std::string title() const override;
    std::vector<std::string> gradientColors() const override;
};

// Used space of the device's volume.
struct UsedStorage final : public DiagramPresentable, public GradientPresentable {
    explicit UsedStorage(std::shared_ptr<device::Device> device) : device(std::move(device)) {}
    std::shared_ptr<device::Device> device;

    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override;
    std::string title() const override;
    std::vector<std::string> gradientColors() const override;
};

// Free and used space side by side, both built from the same device. The parameter is copied, not
// moved, because three members need it.
struct StorageModel {
    explicit StorageModel(std::shared_ptr<device::Device> device)
        : device(device), freeStorageModel(device), usedStorageModel(device) {}
    std::shared_ptr<device::Device> device;
    FreeStorage freeStorageModel;
    UsedStorage usedStorageModel;
};

// Memory in use; the statistics are read anew at every access.
struct MemoryModel final : public DiagramPresentable, public GradientPresentable {
    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override;
    std::string title() const override;
    std::vector<std::string> gradientColors() const override;
};

// The four figures the device widgets draw. Making one turns battery monitoring on.
class DeviceSystemModel {
public:
    // The installed device.
    DeviceSystemModel();
    explicit DeviceSystemModel(std::shared_ptr<device::Device> device);

    StorageModel storage;
    BatteryModel battery;
    BrightnessModel brightness;
    MemoryModel memory;
};

}  // namespace vevizor
