// A device folder's device.json as the device layer reads it: the settings and the answers scripted
// for the system prompts. Settings that read are written and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/DeviceSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        auto settings = device::DeviceSettings::fromJSON(json);
        auto again = device::DeviceSettings::fromJSON(nlohmann::json::parse(settings.toJSON().dump()));
        if (!device::DeviceSettings::changedKeys(settings, again).empty()) std::abort();
    } catch (const device::DeviceError&) {
    }
    return 0;
}
