/*
 * Gathers facts about the installation from the main bundle, locale and time zone, and reads
 * version texts as whole numbers. A missing or malformed value ends in a fatal error, so callers
 * need no error path.
 */
#include "Vevizor_Nimbora/Extensions/AppDeviceInfo.hpp"

#include <charconv>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace vevizor {

namespace {

std::string required(const std::optional<std::string>& value, const char* what) {
    if (!value) foundation::fatalError(std::string("The bundle has no ") + what);
    return *value;
}

int64_t parseDecimal(const std::string& text, const char* what) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it can't use, so the end check is what
    // rejects "12a"; the error code covers a number too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        foundation::fatalError(std::string("The bundle's ") + what + " is not a whole number");
    return value;
}

}  // namespace

AppDeviceInfo AppDeviceInfo::current() {
    auto bundle = foundation::Bundle::main();
    AppDeviceInfo info;
    info.languageCode = required(foundation::Locale::autoupdatingCurrent().languageCode(), "language code");
    info.deviceId = foundation::UUID().uuidString();
    // Seconds to milliseconds: two hours east of GMT is 7200, stored as 7200000.
    info.timeZoneOffsetMillis = foundation::TimeZone::current().secondsFromGMT() * 1000;
    info.buildNumber = parseDecimal(required(bundle->buildVersion(), "build number"), "build number");
    info.appVersion = required(bundle->shortVersion(), "version");
    info.bundleIdentifier = required(bundle->bundleIdentifier(), "identifier");
    return info;
}

int64_t appVersionNumber() {
    auto version = required(foundation::Bundle::main()->shortVersion(), "version");
    std::string digits;
    // Dots and letters are dropped; a version without digits leaves an empty text, which
    // parseDecimal stops on.
    for (char c : version)
        if (c >= '0' && c <= '9') digits += c;
    return parseDecimal(digits, "version");
}

}  // namespace vevizor
