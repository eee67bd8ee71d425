/*
 * Tests the console's battery command, first as text and then at work on a device. Parsing goes in
 * two steps: parseCommand() recognises and checks the line, and parseBatteryChange() turns its
 * remaining text into a level from 0 to 1 and an optional state. The session test runs the command
 * and follows its effect through the notifications, which need the main run loop pumped, and the
 * settings read back through a second Device.
 */
#include <gtest/gtest.h>

#include "ConsoleSession.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Tools/Console/BatteryCommand.hpp"

namespace {

using console::BatteryChange;
using device::BatteryState;

TEST(BatteryCommand, readsALevelInPercentAndAnOptionalState) {
    // Percent become a fraction, so 15 gives 0.15, and the % sign may be left out. Without a state
    // the result holds nullopt rather than a default.
    const std::pair<const char*, BatteryChange> cases[] = {
        {"15 unplugged", {0.15, BatteryState::unplugged}},
        {"100 full", {1.0, BatteryState::full}},
        {"0 charging", {0.0, BatteryState::charging}},
        {"42.5%", {0.425, std::nullopt}},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments);
        auto parsed = console::parseCommand(std::string("battery ") + arguments);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->kind, console::CommandKind::battery);
        EXPECT_EQ(console::parseBatteryChange(parsed->text), expected);
    }
    // parseCommand() itself must throw, before anything runs. "nan" deserves its own case: NaN
    // compares false with both 0 and 100, so a plain range check can miss it.
    for (const char* line : {"battery", "battery 101", "battery -1", "battery half", "battery nan",
                             "battery 15 unknown", "battery 15 unplugged now"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(console::parseCommand(line), console::ConsoleError);
    }
}

// The figures land in the device folder, where another process on the device reads them, and the
// process that monitors the battery hears both of the system's notifications.
using BatterySession = consoletest::ConsoleSession;
TEST_F(BatterySession, batterySetsTheDevicesFiguresAndPostsTheNotifications) {
    auto current = device::Device::current();
    current->setBatteryMonitoringEnabled(true);
    std::vector<std::string> heard;
    auto center = foundation::NotificationCenter::defaultCenter();
    // Both observers append to the same list, which therefore records the order as well as the
    // names.
    auto observe = [&](const std::string& name) {
        return center->addObserver(name, nullptr, nullptr, [&](const foundation::Notification& n) { heard.push_back(n.name); });
    };
    auto level = observe(foundation::UIDeviceBatteryLevelDidChangeNotification);
    auto state = observe(foundation::UIDeviceBatteryStateDidChangeNotification);
    // Starts from charging, so that "unplugged" is a real change of state. The pump and clear()
    // below then discard what this preparation posted.
    current->update([](device::DeviceSettings& s) { s.batteryState = BatteryState::charging; });
    foundation::RunLoop::main().runUntilIdle();
    heard.clear();

    EXPECT_NE(run("battery 15 unplugged").find("Battery at 15%, unplugged"), std::string::npos);
    foundation::RunLoop::main().runUntilIdle();
    // Compares the whole list: level first, then state, and nothing besides.
    EXPECT_EQ(heard, (std::vector<std::string>{foundation::UIDeviceBatteryLevelDidChangeNotification,
                                               foundation::UIDeviceBatteryStateDidChangeNotification}));
    auto other = device::Device::open(device.folder().root)->settings();
    EXPECT_DOUBLE_EQ(other.batteryLevel, 0.15);
    EXPECT_EQ(other.batteryState, BatteryState::unplugged);

    // A level alone keeps the state.
    heard.clear();
    run("battery 60");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{foundation::UIDeviceBatteryLevelDidChangeNotification}));
    EXPECT_EQ(current->settings().batteryState, BatteryState::unplugged);
    // The observers hold a reference to the local heard, so they must go before it does.
    center->removeObserver(level);
    center->removeObserver(state);
}

}  // namespace
