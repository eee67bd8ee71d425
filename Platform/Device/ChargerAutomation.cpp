/*
 * Keeps the charger automation as a key among the device settings' unknown keys, and plugs the
 * charger in or out by writing the battery state through Device::setValue. Both writes therefore
 * save the settings file and notify listeners.
 */
#include "Platform/Device/ChargerAutomation.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Device/Device.hpp"

namespace device {

std::optional<std::string> chargerAutomation(const Device& device) {
    const auto& keys = device.settings().unknownKeys;
    if (!keys.is_object()) return std::nullopt;
    auto found = keys.find(chargerAutomationKey);
    if (found == keys.end() || !found->is_string() || found->get<std::string>().empty()) return std::nullopt;
    return found->get<std::string>();
}

void setChargerAutomation(Device& device, const std::optional<std::string>& intentClassName) {
    // None is stored as a JSON null, which chargerAutomation reads as no automation because it is
    // not a string.
    device.setValue(chargerAutomationKey, intentClassName ? nlohmann::json(*intentClassName) : nlohmann::json());
}

std::optional<std::string> setChargerConnected(Device& device, bool connected) {
    const bool full = device.settings().batteryLevel >= 1.0;
    device.setValue("batteryState", connected ? (full ? "full" : "charging") : "unplugged");
    if (!connected) return std::nullopt;
    return chargerAutomation(device);
}

}  // namespace device
