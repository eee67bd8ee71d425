#pragma once

#include <memory>

#include "Widgets/DiagramPresentable.hpp"

namespace vevizor {

// A share of the device's volume. A volume whose size cannot be read is at 0 %, in the lowest band.
struct StorageDiagram : public LevelFigure {
    explicit StorageDiagram(std::shared_ptr<device::Device> device) : device(std::move(device)) {}
    std::shared_ptr<device::Device> device;

    // The bytes of this share.
    virtual int64_t bytes() const = 0;
    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override;
    WidgetColors gradientColors() const override;
};

struct FreeStorage final : public StorageDiagram {
    using StorageDiagram::StorageDiagram;
    int64_t bytes() const override;
    std::optional<std::string> title() const override;
};

// |total - free|, so a free figure above the total still reads as a positive share.
struct UsedStorage final : public StorageDiagram {
    using StorageDiagram::StorageDiagram;
    int64_t bytes() const override;
    std::optional<std::string> title() const override;
};

struct StorageModel {
    explicit StorageModel(std::shared_ptr<device::Device> device)
        : device(device), freeStorageModel(device), usedStorageModel(device) {}
    std::shared_ptr<device::Device> device;
    FreeStorage freeStorageModel;
    UsedStorage usedStorageModel;
};

// Memory in use: (active + inactive + wired) of (those + free) pages; the statistics are read anew at
// every access, in checked 64-bit integers. No counted pages is 0 %, in the lowest band.
struct MemoryModel final : public LevelFigure {
    float diagramValue() const override;
    std::string percentText() const override;
    std::optional<std::string> valueText() const override { return std::nullopt; }
    std::optional<std::string> amountText() const override;
    std::optional<std::string> title() const override;
    WidgetColors gradientColors() const override;
};

// The four figures the device widgets draw. Making one turns battery monitoring on; it reads no figure
// until asked.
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
