/*
 * Opens simulated devices on real temporary folders and checks what they leave on disk, in the
 * process-wide environment and with their listeners. A change goes in through update or setValue,
 * is written to device.json and reaches the handlers registered for the changed key; another
 * Device on the same folder picks it up through reload. Several tests therefore open one folder
 * twice, so that two objects play two processes. The fixture's own device is the installed one,
 * which is why the tests of the environment, notifications and URL loading change that device and
 * not one they opened.
 */
#include "Platform/Device/Device.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using device::Device;
using device::DeviceError;
using device::DeviceSettings;
using device::ProcessRole;
using json = nlohmann::json;

// Reads the bytes on disk rather than a Device's view of them, so an assertion on the result
// proves that the value was written. A missing or empty file gives empty text, which json::parse
// refuses with an exception.
json readJSON(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return json::parse(text.str());
}

// A scratch folder inside a test device, so the process's environment is restored afterwards.
class DeviceTests : public ::testing::Test {
protected:
    // Only builds the path and creates nothing: opening an empty place is part of what is tested,
    // and a test that needs the folder first makes it itself. It lies below the scratch device's
    // root.
    fs::path freshFolder(const char* name) { return scratch.folder().root / "scratch" / name; }
    device::TestDevice scratch;
};

TEST_F(DeviceTests, OpeningAnEmptyFolderLaysItOutAndWritesTheDefaults) {
    auto root = freshFolder("new");
    auto opened = Device::open(root);
    const auto& folder = opened->folder();
    // The list mixes the folders of both roles with those the whole device shares, since one open
    // has to lay out all of them whichever process comes first.
    for (const auto& path : {folder.documentsDirectory(ProcessRole::app), folder.cachesDirectory(ProcessRole::app),
                             folder.preferencesDirectory(ProcessRole::widgetExtension),
                             folder.temporaryDirectory(ProcessRole::widgetExtension),
                             folder.photoLibraryDirectory(), folder.addressBookDirectory(),
                             folder.widgetHostDirectory()})
        EXPECT_TRUE(fs::is_directory(path)) << path;
    // The mask keeps the nine permission bits, and the result must equal owner_all, that is 0700:
    // a single bit for the group or for others fails the check.
    EXPECT_EQ(fs::status(folder.keychainDirectory()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(DeviceSettings::fromJSON(readJSON(folder.settingsFile())), DeviceSettings{});
    // Reopening reads what is there and keeps it.
    opened->update([](DeviceSettings& s) { s.brightness = 0.25; });
    // The first Device is still open here, so 0.25 must come from the file: update has written it
    // by the time it returns, and the second open must not lay the defaults over it.
    EXPECT_EQ(Device::open(root)->settings().brightness, 0.25);
}

TEST_F(DeviceTests, InstallGivesEachProcessItsOwnContainerAndTheGroupContainerItsBundleNames) {
    const auto& folder = scratch.folder();
    // Both bundles name the same group, so the two roles must end up with one shared group folder
    // although their homes differ.
    nimbora::testing::TemporaryBundle app(R"({"bundleIdentifier": "test.app", "appGroups": ["group.test.shared"]})");
    nimbora::testing::TemporaryBundle extension(
        R"({"bundleIdentifier": "test.app.widget", "appGroups": ["group.test.shared"]})");
    // The bundle is held by reference, so the bundles have to outlive the cases; both are locals
    // declared before the loop.
    struct Case {
        ProcessRole role;
        const char* container;
        const nimbora::testing::TemporaryBundle& bundle;
        const char* identifier;
    };
    const auto shared = folder.root / "Containers" / "Group" / "group.test.shared";
    for (const auto& c : {Case{ProcessRole::app, "App", app, "test.app"},
                          Case{ProcessRole::widgetExtension, "Extension", extension, "test.app.widget"}}) {
        // Both roles are installed in this one process, one after the other, so the second round
        // also shows that an install replaces what the previous one set.
        scratch.device().install(c.role, c.bundle.path());
        const auto& environment = foundation::environment();
        EXPECT_EQ(environment.homeDirectory, folder.root / "Containers" / c.container);
        EXPECT_EQ(environment.preferencesDirectory, environment.homeDirectory / "Library" / "Preferences");
        // Comparing the whole map also catches a group too many, not just a missing or misplaced
        // one.
        EXPECT_EQ(environment.appGroupContainers,
                  (std::map<std::string, fs::path>{{"group.test.shared", shared}}));
        EXPECT_TRUE(fs::is_directory(shared));
        // The keychain file is the same for both roles, unlike the home and preferences folders
        // above.
        EXPECT_EQ(environment.keychainFile, folder.keychainFile());
        EXPECT_EQ(environment.resourcesDirectory, c.bundle.path());
        EXPECT_EQ(environment.bundleIdentifier, c.identifier);
        EXPECT_EQ(Device::current(), scratch.shared());
    }
    // Without a bundle the process is nobody's and belongs to no group.
    scratch.device().install(ProcessRole::app, folder.root / "no-resources");
    EXPECT_TRUE(foundation::environment().appGroupContainers.empty());
    EXPECT_EQ(foundation::environment().bundleIdentifier, "");
}

TEST_F(DeviceTests, AGroupNameThatIsNotAFolderNameIsRefusedBeforeAnythingIsInstalled) {
    const auto before = foundation::environment();
    // Four ways a name can fail to be one folder: the parent itself, a path climbing out, a path
    // of two components, and no name at all.
    for (const char* group : {"..", "../../outside", "group/inner", ""}) {
        // The good group stands before the bad one on purpose. Creating folders while walking the
        // list would leave group.fine behind, so the names have to be checked before the first
        // folder is made.
        nimbora::testing::TemporaryBundle bundle(nlohmann::json{{"appGroups", {"group.fine", group}}}.dump());
        EXPECT_THROW(scratch.device().install(ProcessRole::app, bundle.path()), DeviceError) << group;
        // Each round has a bundle folder of its own, so an install that got part of the way would
        // show as a changed resources directory.
        EXPECT_EQ(foundation::environment().resourcesDirectory, before.resourcesDirectory) << group;
        EXPECT_FALSE(fs::exists(scratch.folder().root / "Containers" / "Group" / "group.fine")) << group;
    }
    // Taken from Containers/Group, the name ../../outside leads to the device's root, so this is
    // where a folder made from it would appear.
    EXPECT_FALSE(fs::exists(scratch.folder().root / "outside"));
}

TEST_F(DeviceTests, AnUnreadableSettingsFileIsRefusedAndLeftAsItWas) {
    auto root = freshFolder("corrupt");
    fs::create_directories(root);
    // Three different failures: JSON cut off before its closing brace, a known key with a value of
    // the wrong type, and valid JSON that is not an object.
    for (const char* text : {"{\"batteryLevel\": 0.5", "{\"batteryLevel\": \"half\"}", "[1, 2]"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the open below reads it. It also replaces the text of the previous round.
        std::ofstream(root / "device.json") << text;
        EXPECT_THROW(Device::open(root), DeviceError) << text;
        // Compared as raw text: the first sample does not parse, and even a tidied rewrite of the
        // same values would count as a change.
        std::ifstream file(root / "device.json");
        std::stringstream kept;
        kept << file.rdbuf();
        EXPECT_EQ(kept.str(), text);
    }
}

TEST_F(DeviceTests, ASecondDeviceOnTheFolderSeesWhatTheFirstWrote) {
    auto root = freshFolder("shared");
    auto app = Device::open(root);
    auto widget = Device::open(root);  // the other process's view

    app->update([](DeviceSettings& s) {
        s.batteryLevel = 0.15;
        // A key the settings type has no field for. It has to survive a write by this device and,
        // further down, one by the other.
        s.unknownKeys["consoleNote"] = "kept";
    });
    EXPECT_EQ(Device::open(root)->settings().batteryLevel, 0.15);

    std::vector<std::string> heard;
    // The second device took its settings before the write above, so it still holds the old level
    // and has a difference to find when it reloads.
    widget->onChange("batteryLevel", [&](const DeviceSettings& s) { heard.push_back(std::to_string(s.batteryLevel)); });
    widget->onChange("network", [&](const DeviceSettings&) { heard.push_back("network"); });
    // reload compares the file with the settings held and calls the handlers before it returns.
    // Only batteryLevel differs, so the network handler stays silent; a second reload finds
    // nothing new and answers false.
    EXPECT_TRUE(widget->reload());
    EXPECT_EQ(heard, (std::vector<std::string>{std::to_string(0.15)}));
    EXPECT_FALSE(widget->reload());

    // A write from the second keeps what the first wrote, unknown keys included.
    widget->update([](DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; });
    auto document = readJSON(root / "device.json");
    EXPECT_EQ(document["batteryLevel"], 0.15);
    // The file spells notReachable as "none", the same word setValue takes for the network key.
    EXPECT_EQ(document["network"], "none");
    EXPECT_EQ(document["consoleNote"], "kept");
}

TEST_F(DeviceTests, ConcurrentWritersLoseNoUpdateAndReadersNeverSeeATornFile) {
    auto root = freshFolder("concurrent");
    auto first = Device::open(root);
    auto second = Device::open(root);
    constexpr int rounds = 40;
    std::atomic<bool> writing{true};
    std::atomic<int> unreadable{0};
    std::thread reader([&] {
        while (writing) {
            std::ifstream file(root / "device.json");
            std::stringstream text;
            text << file.rdbuf();
            // With exceptions turned off, parse returns a discarded value for bad text; an
            // exception leaving this thread would end the process. Empty text counts as bad too,
            // so a writer that truncated the file before filling it could be caught here.
            if (json::parse(text.str(), nullptr, false).is_discarded()) ++unreadable;
        }
    });
    auto writer = [rounds](std::shared_ptr<Device> device, const std::string& key) {
        for (int i = 0; i < rounds; ++i)
            device->update([&](DeviceSettings& s) {
                // The count is read inside the callback, from the settings update hands over. If
                // those were stale, both writers could read 7 and both write 8, and one increment
                // would be lost.
                int64_t count = s.unknownKeys.value(key, 0);
                s.unknownKeys[key] = count + 1;
            });
    };
    std::thread a(writer, first, "counter");
    std::thread b(writer, second, "counter");
    a.join();
    b.join();
    // Cleared only after both writers are joined, so the reader keeps sampling for as long as they
    // write. Joining the reader in turn makes its tally final before it is checked.
    writing = false;
    reader.join();
    // Two writers of 40 rounds each on one key must give 80; any lost update leaves less.
    EXPECT_EQ(readJSON(root / "device.json")["counter"], 2 * rounds);
    EXPECT_EQ(unreadable, 0);
}

TEST_F(DeviceTests, ListenersHearTheirKeyOnlyUntilRemoved) {
    auto& d = scratch.device();
    int battery = 0, network = 0;
    // Only this token is kept, since this is the only handler removed later. The network handler
    // stays registered to the end.
    auto token = d.onChange("batteryLevel", [&](const DeviceSettings&) { ++battery; });
    d.onChange("network", [&](const DeviceSettings& s) {
        EXPECT_EQ(s.network, device::NetworkReachability::cellular);
        ++network;
    });
    d.update([](DeviceSettings& s) { s.batteryLevel = 0.5; });
    // setValue goes by the key and spelling of the file, yet reaches the same handler as update.
    // The update that follows sets the value already held, so the network count stays at 1.
    d.setValue("network", "cellular");
    d.update([](DeviceSettings& s) { s.network = device::NetworkReachability::cellular; });  // no change
    EXPECT_EQ(battery, 1);
    EXPECT_EQ(network, 1);

    d.removeChangeHandler(token);
    // The setting still moves to 0.25 while the count stays at 1: removing a handler stops the
    // call, not the change.
    d.setValue("batteryLevel", 0.25);
    EXPECT_EQ(battery, 1);
    EXPECT_EQ(d.settings().batteryLevel, 0.25);

    // A value of the wrong type is refused before anything changes, so both the settings in memory
    // and the file still say 0.25.
    EXPECT_THROW(d.setValue("batteryLevel", "low"), DeviceError);
    EXPECT_EQ(d.settings().batteryLevel, 0.25);
    EXPECT_EQ(readJSON(d.folder().settingsFile())["batteryLevel"], 0.25);
}

TEST_F(DeviceTests, ALocaleChangeReachesTheInstalledEnvironment) {
    scratch.device().update([](DeviceSettings& s) {
        s.locale = "de_DE";
        s.timeZone = "Europe/Berlin";
    });
    EXPECT_EQ(foundation::environment().localeIdentifier, "de_DE");
    EXPECT_EQ(foundation::environment().timeZoneIdentifier, "Europe/Berlin");
}

TEST_F(DeviceTests, BatteryFiguresNeedMonitoring) {
    auto& d = scratch.device();
    d.update([](DeviceSettings& s) {
        s.batteryLevel = 0.15;
        s.batteryState = device::BatteryState::charging;
    });
    // With monitoring off the getters answer -1 and unknown although the settings hold 0.15 and
    // charging. Switching it on reveals those figures without another update.
    EXPECT_EQ(d.batteryLevel(), -1);
    EXPECT_EQ(d.batteryState(), device::BatteryState::unknown);
    d.setBatteryMonitoringEnabled(true);
    EXPECT_EQ(d.batteryLevel(), 0.15);
    EXPECT_EQ(d.batteryState(), device::BatteryState::charging);
}

// Only a monitoring process hears battery changes, each as the system's notification on main.
TEST_F(DeviceTests, BatteryChangesAreNotifiedWhileMonitored) {
    auto& d = scratch.device();
    std::vector<std::string> heard;
    auto center = foundation::NotificationCenter::defaultCenter();
    auto level = center->addObserver(foundation::UIDeviceBatteryLevelDidChangeNotification, nullptr, nullptr,
                                     [&](const foundation::Notification& n) { heard.push_back(n.name); });
    auto state = center->addObserver(foundation::UIDeviceBatteryStateDidChangeNotification, nullptr, nullptr,
                                     [&](const foundation::Notification& n) { heard.push_back(n.name); });
    d.update([](DeviceSettings& s) { s.batteryLevel = 0.5; });
    // Notifications arrive through the main run loop, so it has to be drained first; without this
    // an empty list would prove nothing.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(heard.empty());
    d.setBatteryMonitoringEnabled(true);
    d.update([](DeviceSettings& s) { s.batteryLevel = 0.4; });
    d.update([](DeviceSettings& s) { s.batteryState = device::BatteryState::charging; });
    // This change has no battery notification, so exactly two names are expected, in the order of
    // the updates.
    d.update([](DeviceSettings& s) { s.network = device::NetworkReachability::cellular; });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{foundation::UIDeviceBatteryLevelDidChangeNotification,
                                               foundation::UIDeviceBatteryStateDidChangeNotification}));
    // The observers write to a local vector through a reference and the centre is shared by the
    // process, so they must go before the test returns.
    center->removeObserver(level);
    center->removeObserver(state);
}

TEST_F(DeviceTests, CanOpenURLAnswersForTheDevicesSchemes) {
    scratch.device().update([](DeviceSettings& s) { s.urlSchemes = {"https", "fb"}; });
    // Schemes match as a whole and without regard to case: HTTPS passes for https, but http does
    // not. Text without a colon, or with nothing before it, has no scheme to match.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org", true}, {"HTTPS://example.org", true}, {"fb://profile", true},
        {"http://example.org", false}, {"mailto:someone", false},     {"no-scheme", false},
        {":nothing", false},
    };
    for (auto [url, expected] : cases) EXPECT_EQ(scratch.device().canOpenURL(url), expected) << url;
}

TEST_F(DeviceTests, AnOfflineDeviceFailsURLLoadingAtOnce) {
    scratch.device().setValue("network", "none");
    std::optional<foundation::URLError> error;
    // Were the device's network ignored, this would be refused by the closed loopback port instead.
    foundation::URLSession::make({}, nullptr, foundation::DispatchQueue::main())
        ->dataTask("http://127.0.0.1:9/", [&](auto, auto, auto e) { error = e; })
        ->resume();
    // The completion handler is queued on main, so the run loop has to turn for it to run. The
    // assertion stops the test after 10 seconds without an answer, before the empty optional would
    // be read.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return error.has_value(); }, 10));
    EXPECT_EQ(error->errorCode(), foundation::URLError::notConnectedToInternet);
    EXPECT_FALSE(foundation::SystemInfo::shared()->isNetworkReachable());
}

}  // namespace
