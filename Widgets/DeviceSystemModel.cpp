#include "Widgets/DeviceSystemModel.hpp"

#include <cstdlib>

#include "Platform/Device/Device.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

namespace {

struct MemoryPageFigures {
    double used = 0;
    double free = 0;
};

MemoryPageFigures memoryPageFigures() {
    auto statistics = fetchMemoryStatistics();
    double page = static_cast<double>(memoryPageSize.load());
    return {(double(statistics.active_count) + statistics.inactive_count + statistics.wire_count) * page,
            double(statistics.free_count) * page};
}

}  // namespace

float StorageDiagram::diagramValue() const {
    return usageFraction(static_cast<double>(bytes()), static_cast<double>(diskTotalBytes()));
}
std::string StorageDiagram::percentText() const { return percentString(diagramValue()); }
std::optional<std::string> StorageDiagram::amountText() const { return widgetAmountText(bytes()); }
std::vector<std::string> StorageDiagram::gradientColors() const {
    if (diskTotalBytes() <= 0) return {};
    return quarterLevelColors(wholePercent(diagramValue()));
}

int64_t FreeStorage::bytes() const { return diskFreeBytes(); }
std::optional<std::string> FreeStorage::title() const {
    return localizedText("widget.basic.storage.free.title", "Free");
}

int64_t UsedStorage::bytes() const { return std::llabs(diskTotalBytes() - diskFreeBytes()); }
std::optional<std::string> UsedStorage::title() const {
    return localizedText("widget.basic.storage.used.title", "Used");
}

float MemoryModel::diagramValue() const {
    auto figures = memoryPageFigures();
    return usageFraction(figures.used, figures.used + figures.free);
}
std::string MemoryModel::percentText() const { return percentString(diagramValue()); }
std::optional<std::string> MemoryModel::amountText() const {
    auto figures = memoryPageFigures();
    return widgetAmountText(static_cast<int64_t>(figures.used + figures.free));
}
std::optional<std::string> MemoryModel::title() const { return localizedText("widget.basic.memory.title", "Memory"); }
std::vector<std::string> MemoryModel::gradientColors() const {
    auto figures = memoryPageFigures();
    if (!(figures.used + figures.free > 0)) return {};
    return quarterLevelColors(wholePercent(usageFraction(figures.used, figures.used + figures.free)));
}

DeviceSystemModel::DeviceSystemModel() : DeviceSystemModel(device::Device::current()) {}

DeviceSystemModel::DeviceSystemModel(std::shared_ptr<device::Device> device)
    : storage(device), battery(device), brightness(device) {
    if (device) device->setBatteryMonitoringEnabled(true);
}

}  // namespace vevizor
