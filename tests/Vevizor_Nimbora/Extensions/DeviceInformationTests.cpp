#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Extensions/AppDeviceInfo.hpp"
#include "Vevizor_Nimbora/Extensions/DeletedAssetsCount.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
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

}  // namespace
}  // namespace vevizor
