#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Device/DeviceSettings.hpp"

namespace console {

// `battery LEVEL [unplugged|charging|full]`: the device's battery figures as a person's phone changes
// them while the app and the widget host run. LEVEL is a percentage from 0 to 100.
struct BatteryChange {
    double level = 0;  // 0 ... 1
    std::optional<device::BatteryState> state;
    bool operator==(const BatteryChange&) const = default;
};

// Reads the command's arguments. Throws ConsoleError for a level outside 0...100 or an unknown state.
BatteryChange parseBatteryChange(std::string_view arguments);

// Writes the figures into the device folder; the device posts the system's battery notifications to
// the process that monitors the battery, and the widget host reads them on its next drawing.
// Returns what the console prints.
std::string applyBatteryChange(const BatteryChange& change);

}  // namespace console
