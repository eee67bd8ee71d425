#pragma once

#include <cstdint>
#include <string>

namespace vevizor {

// What the diagnostic share tells about the installation, built on demand.
struct AppDeviceInfo {
    std::string languageCode;
    std::string deviceId;  // new at every build
    int64_t timeZoneOffsetMillis = 0;
    int64_t buildNumber = 0;
    std::string appVersion;
    std::string bundleIdentifier;
    std::string platform = "iOS";

    // Stops the app when the bundle lacks its identifier or versions: they are facts of the build.
    static AppDeviceInfo current();
};

// The short version's digits as one number: 2.4.9 -> 249.
int64_t appVersionNumber();

}  // namespace vevizor
