#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Environment.hpp"

namespace foundation {
class Clock;
class ManualClock;
class SystemInfo;
}  // namespace foundation

namespace device {

struct TestDeviceOptions {
    // Installs a ManualClock starting at `clockStart` (seconds since 2001-01-01 UTC; 2024-03-01 00:00 UTC).
    bool manualClock = false;
    double clockStart = 730944000;
    // Runs on the standard settings before the device folder is written.
    std::function<void(DeviceSettings&)> configure;
    ProcessRole role = ProcessRole::app;
    std::filesystem::path resourcesDirectory;
    // A prompt still waiting when the device goes away fails the running test.
    bool requireAnsweredPrompts = true;
};

// A fresh device in a temporary folder, installed for the test's lifetime: environment, system
// information, Device::current() and, when asked, a manual clock. Every figure a test may depend on
// is fixed (standardSettings()). Destroying it restores what was installed before and removes the folder.
class TestDevice {
public:
    using Options = TestDeviceOptions;

    TestDevice();
    explicit TestDevice(Options options);
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    // iPhone13,2 on 17.4, en_US in UTC, 390x844 points at scale 3, 128 GB of which 32 GB free,
    // 16 KiB pages with fixed counts, battery 0.8 unplugged, Wi-Fi; every prompt asks.
    static DeviceSettings standardSettings();
    // The figures a new phone gets (the demo device and a device folder the console makes): the
    // standard ones as an iPhone15,2 with 21.5 GB of 128 GB free and the battery at 0.64.
    static DeviceSettings phoneSettings();

    Device& device() const { return *device_; }
    const std::shared_ptr<Device>& shared() const { return device_; }
    const DeviceFolder& folder() const { return device_->folder(); }
    // The installed manual clock; null unless Options::manualClock.
    const std::shared_ptr<foundation::ManualClock>& clock() const { return clock_; }

    // A text listing every prompt still waiting; empty when none is.
    std::string unansweredPrompts() const;

private:
    Options options_;
    std::shared_ptr<Device> device_;
    std::shared_ptr<foundation::ManualClock> clock_;
    std::shared_ptr<foundation::Clock> previousClock_;
    std::shared_ptr<foundation::SystemInfo> previousSystemInfo_;
    std::shared_ptr<Device> previousDevice_;
    foundation::ProcessEnvironment previousEnvironment_;
};

}  // namespace device
