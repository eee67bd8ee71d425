/*
 * Checks that a TestDevice takes over the process's shared state and gives it back. While it
 * lives, the environment, system information, clock and current device are its own, with fixed
 * figures; its destructor restores the earlier ones and removes the folder. That destructor also
 * fails the running test when a prompt was left unanswered, unless the options say otherwise.
 */
#include "Platform/Device/TestDevice.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/SystemInfo.hpp"

namespace {

namespace fs = std::filesystem;
using device::TestDevice;

TEST(TestDeviceTests, InstallsAFixedDeviceAndPutsEverythingBackWhenDestroyed) {
    // Taken before the device exists, to be compared once the inner scope has destroyed it.
    auto environmentBefore = foundation::environment().homeDirectory;
    auto infoBefore = foundation::SystemInfo::shared();
    auto clockBefore = foundation::Clock::currentShared();
    fs::path root;
    {
        TestDevice test({.manualClock = true, .configure = [](device::DeviceSettings& s) { s.batteryLevel = 0.3; }});
        root = test.folder().root;
        EXPECT_TRUE(fs::exists(root / "device.json"));
        EXPECT_EQ(test.device().settings().batteryLevel, 0.3);
        EXPECT_EQ(device::Device::current(), test.shared());
        EXPECT_EQ(foundation::environment().homeDirectory, root / "Containers" / "App");

        auto info = foundation::SystemInfo::shared();
        EXPECT_EQ(info->machine(), "iPhone13,2");
        EXPECT_EQ(info->fileSystemCapacity(root)->totalBytes, 128'000'000'000);
        EXPECT_EQ(info->fileSystemCapacity(root)->availableBytes, 32'000'000'000);
        auto files = foundation::FileManager::default_();
        // The file manager is asked about the home folder and must give the same figures as the
        // system information, not those of the machine running the test.
        EXPECT_EQ(files->attributesOfFileSystem(files->homeDirectory()).systemSize, 128'000'000'000);
        EXPECT_EQ(files->volumeAvailableCapacityForImportantUsage(foundation::URL::fileURL(files->homeDirectory())),
                  32'000'000'000);
        EXPECT_EQ(info->pageSize(), 16384u);
        EXPECT_EQ(info->vmStatistics()->wiredCount, 30'000u);
        // Together the three checks pin the version: at least 17.4 and below 17.5.
        EXPECT_TRUE(info->isOperatingSystemAtLeast({17, 0, 0}));
        EXPECT_TRUE(info->isOperatingSystemAtLeast({17, 4, 0}));
        EXPECT_FALSE(info->isOperatingSystemAtLeast({17, 5, 0}));

        // The same object and not just an equal one, so advancing the test's clock moves the time
        // that Date reads.
        EXPECT_EQ(test.clock().get(), &foundation::Clock::current());
        EXPECT_EQ(foundation::Date().timeIntervalSinceReferenceDate(), 730944000);
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(foundation::environment().homeDirectory, environmentBefore);
    EXPECT_EQ(foundation::SystemInfo::shared(), infoBefore);
    EXPECT_EQ(foundation::Clock::currentShared(), clockBefore);
    EXPECT_EQ(device::Device::current(), nullptr);
}

TEST(TestDeviceTests, APromptLeftWaitingFailsTheTest) {
    // The failure comes from the destructor, so the device has to live and die inside this
    // statement. The macro passes only if exactly one non-fatal failure with this text is
    // recorded; #1 is the identifier of the device's first prompt.
    EXPECT_NONFATAL_FAILURE(
        {
            TestDevice test;
            test.device().presentPrompt(device::PromptKind::contacts, nullptr, nullptr);
        },
        "unanswered: contacts #1");

    // The same prompt is left waiting, but this device is told to accept that, so its destruction
    // at the end of the test reports nothing.
    TestDevice relaxed({.requireAnsweredPrompts = false});
    relaxed.device().presentPrompt(device::PromptKind::contacts, nullptr, nullptr);
}

}  // namespace
