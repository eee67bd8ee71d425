/*
 * Builds a device in a temporary folder, makes it the current one and puts the former state back
 * on destruction. The constructor writes the settings, saves the shared environment, system
 * information, device and, if asked, clock, and installs its own last; the destructor restores
 * from those saved members. Since that state is shared, overlapping TestDevices must be destroyed
 * in reverse order of creation, or one restores what another had installed.
 */
#include "Platform/Device/TestDevice.hpp"

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/PromptScript.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/SystemInfo.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

// Test programs define this (tests/Support) to turn a complaint into a failure of the running test.
// Elsewhere it is absent and the complaint goes to standard error.
extern "C" void nimboraReportTestFailure(const char* message) __attribute__((weak));

namespace device {

namespace fs = std::filesystem;

namespace {

fs::path makeTemporaryFolder() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds the
    // real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "nimbora-device-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw DeviceError("Cannot create a temporary device folder");
    return pattern;
}

void report(const std::string& message) {
    // A weak function that no linked object defines has a null address, so this tests whether the
    // program supplies one.
    if (nimboraReportTestFailure) {
        nimboraReportTestFailure(message.c_str());
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

}  // namespace

DeviceSettings TestDevice::standardSettings() {
    DeviceSettings settings;
    settings.modelIdentifier = "iPhone13,2";
    settings.modelName = "iPhone";
    settings.systemName = "iOS";
    settings.systemVersion = {17, 4, 0};
    settings.locale = "en_US";
    settings.language = "en";
    settings.region = "US";
    settings.timeZone = "UTC";
    settings.firstWeekday = 1;
    settings.uses24HourClock = false;
    settings.screen = {390, 844, 3};
    settings.safeAreaInsets = {47, 0, 34, 0};
    settings.keyboardHeight = 336;
    settings.brightness = 0.5;
    settings.batteryLevel = 0.8;
    settings.batteryState = BatteryState::unplugged;
    settings.storage = {128'000'000'000, 32'000'000'000};
    // The four page counts add up to 250,000; at 16,384 bytes each that is 4,096,000,000 bytes,
    // below the physical size set here. Keep the sum under it when changing a count.
    settings.memory.pageSize = 16384;
    settings.memory.free = 40'000;
    settings.memory.active = 120'000;
    settings.memory.inactive = 60'000;
    settings.memory.wired = 30'000;
    settings.memory.physical = 4'294'967'296;
    settings.network = NetworkReachability::wifi;
    settings.appVersion = "1.0";
    settings.appBuild = "1";
    return settings;
}

DeviceSettings TestDevice::phoneSettings() {
    // Figures not overridden below follow standardSettings(), so a change there reaches phones
    // too.
    DeviceSettings settings = standardSettings();
    settings.modelIdentifier = "iPhone15,2";
    settings.storage = {128'000'000'000, 21'500'000'000};
    settings.batteryLevel = 0.64;
    // A phone comes with its Shortcuts app.
    settings.urlSchemes.push_back("shortcuts");
    // A person answers every prompt.
    for (auto kind : allPromptKinds()) settings.prompts.setDefault(kind, PromptAnswer::ask());
    return settings;
}

TestDevice::TestDevice() : TestDevice(Options{}) {}

TestDevice::TestDevice(Options options) : options_(std::move(options)) {
    fs::path root = makeTemporaryFolder();
    DeviceSettings settings = standardSettings();
    if (options_.configure) options_.configure(settings);
    try {
        device_ = Device::open(root);
        device_->update([&](DeviceSettings& current) { current = settings; });
    } catch (...) {
        // The destructor does not run when a constructor throws, so the folder is removed here
        // before the error goes on.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        throw;
    }

    // install() replaces these, so they have to be read before it runs.
    previousEnvironment_ = foundation::environment();
    previousSystemInfo_ = foundation::SystemInfo::shared();
    previousDevice_ = Device::current();
    if (options_.manualClock) {
        previousClock_ = foundation::Clock::currentShared();
        clock_ = std::make_shared<foundation::ManualClock>(options_.clockStart);
        foundation::Clock::setCurrent(clock_);
    }
    device_->install(options_.role, options_.resourcesDirectory);
}

TestDevice::~TestDevice() {
    if (options_.requireAnsweredPrompts) {
        // Asked first, while the device and its folder still exist.
        auto waiting = unansweredPrompts();
        if (!waiting.empty()) report("The test left system prompts unanswered: " + waiting);
    }
    // previousClock_ is filled in only together with clock_; without a manual clock the shared one
    // stays untouched.
    if (clock_) foundation::Clock::setCurrent(previousClock_);
    foundation::SystemInfo::setShared(previousSystemInfo_);
    Device::setCurrent(previousDevice_);
    foundation::setEnvironment(previousEnvironment_);
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(device_->folder().root, ignored);
}

// Joins the records as kind, number and, if present, context, for example `tracking #3, contacts
// #4 {...}`. The destructor treats a non-empty text as a complaint.
std::string TestDevice::unansweredPrompts() const {
    std::string text;
    for (const auto& record : device_->pendingPrompts()) {
        if (!text.empty()) text += ", ";
        text += std::string(name(record.kind)) + " #" + std::to_string(record.identifier);
        if (!record.context.is_null()) text += " " + record.context.dump();
    }
    return text;
}

}  // namespace device
