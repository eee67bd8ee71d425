/*
 * Checks the figures for storage, memory, battery and brightness: their fractions, percentages,
 * texts and colour bands. Each test builds a TestDevice with the settings it needs, and the
 * functions and models then read from that device. Many of these calls take no device argument, so
 * it has to be built first and stay alive while the figures are read. Percentages choose the
 * colours on one of two scales, a quarter scale and a battery scale, and the tests sit on both
 * sides of each limit. Readings that are missing or impossible are covered too, down to the log
 * line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Widgets/DeviceFigures.hpp"
#include "Widgets/DeviceSystemModel.hpp"

namespace vevizor {
namespace {

using ColorNames = std::vector<std::string>;
// Each list gives the gradient's colours in order, start first, and comparisons depend on that
// order.
const ColorNames green{"wintergreen", "azure"}, yellow{"tangerine", "sunflowerYellow"},
    blue{"lightishBlueTwo", "purpleishBlue"}, red{"orangered", "red"};

// The catalogue names of a gradient's colours, start first.
ColorNames names(const WidgetColors& colors) {
    ColorNames out;
    for (const auto& color : colors) {
        auto described = color.describe(declarative::ColorScheme::dark);
        // The description is cut at its first bracket, leaving the catalogue name. A description
        // without a bracket is kept whole, because find then returns npos.
        out.push_back(described.substr(0, described.find('(')));
    }
    return out;
}

// A device with the app's catalogue, whose colours the scales are made of.
device::TestDevice figuresDevice(std::function<void(device::DeviceSettings&)> configure = {}) {
    // The device is built directly in the caller's variable, with no copy or move. An empty
    // configure leaves the standard settings.
    return device::TestDevice({.configure = std::move(configure), .resourcesDirectory = NIMBORA_RESOURCES_DIR});
}

TEST(DeviceFiguresTests, colourScaleBoundaries) {
    auto device = figuresDevice();
    struct Row {
        int64_t percent;
        ColorNames quarter, battery;
    };
    // The quarter scale changes after 25, 50 and 75, the battery scale after 20 and 50. They run
    // in opposite directions: 100 is red on the first and green on the second. Outside 0 to 100
    // there are no colours at all; -100 is what a level of -1 comes to as a percentage.
    const Row rows[] = {
        {-100, {}, {}},
        {-1, {}, {}},
        {0, green, red},
        {20, green, red},
        {21, green, yellow},
        {25, green, yellow},
        {26, blue, yellow},
        {50, blue, yellow},
        {51, yellow, green},
        {75, yellow, green},
        {76, red, green},
        {100, red, green},
        {101, {}, {}},
    };
    for (const auto& row : rows) {
        // The quarter scale is offered as gradient colours, as names and as UI colours. All three
        // are held to the same row so that one cannot change alone.
        EXPECT_EQ(names(quarterLevelColors(row.percent)), row.quarter) << row.percent;
        EXPECT_EQ(quarterLevelColorNames(row.percent), row.quarter) << row.percent;
        EXPECT_EQ(names(batteryLevelColors(row.percent)), row.battery) << row.percent;
        std::vector<std::string> ui;
        for (const auto& color : quarterLevelUIColors(row.percent)) ui.push_back(color.name);
        EXPECT_EQ(ui, row.quarter) << row.percent;
    }
    EXPECT_EQ(names(greenGradient()), green);
    EXPECT_EQ(names(yellowGradient()), yellow);
    EXPECT_EQ(names(blueGradient()), blue);
    EXPECT_EQ(names(redGradient()), red);
}

TEST(DeviceFiguresTests, usedStorageTruncatesToItsBand) {
    // Used share of 100 bytes' volume: the band follows the truncated percentage (25.9 stays green).
    struct Row {
        int64_t free;
        int64_t percent;
        ColorNames colors;
    };
    // With 7410 of 10 000 free, 2590 are used, which is 25.9 %. Rounding would give 26 and the
    // blue band; truncating gives 25 and green.
    const Row rows[] = {
        {75, 25, green}, {74, 26, blue}, {7410, 25, green}, {25, 75, yellow}, {24, 76, red},
    };
    for (const auto& row : rows) {
        int64_t total = row.free > 100 ? 10'000 : 100;  // 7410 of 10 000 free: 25.9 % used
        auto device = figuresDevice([&](device::DeviceSettings& s) { s.storage = {total, row.free}; });
        UsedStorage used(device.shared());
        EXPECT_EQ(diskUsedPercent(), row.percent) << row.free;
        // The percentage is reached a second time, from the fraction the diagram draws, so the
        // drawn share and the disk function must agree.
        EXPECT_EQ(wholePercent(used.diagramValue()), row.percent) << row.free;
        EXPECT_EQ(names(used.gradientColors()), row.colors) << row.free;
    }
}

TEST(DeviceFiguresTests, figuresTheDeviceCannotGiveAreZeroInTheLowestBand) {
    // A volume of unknown size and no memory statistics: fraction 0, percent 0 and the scale's lowest
    // band; an unknown battery level: fraction 0, "--%" and no colours. Never NaN or a negative width.
    auto device = figuresDevice([](device::DeviceSettings& s) {
        s.storage = {0, 0};
        s.memory.fails = true;
    });
    DeviceSystemModel model;
    // The level becomes unknown after the model is built, so the battery figure must follow a
    // later change and not keep the level it began with.
    device.device().update([](device::DeviceSettings& s) { s.batteryLevel = -1; });
    // The order matters below: the first three share the lowest band, while the battery comes last
    // and is left out there because an unknown level has no colours.
    const LevelFigure* figures[] = {&model.storage.freeStorageModel, &model.storage.usedStorageModel, &model.memory,
                                    &model.battery};
    for (const LevelFigure* figure : figures) EXPECT_EQ(figure->diagramValue(), 0.0f) << *figure->title();
    for (const LevelFigure* figure : {figures[0], figures[1], figures[2]})
        EXPECT_EQ(names(figure->gradientColors()), green) << *figure->title();
    EXPECT_TRUE(model.battery.gradientColors().empty());
    EXPECT_EQ(model.storage.usedStorageModel.percentText(), "0%");
    EXPECT_EQ(model.memory.percentText(), "0%");
    EXPECT_EQ(model.battery.percentText(), "--%");
    EXPECT_EQ(model.battery.valueText(), "--\n%");
    // A total of zero would otherwise divide to infinity, and NaN would spread through the
    // arithmetic. Both end as 0 here, before a width is computed from them.
    EXPECT_EQ(usageFraction(5, 0), 0.0f);
    EXPECT_EQ(usageFraction(NAN, 10), 0.0f);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion.
    EXPECT_EQ(wholePercent(NAN), 0);
}

TEST(DeviceFiguresTests, fourFiguresOfTheStandardDevice) {
    auto device = figuresDevice();  // 128 GB with 32 GB free; pages 40000 free, 210000 used of 16 KiB
    DeviceSystemModel model;
    // A device starts with battery monitoring off, so building the system model has to turn it on;
    // without that the battery texts below would be dashes.
    EXPECT_TRUE(device.device().isBatteryMonitoringEnabled());
    EXPECT_EQ(model.battery.percentText(), "80%");
    EXPECT_EQ(model.battery.valueText(), "80\n%");
    // 80 is green on the battery scale, though the quarter scale would make it red.
    EXPECT_EQ(names(model.battery.gradientColors()), green);
    EXPECT_EQ(model.battery.title(), "Battery");
    EXPECT_FLOAT_EQ(model.storage.freeStorageModel.diagramValue(), 0.25f);
    EXPECT_EQ(model.storage.freeStorageModel.amountText(), "32 GB");
    EXPECT_EQ(names(model.storage.freeStorageModel.gradientColors()), green);
    EXPECT_EQ(model.storage.freeStorageModel.title(), "Free");
    EXPECT_EQ(model.storage.usedStorageModel.percentText(), "75%");
    // Used storage is the total less the free part: 128 - 32 = 96 GB, which is 75 % and the last
    // value of the yellow band.
    EXPECT_EQ(model.storage.usedStorageModel.amountText(), "96 GB");
    EXPECT_EQ(names(model.storage.usedStorageModel.gradientColors()), yellow);
    EXPECT_EQ(model.storage.usedStorageModel.title(), "Used");
    // 210000 used pages of 250000 make 84 %. The amount beside it is that of all pages, not the
    // used ones: 250000 times 16384 bytes is 4.096 billion, shown as 4.1 GB.
    EXPECT_EQ(model.memory.percentText(), "84%");
    EXPECT_EQ(model.memory.amountText(), "4.1 GB");
    EXPECT_EQ(names(model.memory.gradientColors()), red);
    EXPECT_EQ(model.memory.title(), "Memory");
    EXPECT_EQ(model.brightness.percentText(), "50%");
    EXPECT_EQ(names(model.brightness.gradientColors()), blue);
    EXPECT_EQ(model.brightness.title(), "Brightness");
}

TEST(DeviceFiguresTests, batteryTextsRoundAndTruncate) {
    struct Row {
        double level;
        const char* percent;
        const char* stacked;
        ColorNames colors;
    };
    // 0.2 and 0.21, then 0.5 and 0.51, stand on either side of the battery scale's limits. A level
    // of 0.996 is 99.6 %, so the two texts differ by one while the band is green either way.
    const Row rows[] = {
        {0.2, "20%", "20\n%", red},
        {0.21, "21%", "21\n%", yellow},
        {0.5, "50%", "50\n%", yellow},
        {0.51, "51%", "51\n%", green},
        {0.996, "100%", "99\n%", green},  // the plain text rounds, the stacked one truncates
        {1.0, "100%", "100\n%", green},
    };
    for (const auto& row : rows) {
        auto device = figuresDevice([&](device::DeviceSettings& s) { s.batteryLevel = row.level; });
        DeviceSystemModel model;
        EXPECT_EQ(model.battery.percentText(), row.percent) << row.level;
        EXPECT_EQ(model.battery.valueText(), row.stacked) << row.level;
        EXPECT_EQ(names(model.battery.gradientColors()), row.colors) << row.level;
    }
    // Monitoring off: the level is unknown.
    device::TestDevice device;
    // Built on its own, the battery model does not switch monitoring on, unlike the system model
    // above.
    BatteryModel battery(device.shared());
    EXPECT_EQ(battery.percentText(), "--%");
    EXPECT_TRUE(battery.gradientColors().empty());
}

TEST(DeviceFiguresTests, textsAndAmounts) {
    device::TestDevice device;
    EXPECT_EQ(percentString(0.457f), "46%");
    EXPECT_EQ(percentString(0.3f), "30%");
    // A negative share is formatted as it comes. The dashes for an unknown level are therefore the
    // battery model's doing, not this function's.
    EXPECT_EQ(percentString(-1.0f), "-100%");
    // Units are decimal: a gigabyte is a thousand million bytes.
    EXPECT_EQ(widgetAmountText(1'500'000'000), "1.5 GB");
    EXPECT_EQ(widgetAmountText(2'000'000'000'000), "2000 GB");  // no terabytes
    EXPECT_EQ(widgetAmountText(2'000'000), "2 MB");
}

TEST(DeviceFiguresTests, memoryStatisticsOrZerosWithALogLine) {
    device::TestDevice device;
    auto statistics = fetchMemoryStatistics();
    EXPECT_EQ(memoryPageSize.load(), 16384u);
    EXPECT_EQ(statistics.free_count, 40'000u);
    // Active, inactive and wired pages add up to 120000 + 60000 + 30000 = 210000, the used count
    // behind the 84 % memory figure.
    EXPECT_EQ(statistics.active_count, 120'000u);
    EXPECT_EQ(statistics.inactive_count, 60'000u);
    EXPECT_EQ(statistics.wire_count, 30'000u);

    device.device().update([](device::DeviceSettings& settings) { settings.memory.fails = true; });
    // The capture starts before the failing fetch, so that it sees the line the fetch writes.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    EXPECT_EQ(fetchMemoryStatistics(), VMStatistics{});
    EXPECT_TRUE(log.contains("Error: Failed to fetch vm statistics"));
}

TEST(DeviceFiguresTests, diskFiguresAndTheirFallback) {
    struct Row {
        std::optional<int64_t> total, available;
        int64_t usedPercent;
    };
    // A total of 0 gives 0 % whatever is free. When more is free than the volume holds, the size
    // of the difference counts without its sign: 1000 - 1500 is 500 of 1000, so 50 %.
    const Row rows[] = {{128'000'000'000, 32'000'000'000, 75}, {0, 0, 0}, {0, 5'000, 0}, {1'000, 1'000, 0},
                        {1'000, 1'500, 50}};
    for (const auto& row : rows) {
        auto device = figuresDevice([&](device::DeviceSettings& settings) { settings.storage = {row.total, row.available}; });
        EXPECT_EQ(diskTotalBytes(), *row.total);
        EXPECT_EQ(diskFreeBytes(), *row.available);
        EXPECT_EQ(diskUsedPercent(), row.usedPercent) << *row.total;
    }
}

}  // namespace
}  // namespace vevizor
