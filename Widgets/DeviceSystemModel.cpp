/*
 * Supplies the storage and memory figures of the device widgets and turns battery monitoring on
 * when a model is made. StorageDiagram derives its fraction, texts and colours from bytes(), which
 * the free and used shares override, while MemoryModel works from page counts. No figure is cached
 * here, so two getters called in a row may reflect different readings.
 */
#include "Widgets/DeviceSystemModel.hpp"

#include <cstdlib>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

namespace {

uint64_t checkedSum(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) foundation::fatalError("The memory figures overflow");
    return sum;
}

uint64_t checkedProduct(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) foundation::fatalError("The memory figures overflow");
    return product;
}

// Bytes in use and free, from one fresh sample of the page counts (whole pages of the host's size).
struct MemoryPageFigures {
    uint64_t used = 0;
    uint64_t free = 0;
};

MemoryPageFigures memoryPageFigures() {
    // This must run before the page size is loaded, because it is the call that stores it; in the
    // other order the first sample would be multiplied by 0.
    auto statistics = fetchMemoryStatistics();
    const uint64_t page = memoryPageSize.load();
    // The counts are 32-bit and widen as arguments, so 3,000,000,000 + 2,000,000,000 pages add up
    // to 5,000,000,000 instead of wrapping.
    const uint64_t usedPages = checkedSum(checkedSum(statistics.active_count, statistics.inactive_count), statistics.wire_count);
    return {checkedProduct(usedPages, page), checkedProduct(statistics.free_count, page)};
}

}  // namespace

float StorageDiagram::diagramValue() const {
    return usageFraction(static_cast<double>(bytes()), static_cast<double>(diskTotalBytes()));
}
std::string StorageDiagram::percentText() const { return percentString(diagramValue()); }
std::optional<std::string> StorageDiagram::amountText() const { return widgetAmountText(bytes()); }
// A volume whose size cannot be read is at 0 %, the lowest band.
WidgetColors StorageDiagram::gradientColors() const { return quarterLevelColors(wholePercent(diagramValue())); }

int64_t FreeStorage::bytes() const { return diskFreeBytes(); }
std::optional<std::string> FreeStorage::title() const {
    return localizedText("widget.basic.storage.free.title", "Free");
}

int64_t UsedStorage::bytes() const { return std::llabs(diskTotalBytes() - diskFreeBytes()); }
std::optional<std::string> UsedStorage::title() const {
    return localizedText("widget.basic.storage.used.title", "Used");
}

// With 3 active, 2 inactive, 1 wired and 2 free pages this is 6 / 8 = 0.75; the page size cancels
// out.
float MemoryModel::diagramValue() const {
    auto figures = memoryPageFigures();
    return usageFraction(static_cast<double>(figures.used), static_cast<double>(checkedSum(figures.used, figures.free)));
}
std::string MemoryModel::percentText() const { return percentString(diagramValue()); }
std::optional<std::string> MemoryModel::amountText() const {
    auto figures = memoryPageFigures();
    // The amount is used plus free, the whole that diagramValue divides by, not the part in use.
    return widgetAmountText(static_cast<int64_t>(checkedSum(figures.used, figures.free)));
}
std::optional<std::string> MemoryModel::title() const { return localizedText("widget.basic.memory.title", "Memory"); }
// No counted pages is 0 %, the lowest band.
WidgetColors MemoryModel::gradientColors() const { return quarterLevelColors(wholePercent(diagramValue())); }

DeviceSystemModel::DeviceSystemModel() : DeviceSystemModel(device::Device::current()) {}

DeviceSystemModel::DeviceSystemModel(std::shared_ptr<device::Device> device)
    : storage(device), battery(device), brightness(device) {
    // A null device is accepted: monitoring is skipped and the battery then reports an unknown
    // level.
    if (device) device->setBatteryMonitoringEnabled(true);
}

}  // namespace vevizor
