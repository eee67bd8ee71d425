/*
 * Pins down how a device's settings are read, written, refused and compared. The first test goes
 * through real folders: it writes device.json, opens and installs the device, then reads each
 * figure the way callers do, through the process-wide system information and environment. The
 * others work on DeviceSettings directly, converting it to and from JSON or comparing two values.
 * Together they fix the meaning of an absent key (a default or the host's value), of null, and of
 * zero, which counts as a given value.
 */
#include "Platform/Device/DeviceSettings.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/SystemInfo.hpp"

namespace {

using device::DeviceError;
using device::DeviceSettings;
using json = nlohmann::json;

TEST(DeviceSettingsTests, EveryFigureReadsAsDefaultOverrideOrHostFallback) {
    // One device folder per row: device.json holds just `given`; `read` takes the figure through the
    // installed system information or the device, `expected` is what it must be.
    device::TestDevice scratch;  // restores the process's environment afterwards
    foundation::HostSystemInfo host;
    // Measured at the device's own root, so that both sides of the comparison ask about the same
    // volume.
    auto hostStorage = [&](const device::Device& d) { return *host.fileSystemCapacity(d.folder().root); };

    struct Row {
        const char* what;
        json given;
        // Both callbacks return JSON, which lets strings, numbers, flags and arrays share one
        // table and one comparison.
        std::function<json(device::Device&)> read;
        std::function<json(device::Device&)> expected;
    };
    // Fetches the shared object at the time of the call. Each row installs its own device, so a
    // pointer taken once here would belong to an earlier state.
    auto info = [] { return foundation::SystemInfo::shared(); };
    // For expectations known while the table is built; those that need the device's folder use a
    // callback of their own.
    auto constant = [](json value) { return [value](device::Device&) { return value; }; };
    const std::vector<Row> rows = {
        {"machine: default is the host's", json::object(), [&](auto&) { return info()->machine(); },
         constant(host.machine())},
        {"machine: override", {{"modelIdentifier", "iPhone12,8"}}, [&](auto&) { return info()->machine(); },
         constant("iPhone12,8")},
        {"system version: default", json::object(),
         [&](auto&) { return info()->operatingSystemVersion().description(); }, constant("17.4")},
        {"system version: override", {{"systemVersion", "16.2"}},
         [&](auto&) { return info()->operatingSystemVersion().description(); }, constant("16.2")},
        {"locale: default", json::object(), [](auto&) { return foundation::environment().localeIdentifier; },
         constant("en_US")},
        {"time zone: override", {{"timeZone", "Europe/Berlin"}},
         [](auto&) { return foundation::environment().timeZoneIdentifier; }, constant("Europe/Berlin")},
        {"storage: both from the host", json::object(),
         [&](auto& d) { return info()->fileSystemCapacity(d.folder().root)->totalBytes; },
         [&](auto& d) { return hostStorage(d).totalBytes; }},
        {"storage: total given, available from the host", {{"storage", {{"total", 0}}}},
         [&](auto& d) {
             // A total of 0 must come through as 0 and not be taken for a missing value. The
             // available space is the host's and may change between two readings, so it is only
             // checked to be above zero.
             auto c = *info()->fileSystemCapacity(d.folder().root);
             return json::array({c.totalBytes, c.availableBytes > 0});
         },
         constant(json::array({0, true}))},
        {"storage: both given", {{"storage", {{"total", 1000}, {"available", 250}}}},
         [&](auto& d) {
             // Asks about a path below the root, where the device's figures must apply as well.
             auto c = *info()->fileSystemCapacity(d.folder().root / "Photos");
             return json::array({c.totalBytes, c.availableBytes});
         },
         constant(json::array({1000, 250}))},
        {"memory: page size from the host", json::object(), [&](auto&) { return info()->pageSize(); },
         constant(host.pageSize())},
        {"memory: counts given, page size from the host",
         {{"memory", {{"free", 1}, {"active", 2}, {"inactive", 3}, {"wired", 4}}}},
         [&](auto&) {
             // The given counts come back unchanged, while the absent page size is still the
             // host's.
             auto s = *info()->vmStatistics();
             return json::array({s.freeCount, s.activeCount, s.inactiveCount, s.wiredCount, info()->pageSize()});
         },
         constant(json::array({1, 2, 3, 4, host.pageSize()}))},
        {"memory: fails", {{"memory", "fails"}}, [&](auto&) { return info()->vmStatistics().has_value(); },
         constant(false)},
        {"environment: device variable over the host's", {{"environment", {{"SIMULATOR_MODEL_IDENTIFIER", "iPhone13,2"}}}},
         [&](auto&) { return *info()->environmentVariable("SIMULATOR_MODEL_IDENTIFIER"); }, constant("iPhone13,2")},
        {"storefront: default", json::object(), [](auto& d) { return *d.settings().storefrontCountry; },
         constant("USA")},
        {"storefront: null is none", {{"storefrontCountry", nullptr}},
         [](auto& d) { return d.settings().storefrontCountry.has_value(); }, constant(false)},
        {"screen: partial override keeps the other defaults", {{"screen", {{"width", 375}, {"height", 667}}}},
         [](auto& d) {
             // Width and height are given and scale is not, so the default 3 must remain beside
             // them.
             auto s = d.settings().screen;
             return json::array({s.width, s.height, s.scale});
         },
         constant(json::array({375, 667, 3}))},
        {"battery: default", json::object(), [](auto& d) { return d.settings().batteryLevel; }, constant(0.8)},
    };
    for (const auto& row : rows) {
        // The row's index, found from its address in the vector, names a separate folder for each
        // row. This needs the loop variable to be a reference, not a copy.
        auto root = scratch.folder().root / "rows" / std::to_string(&row - rows.data());
        std::filesystem::create_directories(root);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the device is opened.
        std::ofstream(root / "device.json") << row.given.dump();
        auto opened = device::Device::open(root);
        // Must come before the read, since the shared system information and environment answer
        // for the installed device.
        opened->install();
        EXPECT_EQ(row.read(*opened), row.expected(*opened)) << row.what;
    }
}

TEST(DeviceSettingsTests, RoundTripKeepsEveryValueAndUnknownKeys) {
    auto settings = device::TestDevice::standardSettings();
    settings.pushToken = "a1b2";
    // No storefront differs from an absent key, which would read back as the default "USA". It
    // therefore has to be written as an explicit null.
    settings.storefrontCountry.reset();
    settings.memory.fails = true;
    settings.remoteConfig = {{"paywall", "B"}};
    // The repeated entry must survive the round trip too.
    settings.adOutcomes = {"fail", "fail", "load"};
    settings.prompts.enqueue(device::PromptKind::tracking, "notDetermined");
    settings.unknownKeys = {{"futureSetting", {1, 2, 3}}};

    json document = settings.toJSON();
    // Unknown keys go back to the top level of the document, where they were read from, and not
    // under a key of their own.
    EXPECT_EQ(document["futureSetting"], json({1, 2, 3}));
    EXPECT_TRUE(document["storefrontCountry"].is_null());
    EXPECT_FALSE(document.contains("carrier"));
    EXPECT_EQ(DeviceSettings::fromJSON(document), settings);
    // Going through text as well catches values that survive only as in-memory JSON, for example
    // by a change of number type.
    EXPECT_EQ(DeviceSettings::fromJSON(json::parse(document.dump())), settings);
}

TEST(DeviceSettingsTests, BadValuesAreRefusedWithTheirKey) {
    // Each document is paired with text the error must contain. For nested figures this is a
    // dotted path such as "memory.free"; for prompts the name of the prompt is enough.
    const std::vector<std::pair<json, const char*>> cases = {
        {{{"systemVersion", "seventeen"}}, "systemVersion"},
        {{{"systemVersion", 17.4}}, "systemVersion"},
        {{{"batteryLevel", "full"}}, "batteryLevel"},
        {{{"batteryState", "empty"}}, "batteryState"},
        {{{"network", true}}, "network"},
        {{{"memory", {{"free", -1}}}}, "memory.free"},
        {{{"memory", {{"pageSize", 0}}}}, "memory.pageSize"},
        {{{"memory", "sometimes"}}, "memory"},
        {{{"storage", 5}}, "storage"},
        {{{"urlSchemes", {"https", 3}}}, "urlSchemes"},
        {{{"environment", {{"HOME", 1}}}}, "environment.HOME"},
        {{{"prompts", {{"tracking", "maybe"}}}}, "tracking"},
        {{{"prompts", {{"teleport", "allow"}}}}, "teleport"},
    };
    for (const auto& [document, key] : cases) {
        try {
            DeviceSettings::fromJSON(document);
            // Reached only if nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining documents are still tried.
            ADD_FAILURE() << document.dump() << " was accepted";
        } catch (const DeviceError& error) {
            // Only DeviceError is caught; any other exception, such as one from the JSON library,
            // leaves the loop and fails the test.
            EXPECT_NE(error.localizedDescription().find(key), std::string::npos) << error.localizedDescription();
        }
    }
}

TEST(DeviceSettingsTests, ChangedKeysNameOnlyTheTopLevelKeysThatDiffer) {
    DeviceSettings before, after;
    after.batteryLevel = 0.2;
    after.screen.scale = 2;
    // Zero is a given total and so differs from the default, in which no total is set.
    after.storage.total = 0;
    // Changes inside screen and storage are reported under the outer key, not as "screen.scale".
    // The lists are compared as vectors, so the order of the keys matters as well.
    EXPECT_EQ(DeviceSettings::changedKeys(before, after), (std::vector<std::string>{"batteryLevel", "screen", "storage"}));
    EXPECT_TRUE(DeviceSettings::changedKeys(after, after).empty());
}

}  // namespace
