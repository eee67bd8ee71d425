#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Device/PromptScript.hpp"
#include "Platform/Foundation/SystemInfo.hpp"

namespace device {

enum class InterfaceStyle { unspecified, light, dark };
enum class BatteryState { unknown, unplugged, charging, full };
enum class NetworkReachability { unknown, notReachable, wifi, cellular };

struct ScreenSettings {
    double width = 390;  // points
    double height = 844;
    double scale = 3;
    bool operator==(const ScreenSettings&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// Storage figures in bytes; one left out is read from statvfs of the device folder.
struct StorageSettings {
    std::optional<int64_t> total;
    std::optional<int64_t> available;
    bool operator==(const StorageSettings&) const = default;
};

// Memory figures (pages of pageSize bytes); one left out is read from this machine's /proc/meminfo.
// `fails` makes reading the statistics fail, as a kernel call can.
struct MemorySettings {
    bool fails = false;
    std::optional<uint64_t> pageSize;
    std::optional<uint32_t> free, active, inactive, wired;
    std::optional<uint64_t> physical;  // bytes
    bool operator==(const MemorySettings&) const = default;
};

// Everything device.json says about the phone. A field's initial value is its default; an optional
// left empty falls back to this machine (see Device). Unknown keys are kept and written back.
struct DeviceSettings {
    std::optional<std::string> modelIdentifier;  // uname machine, "iPhone12,8"; default the host's
    std::string modelName = "iPhone";
    std::string systemName = "iOS";
    foundation::OperatingSystemVersion systemVersion{17, 4, 0};

    std::string locale = "en_US";
    std::string language = "en";
    std::string region = "US";
    std::string timeZone = "UTC";
    int64_t firstWeekday = 1;  // 1 = Sunday
    bool uses24HourClock = false;

    ScreenSettings screen;
    EdgeInsets safeAreaInsets{47, 0, 34, 0};
    double keyboardHeight = 336;
    InterfaceStyle interfaceStyle = InterfaceStyle::light;
    double brightness = 0.5;

    double batteryLevel = 0.8;  // 0 ... 1
    BatteryState batteryState = BatteryState::unplugged;

    StorageSettings storage;
    MemorySettings memory;

    NetworkReachability network = NetworkReachability::wifi;
    std::vector<std::string> urlSchemes{"http", "https", "mailto"};  // what canOpenURL says yes to
    bool canSendMail = true;

    std::string appVersion = "1.0";
    std::string appBuild = "1";
    std::optional<std::string> pushToken;
    std::optional<std::string> advertisingIdentifier;
    std::optional<std::string> storefrontCountry = "USA";  // null in JSON: no storefront
    std::optional<std::string> carrier;

    nlohmann::json remoteConfig = nlohmann::json::object();
    nlohmann::json attribution = nlohmann::json::object();
    std::vector<std::string> adOutcomes;  // consumed in order by the ads stand-in

    std::map<std::string, std::string> environment;  // variables added to the host's
    PromptScript prompts;

    nlohmann::json unknownKeys = nlohmann::json::object();

    // Throws DeviceError naming the key when a value has the wrong type or an unknown enumeration name.
    static DeviceSettings fromJSON(const nlohmann::json& json);
    nlohmann::json toJSON() const;
    // The top-level device.json keys whose values differ between the two.
    static std::vector<std::string> changedKeys(const DeviceSettings& before, const DeviceSettings& after);

    bool operator==(const DeviceSettings&) const = default;
};

}  // namespace device
