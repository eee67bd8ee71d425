#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Extensions/AppDeviceInfo.hpp"
#include "Vevizor_Nimbora/Extensions/DeletedAssetsCount.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceSystemModel.hpp"
#include "Vevizor_Nimbora/Extensions/DiagramPresentable.hpp"
#include "Vevizor_Nimbora/Extensions/MemoryStatistics.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"

namespace vevizor {
namespace {

TEST(ModelTests, LookupTable) {
    EXPECT_EQ(allModels().size(), 54u);
    EXPECT_EQ(modelIdentifiers().size(), 96u);
    for (auto model : allModels()) EXPECT_EQ(modelFromRawValue(rawValue(model)), model) << rawValue(model);

    struct Row {
        std::string machine;
        std::optional<std::string> simulated;
        std::string raw;
    };
    const std::vector<Row> rows{
        {"iPhone12,8", std::nullopt, "iPhone SE 2nd Gen"},
        {"iPhone14,2", std::nullopt, "?unrecognized?"},
        {"x86_64", "iPhone13,2", "iPhone 12"},
        {"x86_64", std::nullopt, "simulator/sandbox"},
        {"i386", "iPhone99,9", "simulator/sandbox"},
        {"iPhone13,2", "iPhone8,4", "iPhone 12"},  // the variable only matters on a simulator
        {"iPad4,1", std::nullopt, "iPad Air "},
        {"iPad8,7", std::nullopt, "iPad Pro 3 12.9\""},
        {"AppleTV6,2", std::nullopt, "Apple TV 4K"},
    };
    for (const auto& row : rows) EXPECT_EQ(rawValue(UIDevice::deviceModel(row.machine, row.simulated)), row.raw) << row.machine;
}

TEST(ModelTests, ModelOfTheDevice) {
    device::TestDevice device({.configure = [](device::DeviceSettings& settings) {
        settings.modelIdentifier = "x86_64";
        settings.environment["SIMULATOR_MODEL_IDENTIFIER"] = "iPhone8,4";
    }});
    EXPECT_EQ(UIDevice::model(), Model::iPhoneSE);
}

TEST(DiskSpaceTests, FiguresAndTheirFallback) {
    struct Row {
        std::optional<int64_t> total, available;
        int64_t usedPercent;
    };
    // 0 for a size that cannot be read, never a division by zero.
    const std::vector<Row> rows{{128'000'000'000, 32'000'000'000, 75}, {0, 0, 0}, {0, 5'000, 0}, {1'000, 1'000, 0}};
    for (const auto& row : rows) {
        device::TestDevice device({.configure = [&](device::DeviceSettings& settings) {
            settings.storage = {row.total, row.available};
        }});
        EXPECT_EQ(UIDevice::totalDiskSpaceInBytes(), *row.total);
        EXPECT_EQ(UIDevice::freeDiskSpaceInBytes(), *row.available);
        EXPECT_EQ(UIDevice::usedDiskSpacePercent(), row.usedPercent) << *row.total;
    }
}

TEST(DeviceFormattersTests, Texts) {
    device::TestDevice device;
    EXPECT_EQ(percentString(0.457f), "46%");
    EXPECT_EQ(percentString(0.999f), "100%");
    EXPECT_EQ(percentString(0.004f), "0%");
    EXPECT_EQ(decimalString(-42), "-42");
    EXPECT_EQ(decimalString(0), "0");
    using Units = foundation::ByteCountFormatter::Units;
    EXPECT_EQ(byteCountString(0, Units::useGB), "0 GB");
    EXPECT_EQ(byteCountString(1'500'000'000, Units::useGB), "1.5 GB");
    EXPECT_EQ(byteCountString(2'000'000, Units::useKB | Units::useMB | Units::useGB), "2 MB");
    // The cleaning screens keep the formatter's word for zero; other counts read the same.
    const uint32_t kbMbGb = Units::useKB | Units::useMB | Units::useGB;
    EXPECT_EQ(byteCountString(0, kbMbGb, ZeroByteCount::formatterText), "Zero KB");
    EXPECT_EQ(byteCountString(2'000'000, kbMbGb, ZeroByteCount::formatterText), "2 MB");
}

TEST(DiagramTests, ColourScales) {
    const std::vector<std::tuple<int64_t, std::vector<std::string>, std::vector<std::string>>> rows{
        {-100, {}, {}},
        {0, {"wintergreen", "azure"}, {"orangered", "red"}},
        {20, {"wintergreen", "azure"}, {"orangered", "red"}},
        {21, {"wintergreen", "azure"}, {"tangerine", "sunflowerYellow"}},
        {26, {"lightishBlueTwo", "purpleishBlue"}, {"tangerine", "sunflowerYellow"}},
        {50, {"lightishBlueTwo", "purpleishBlue"}, {"tangerine", "sunflowerYellow"}},
        {51, {"tangerine", "sunflowerYellow"}, {"wintergreen", "azure"}},
        {76, {"orangered", "red"}, {"wintergreen", "azure"}},
        {100, {"orangered", "red"}, {"wintergreen", "azure"}},
        {101, {}, {}},
    };
    for (const auto& [p, level, battery] : rows) {
        EXPECT_EQ(levelScale(p), level) << p;
        EXPECT_EQ(batteryScale(p), battery) << p;
    }
}

TEST(DiagramTests, BatteryAndBrightness) {
    device::TestDevice device({.configure = [](device::DeviceSettings& settings) {
        settings.batteryLevel = 0.15;
        settings.brightness = 0.8;
    }});
    BatteryModel battery(device.shared());
    // Monitoring off: the level is unknown, shown as an empty gauge without a number.
    EXPECT_EQ(battery.valueText(), "--\n%");
    EXPECT_EQ(battery.percentText(), "--%");
    EXPECT_EQ(battery.diagramValue(), 0.0f);
    EXPECT_TRUE(battery.gradientColors().empty());

    device.device().setBatteryMonitoringEnabled(true);
    EXPECT_EQ(battery.valueText(), "15\n%");
    EXPECT_EQ(battery.percentText(), "15%");
    EXPECT_EQ(battery.gradientColors(), (std::vector<std::string>{"orangered", "red"}));
    EXPECT_EQ(battery.title(), "Battery");

    BrightnessModel brightness(device.shared());
    EXPECT_FLOAT_EQ(brightness.diagramValue(), 0.8f);
    EXPECT_EQ(brightness.percentText(), "80%");
    EXPECT_EQ(brightness.gradientColors(), (std::vector<std::string>{"orangered", "red"}));
    EXPECT_EQ(brightness.title(), "Brightness");
}

class AppDeviceInfoTests : public ::testing::Test {
protected:
    std::filesystem::path resources = std::filesystem::temp_directory_path() /
                                      ("vevizor-bundle-" + std::to_string(::getpid()));
    void writeInfo(const std::string& version) {
        std::filesystem::create_directories(resources);
        std::ofstream(resources / "Info.json")
            << R"({"bundleIdentifier":"gen.halvren.app.vevizor","shortVersion":")" << version << R"(","buildVersion":"57"})";
    }
    void TearDown() override { std::filesystem::remove_all(resources); }
};

TEST_F(AppDeviceInfoTests, RecordAndVersionNumber) {
    writeInfo("2.4.10");
    device::TestDevice device({.configure = [](device::DeviceSettings& settings) { settings.timeZone = "Europe/Berlin"; },
                               .resourcesDirectory = resources});
    EXPECT_EQ(appVersionNumber(), 2410);
    auto first = AppDeviceInfo::current();
    EXPECT_EQ(first.languageCode, "en");
    EXPECT_EQ(first.buildNumber, 57);
    EXPECT_EQ(first.appVersion, "2.4.10");
    EXPECT_EQ(first.bundleIdentifier, "gen.halvren.app.vevizor");
    EXPECT_EQ(first.platform, "iOS");
    EXPECT_TRUE(first.timeZoneOffsetMillis == 3'600'000 || first.timeZoneOffsetMillis == 7'200'000);
    EXPECT_NE(AppDeviceInfo::current().deviceId, first.deviceId);
}

TEST(DeletedCountsTests, CountersGrowFromAbsent) {
    device::TestDevice device;
    auto defaults = foundation::UserDefaults::standard();
    incrementDeletedPhotosCount(3);
    EXPECT_EQ(defaults->persistentValue("deletedPhotosCount"), foundation::Value(int64_t{3}));
    EXPECT_FALSE(defaults->persistentValue("deletedVideosCount"));
    incrementDeletedPhotosCount(0);
    EXPECT_EQ(defaults->persistentValue("deletedPhotosCount"), foundation::Value(int64_t{3}));
    incrementDeletedVideosCount(4);
    incrementDeletedVideosCount(1);
    EXPECT_EQ(defaults->integerForKey("deletedVideosCount"), 5);
}

TEST(MemoryStatisticsTests, CountsOrZerosWithALogLine) {
    device::TestDevice device;
    auto statistics = fetchMemoryStatistics();
    EXPECT_EQ(memoryPageSize.load(), 16384u);
    EXPECT_EQ(statistics.free_count, 40'000u);
    EXPECT_EQ(statistics.active_count, 120'000u);
    EXPECT_EQ(statistics.inactive_count, 60'000u);
    EXPECT_EQ(statistics.wire_count, 30'000u);

    device.device().update([](device::DeviceSettings& settings) { settings.memory.fails = true; });
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    EXPECT_EQ(fetchMemoryStatistics(), VMStatistics{});
    EXPECT_TRUE(log.contains("Error: Failed to fetch vm statistics"));
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

TEST(DeviceSystemModelTests, FourFigures) {
    device::TestDevice device;  // 128 GB with 32 GB free; pages 40000 free, 210000 used of 16 KiB
    DeviceSystemModel model;
    EXPECT_TRUE(device.device().isBatteryMonitoringEnabled());
    EXPECT_EQ(model.battery.percentText(), "80%");
    EXPECT_FLOAT_EQ(model.storage.freeStorageModel.diagramValue(), 0.25f);
    EXPECT_EQ(model.storage.freeStorageModel.amountText(), "32 GB");
    EXPECT_EQ(model.storage.freeStorageModel.gradientColors(), (std::vector<std::string>{"wintergreen", "azure"}));
    EXPECT_EQ(model.storage.usedStorageModel.percentText(), "75%");
    EXPECT_EQ(model.storage.usedStorageModel.amountText(), "96 GB");
    EXPECT_EQ(model.storage.usedStorageModel.gradientColors(), (std::vector<std::string>{"tangerine", "sunflowerYellow"}));
    EXPECT_EQ(model.memory.percentText(), "84%");
    EXPECT_EQ(model.memory.amountText(), "4.1 GB");
    EXPECT_EQ(model.memory.title(), "Memory");
}

// Figures that cannot be read give empty gauges, never a division by zero.
TEST(DeviceSystemModelTests, UnreadableFiguresAreZero) {
    device::TestDevice device({.configure = [](device::DeviceSettings& settings) {
        settings.storage = {0, 0};
        settings.memory.fails = true;
    }});
    DeviceSystemModel model;
    EXPECT_EQ(model.storage.freeStorageModel.diagramValue(), 0.0f);
    EXPECT_EQ(model.storage.usedStorageModel.percentText(), "0%");
    EXPECT_EQ(model.memory.diagramValue(), 0.0f);
    EXPECT_EQ(model.memory.gradientColors(), (std::vector<std::string>{"wintergreen", "azure"}));
}

}  // namespace
}  // namespace vevizor
