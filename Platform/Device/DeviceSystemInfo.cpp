/*
 * Answers system queries by laying the device's settings over the readings of the machine it runs
 * on. A query that the settings can influence locks the weak device pointer for its own duration
 * and reads the settings anew, so a changed setting shows at the next call. A value that is not
 * set falls through to host_; process name, process identifier and processor count have no setting
 * and go straight there.
 */
#include "Platform/Device/DeviceSystemInfo.hpp"

#include "Platform/Device/Device.hpp"

namespace device {

DeviceSystemInfo::DeviceSystemInfo(std::weak_ptr<const Device> device) : device_(std::move(device)) {}

std::string DeviceSystemInfo::machine() const {
    auto device = device_.lock();
    if (!device) return host_.machine();
    auto identifier = device->settings().modelIdentifier;
    return identifier ? *identifier : host_.machine();
}

std::string DeviceSystemInfo::systemName() const {
    auto device = device_.lock();
    return device ? device->settings().systemName : host_.systemName();
}

foundation::OperatingSystemVersion DeviceSystemInfo::operatingSystemVersion() const {
    auto device = device_.lock();
    return device ? device->settings().systemVersion : host_.operatingSystemVersion();
}

std::optional<std::string> DeviceSystemInfo::environmentVariable(std::string_view name) const {
    if (auto device = device_.lock()) {
        // The map is copied, so the iterator below points into this local. A name found here hides
        // the host's variable even when its value is an empty string.
        auto variables = device->settings().environment;
        auto found = variables.find(std::string(name));
        if (found != variables.end()) return found->second;
    }
    return host_.environmentVariable(name);
}

std::map<std::string, std::string> DeviceSystemInfo::environment() const {
    // The host's variables go in first and the device's overwrite them, which gives the same
    // precedence as environmentVariable.
    auto variables = host_.environment();
    if (auto device = device_.lock())
        for (const auto& [name, value] : device->settings().environment) variables[name] = value;
    return variables;
}

std::string DeviceSystemInfo::processName() const { return host_.processName(); }

int64_t DeviceSystemInfo::processIdentifier() const { return host_.processIdentifier(); }

uint64_t DeviceSystemInfo::physicalMemory() const {
    auto device = device_.lock();
    // A device that is gone and a figure left unset both become nullopt, so one fallback covers
    // them. A figure of 0 counts as set.
    auto physical = device ? device->settings().memory.physical : std::nullopt;
    return physical ? *physical : host_.physicalMemory();
}

int64_t DeviceSystemInfo::processorCount() const { return host_.processorCount(); }

uint64_t DeviceSystemInfo::pageSize() const {
    auto device = device_.lock();
    auto size = device ? device->settings().memory.pageSize : std::nullopt;
    return size ? *size : host_.pageSize();
}

std::optional<foundation::VMStatistics> DeviceSystemInfo::vmStatistics() const {
    auto device = device_.lock();
    if (!device) return host_.vmStatistics();
    auto memory = device->settings().memory;
    // Tested before any figure, so a failing device fails even when all four counts are set.
    if (memory.fails) return std::nullopt;
    std::optional<foundation::VMStatistics> host;
    // The host is read only when a count is missing; with all four set, a failing host reading
    // does not matter.
    if (!memory.free || !memory.active || !memory.inactive || !memory.wired) {
        // The host's counts are in its own pages; convert them to the device's page size.
        host = host_.vmStatistics();
        if (!host) return std::nullopt;
        uint64_t hostPage = host_.pageSize(), devicePage = memory.pageSize.value_or(hostPage);
        // Widened to 64 bits before multiplying, because the product is in bytes and can pass 32
        // bits. With 4096-byte host pages and 16384-byte device pages, 1000 pages become 250;
        // fractions are dropped.
        auto convert = [&](uint32_t count) { return static_cast<uint32_t>(uint64_t(count) * hostPage / devicePage); };
        host = foundation::VMStatistics{convert(host->freeCount), convert(host->activeCount),
                                        convert(host->inactiveCount), convert(host->wiredCount)};
    }
    foundation::VMStatistics statistics;
    // Dereferencing host is valid here and below: a missing count means the block above has filled
    // it.
    statistics.freeCount = memory.free ? *memory.free : host->freeCount;
    statistics.activeCount = memory.active ? *memory.active : host->activeCount;
    statistics.inactiveCount = memory.inactive ? *memory.inactive : host->inactiveCount;
    statistics.wiredCount = memory.wired ? *memory.wired : host->wiredCount;
    return statistics;
}

std::optional<foundation::FileSystemCapacity> DeviceSystemInfo::fileSystemCapacity(
    const std::filesystem::path& path) const {
    auto device = device_.lock();
    if (!device) return host_.fileSystemCapacity(path);
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    auto storage = device->settings().storage;
    std::optional<foundation::FileSystemCapacity> host;
    if (!storage.total || !storage.available) {
        // Measured at the device's root folder and not at path, so every existing path gets the
        // same figures.
        host = host_.fileSystemCapacity(device->folder().root);
        if (!host) return std::nullopt;
    }
    // The phone reports one figure for what is left; it stands for free and available alike.
    foundation::FileSystemCapacity capacity;
    capacity.totalBytes = storage.total ? *storage.total : host->totalBytes;
    capacity.freeBytes = storage.available ? *storage.available : host->freeBytes;
    // With no available figure set, the host's free and available bytes stay two separate numbers.
    capacity.availableBytes = storage.available ? *storage.available : host->availableBytes;
    return capacity;
}

bool DeviceSystemInfo::isNetworkReachable() const {
    auto device = device_.lock();
    // The host is not asked: a device that is gone counts as reachable, and so does the unknown
    // state.
    return !device || device->settings().network != NetworkReachability::notReachable;
}

}  // namespace device
