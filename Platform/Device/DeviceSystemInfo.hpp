#pragma once

#include <memory>

#include "Platform/Foundation/SystemInfo.hpp"

namespace device {

class Device;

// System information as the device's settings give it; every figure they leave out comes from this
// machine (storage from statvfs of the device folder). The device is held weakly: once it is gone,
// everything comes from the machine.
class DeviceSystemInfo final : public foundation::SystemInfo {
public:
    explicit DeviceSystemInfo(std::weak_ptr<const Device> device);

    std::string machine() const override;
    std::string systemName() const override;
    foundation::OperatingSystemVersion operatingSystemVersion() const override;
    std::optional<std::string> environmentVariable(std::string_view name) const override;
    std::map<std::string, std::string> environment() const override;
    std::string processName() const override;
    int64_t processIdentifier() const override;
    uint64_t physicalMemory() const override;
    int64_t processorCount() const override;
    uint64_t pageSize() const override;
    std::optional<foundation::VMStatistics> vmStatistics() const override;
    // The phone has one volume: any existing path reports the device's storage figures.
    std::optional<foundation::FileSystemCapacity> fileSystemCapacity(const std::filesystem::path& path) const override;
    // False only when the device's network is "none".
    bool isNetworkReachable() const override;

private:
    std::weak_ptr<const Device> device_;
    foundation::HostSystemInfo host_;
};

}  // namespace device
