#include <gtest/gtest.h>

#include "Platform/Device/ChargerAutomation.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Device/TestDevice.hpp"

namespace {

// Plugging in reports the automation the user set up (none until then); the choice survives a
// re-read of the folder, and pulling the charger out runs nothing.
TEST(ChargerAutomationTests, TheChargerRunsTheAutomationThatIsSetUp) {
    device::TestDevice scratch;
    auto& d = scratch.device();
    EXPECT_FALSE(device::setChargerConnected(d, true));
    EXPECT_EQ(d.settings().batteryState, device::BatteryState::charging);
    EXPECT_FALSE(device::setChargerConnected(d, false));
    EXPECT_EQ(d.settings().batteryState, device::BatteryState::unplugged);

    device::setChargerAutomation(d, "ChargingIntent");
    auto reopened = device::Device::open(scratch.folder().root);
    EXPECT_EQ(device::chargerAutomation(*reopened), "ChargingIntent");
    d.update([](device::DeviceSettings& s) { s.batteryLevel = 1.0; });
    EXPECT_EQ(device::setChargerConnected(d, true), "ChargingIntent");
    EXPECT_EQ(d.settings().batteryState, device::BatteryState::full);
    EXPECT_FALSE(device::setChargerConnected(d, false));

    device::setChargerAutomation(d, std::nullopt);
    EXPECT_FALSE(device::setChargerConnected(d, true));
}

}  // namespace
