/*
 * Turns the words of a battery command into a checked change, then applies that change to the
 * current device. Parsing touches no device, so a line can be checked before it is run. Applying
 * reads the settings back after the update and reports those. Both steps throw ConsoleError when
 * they cannot go on.
 */
#include "Tools/Console/BatteryCommand.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Platform/Device/Device.hpp"
#include "Tools/Console/Command.hpp"

namespace console {

BatteryChange parseBatteryChange(std::string_view arguments) {
    std::istringstream words{std::string(arguments)};
    std::string level, state, extra;
    // A third word landing in extra shows there were too many; a missing state stays empty and
    // leaves change.state unset.
    words >> level >> state >> extra;
    const char* usage = "battery needs a level from 0 to 100, then unplugged, charging or full";
    if (level.empty() || !extra.empty()) throw ConsoleError(usage);
    if (level.back() == '%') level.pop_back();
    char* end = nullptr;
    // A lone "%" is empty by now, so end stays null and the check below must test level.empty()
    // before reading *end. isfinite is needed because NaN would pass both range comparisons. "85%"
    // ends as 0.85.
    double percent = level.empty() ? NAN : std::strtod(level.c_str(), &end);
    if (level.empty() || *end != '\0' || !std::isfinite(percent) || percent < 0 || percent > 100) throw ConsoleError(usage);
    BatteryChange change;
    change.level = percent / 100;
    if (state == "unplugged") change.state = device::BatteryState::unplugged;
    else if (state == "charging") change.state = device::BatteryState::charging;
    else if (state == "full") change.state = device::BatteryState::full;
    else if (!state.empty()) throw ConsoleError(usage);
    return change;
}

std::string applyBatteryChange(const BatteryChange& change) {
    auto device = device::Device::current();
    if (!device) throw ConsoleError("no device to change the battery of");
    device->update([&](device::DeviceSettings& settings) {
        settings.batteryLevel = change.level;
        // Without a state in the command, the device keeps the one it had.
        if (change.state) settings.batteryState = *change.state;
    });
    auto settings = device->settings();
    const char* state = settings.batteryState == device::BatteryState::charging ? "charging"
                        : settings.batteryState == device::BatteryState::full   ? "full"
                        : settings.batteryState == device::BatteryState::unplugged ? "unplugged"
                                                                                   : "unknown";
    char line[96];
    std::snprintf(line, sizeof line, "Battery at %.0f%%, %s\n", settings.batteryLevel * 100, state);
    return line;
}

}  // namespace console
