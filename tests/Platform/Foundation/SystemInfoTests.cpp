/*
 * Checks version parsing and ordering, memory figures worked out from meminfo text, live figures
 * of the host, and the replaceable shared instance. Parsing is tested on fixed text with exact
 * results. Live figures vary by machine, so they are mostly held to loose bounds or compared with
 * what the standard library reports.
 */
#include "Platform/Foundation/SystemInfo.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using foundation::HostSystemInfo;
using foundation::OperatingSystemVersion;
using foundation::VMStatistics;

TEST(SystemInfoTests, VersionsParseAndCompareComponentByComponent) {
    struct Case {
        const char* text;
        std::optional<OperatingSystemVersion> parsed;
    };
    // One to three components of digits are accepted, and absent ones count as 0. An empty
    // component, a fourth one, a letter or a sign rejects the whole text.
    const Case cases[] = {
        {"17", OperatingSystemVersion{17, 0, 0}},
        {"17.4", OperatingSystemVersion{17, 4, 0}},
        {"17.4.1", OperatingSystemVersion{17, 4, 1}},
        {"16.10", OperatingSystemVersion{16, 10, 0}},
        {"", std::nullopt},
        {"17.", std::nullopt},
        {".4", std::nullopt},
        {"17.4.1.2", std::nullopt},
        {"17.x", std::nullopt},
        {"-17", std::nullopt},
        {"+17", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(OperatingSystemVersion::parse(c.text), c.parsed) << c.text;

    // Dereferences without a check, so it may be given only text that parses.
    auto v = [](const char* text) { return *OperatingSystemVersion::parse(text); };
    EXPECT_EQ(v("17"), v("17.0.0"));
    EXPECT_LT(v("16.10"), v("17.0"));  // numeric, not textual
    EXPECT_LT(v("17.3.9"), v("17.4"));
    EXPECT_GT(v("17.10"), v("17.4"));
    EXPECT_EQ(v("17.4").description(), "17.4");
    EXPECT_EQ(v("17.4.1").description(), "17.4.1");
    // The minor number is shown even when 0; the third appears only when it is not 0.
    EXPECT_EQ(v("17").description(), "17.0");
}

TEST(SystemInfoTests, MeminfoGivesPagesWithWiredEstimatedFromUnreclaimableMemory) {
    const char* meminfo =
        "MemTotal:       16384000 kB\n"
        "MemFree:         4096000 kB\n"
        "MemAvailable:    8192000 kB\n"
        "Active:          2048000 kB\n"
        "Inactive:        1024000 kB\n"
        "Unevictable:        4000 kB\n"
        "SUnreclaim:        20000 kB\n"
        "KernelStack:        8000 kB\n"
        "PageTables:        32000 kB\n"
        "HugePages_Total:       0\n";
    // A 4096-byte page is 4 kB, so 4096000 kB free makes 1024000 pages. Wired memory is the sum of
    // Unevictable, SUnreclaim, KernelStack and PageTables: 4000 + 20000 + 8000 + 32000 = 64000 kB,
    // or 16000 pages.
    auto statistics = HostSystemInfo::parseMeminfo(meminfo, 4096);
    ASSERT_TRUE(statistics);
    EXPECT_EQ(*statistics, (VMStatistics{1'024'000, 512'000, 256'000, 16'000}));
    // The same memory in 16 KiB pages.
    EXPECT_EQ(HostSystemInfo::parseMeminfo(meminfo, 16384)->wiredCount, 4'000u);

    // Text without the needed lines gives no result, not zeros that would pass for real figures.
    EXPECT_FALSE(HostSystemInfo::parseMeminfo("MemFree: 10 kB\nActive: 5 kB\n", 4096));
    // A page size of 0 cannot be divided by, so it gives no result either.
    EXPECT_FALSE(HostSystemInfo::parseMeminfo(meminfo, 0));
}

TEST(SystemInfoTests, HostFiguresComeFromThisMachine) {
    HostSystemInfo host;
    auto temporary = std::filesystem::temp_directory_path();
    auto capacity = host.fileSystemCapacity(temporary);
    ASSERT_TRUE(capacity);
    auto space = std::filesystem::space(temporary);
    EXPECT_EQ(capacity->totalBytes, static_cast<int64_t>(space.capacity));
    EXPECT_GT(capacity->totalBytes, 0);
    // Free space can change between two readings, so it is only bounded by the total, which is
    // compared exactly.
    EXPECT_LE(capacity->availableBytes, capacity->totalBytes);
    EXPECT_FALSE(host.fileSystemCapacity(temporary / "no-such-folder-here"));

    ASSERT_TRUE(host.vmStatistics());
    EXPECT_GT(host.vmStatistics()->freeCount + host.vmStatistics()->activeCount, 0u);
    EXPECT_GT(host.pageSize(), 0u);
    EXPECT_GT(host.physicalMemory(), host.pageSize());
    EXPECT_FALSE(host.machine().empty());
    EXPECT_EQ(host.systemName(), "Linux");
    EXPECT_GT(host.operatingSystemVersion().majorVersion, 0);
    // PATH has to be set for this test, since at() throws on a missing key.
    EXPECT_EQ(host.environmentVariable("PATH"), host.environment().at("PATH"));
    EXPECT_FALSE(host.environmentVariable("NIMBORA_SURELY_UNSET_VARIABLE"));
}

TEST(SystemInfoTests, SharedInstanceCanBeReplacedAndRestored) {
    // Overrides the machine name alone; everything else still comes from the host.
    struct Fixed : HostSystemInfo {
        std::string machine() const override { return "iPhone12,8"; }
    };
    auto previous = foundation::SystemInfo::setShared(std::make_shared<Fixed>());
    EXPECT_EQ(foundation::SystemInfo::shared()->machine(), "iPhone12,8");
    // Setting null brings back the host's own figures instead of leaving no instance.
    foundation::SystemInfo::setShared(nullptr);
    EXPECT_EQ(foundation::SystemInfo::shared()->machine(), HostSystemInfo().machine());
    // The instance is shared by the whole process, so the earlier one goes back for later tests.
    foundation::SystemInfo::setShared(previous);
}

}  // namespace
