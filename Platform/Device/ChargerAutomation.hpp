#pragma once

#include <optional>
#include <string>

namespace device {

class Device;

// The phone's automation that runs a shortcut when a charger is connected, as the user sets it up in
// the shortcuts app: device.json "chargerAutomation", the class name of the intent it runs (absent
// or null: no automation). The shortcut itself is run by whoever plugs the charger in (the console),
// through the widgets layer.
inline constexpr const char* chargerAutomationKey = "chargerAutomation";

std::optional<std::string> chargerAutomation(const Device& device);
// None removes the automation.
void setChargerAutomation(Device& device, const std::optional<std::string>& intentClassName);

// Plugs a charger in (battery state "charging", or "full" when the level is 1) or pulls it out
// ("unplugged"); the battery notifications follow as for any settings change. On connecting, returns
// the shortcut the automation runs, if one is set up.
std::optional<std::string> setChargerConnected(Device& device, bool connected);

}  // namespace device
