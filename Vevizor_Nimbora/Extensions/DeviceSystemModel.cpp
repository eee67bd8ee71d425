/*
 * Computes the storage and memory figures of the device diagrams. Disk sizes come from UIDevice
 * and page counts from fetchMemoryStatistics; both become a fraction, and the percentage text,
 * amount and colours follow from it or from the byte counts. Nothing is cached here, so two calls
 * in a row can see different figures.
 */
#include "Vevizor_Nimbora/Extensions/DeviceSystemModel.hpp"

#include <cmath>
#include <cstdlib>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Extensions/MemoryStatistics.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"

namespace vevizor {

namespace {

using Units = foundation::ByteCountFormatter::Units;

std::string amount(int64_t bytes) {
    return byteCountString(bytes, Units::useKB | Units::useMB | Units::useGB, ZeroByteCount::formatterText);
}

// Cuts towards zero instead of rounding, so a fraction of 0.756 gives 75 and stays in the colour
// band that ends at 75.
int64_t truncatedPercent(float fraction) { return static_cast<int64_t>(std::trunc(fraction * 100.0f)); }

int64_t usedBytes() { return std::llabs(UIDevice::totalDiskSpaceInBytes() - UIDevice::freeDiskSpaceInBytes()); }

struct MemoryFigures {
    double used = 0;
    double free = 0;
};
MemoryFigures memoryFigures() {
    // The fetch has to come before the load below: it is what sets memoryPageSize, which is 0
    // until the first fetch and would turn both figures into 0.
    auto statistics = fetchMemoryStatistics();
    double page = static_cast<double>(memoryPageSize.load());
    // Converting the first count makes the whole sum run in double. Added as uint32_t, counts such
    // as 3,000,000,000 and 2,000,000,000 would wrap past 4,294,967,295.
    return {(double(statistics.active_count) + statistics.inactive_count + statistics.wire_count) * page,
            double(statistics.free_count) * page};
}

}  // namespace

float StorageDiagram::diagramValue() const {
    return usageFraction(static_cast<double>(bytes()), static_cast<double>(UIDevice::totalDiskSpaceInBytes()));
}
std::string StorageDiagram::percentText() const { return percentString(diagramValue()); }
std::optional<std::string> StorageDiagram::amountText() const { return amount(bytes()); }

int64_t FreeStorage::bytes() const { return UIDevice::freeDiskSpaceInBytes(); }
std::string FreeStorage::title() const { return localizedText("widget.basic.storage.free.title", "Free"); }
std::vector<std::string> FreeStorage::gradientColors() const { return levelScale(truncatedPercent(diagramValue())); }

int64_t UsedStorage::bytes() const { return usedBytes(); }
std::string UsedStorage::title() const { return localizedText("widget.basic.storage.used.title", "Used"); }
std::vector<std::string> UsedStorage::gradientColors() const { return levelScale(UIDevice::usedDiskSpacePercent()); }

float MemoryModel::diagramValue() const {
    auto figures = memoryFigures();
    return usageFraction(figures.used, figures.used + figures.free);
}
std::string MemoryModel::percentText() const { return percentString(diagramValue()); }
std::optional<std::string> MemoryModel::amountText() const {
    auto figures = memoryFigures();
    // The amount is used plus free memory, not the used part alone: 3 GB used and 1 GB free read
    // as 4 GB.
    return amount(static_cast<int64_t>(figures.used + figures.free));
}
std::string MemoryModel::title() const { return localizedText("widget.basic.memory.title", "Memory"); }
std::vector<std::string> MemoryModel::gradientColors() const { return levelScale(truncatedPercent(diagramValue())); }

DeviceSystemModel::DeviceSystemModel() : DeviceSystemModel(device::Device::current()) {}

DeviceSystemModel::DeviceSystemModel(std::shared_ptr<device::Device> device)
    : storage(device), battery(device), brightness(device) {
    // A null device is accepted: there is no monitoring to turn on, and the battery then reads as
    // unknown and the brightness as 0.
    if (device) device->setBatteryMonitoringEnabled(true);
}

}  // namespace vevizor
