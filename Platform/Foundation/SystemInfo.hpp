#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/FileManager.hpp"  // FileSystemCapacity

namespace foundation {

// major.minor.patch, compared component by component ("17" == "17.0.0" < "17.4").
struct OperatingSystemVersion {
    int64_t majorVersion = 0;
    int64_t minorVersion = 0;
    int64_t patchVersion = 0;

    // "17", "17.4" or "17.4.1"; anything else (empty parts, signs, letters, a fourth part) is none.
    static std::optional<OperatingSystemVersion> parse(std::string_view text);
    // "17.4", or "17.4.1" when there is a patch number.
    std::string description() const;

    constexpr auto operator<=>(const OperatingSystemVersion&) const = default;
};

// The host's virtual-memory page counts: free, active, inactive and wired, in pages of pageSize().
struct VMStatistics {
    uint32_t freeCount = 0;
    uint32_t activeCount = 0;
    uint32_t inactiveCount = 0;
    uint32_t wiredCount = 0;
    bool operator==(const VMStatistics&) const = default;
};

// Facts about the machine and the process. The host implementation reads Linux (uname, procfs,
// statvfs); the device layer installs one that answers from the device's settings instead.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // uname's machine field ("iPhone12,8" on a device, "x86_64" on a simulator).
    virtual std::string machine() const = 0;
    virtual std::string systemName() const = 0;
    virtual OperatingSystemVersion operatingSystemVersion() const = 0;
    bool isOperatingSystemAtLeast(const OperatingSystemVersion& version) const {
        return operatingSystemVersion() >= version;
    }

    virtual std::optional<std::string> environmentVariable(std::string_view name) const = 0;
    virtual std::map<std::string, std::string> environment() const = 0;

    virtual std::string processName() const = 0;
    virtual int64_t processIdentifier() const = 0;
    virtual uint64_t physicalMemory() const = 0;
    virtual int64_t processorCount() const = 0;

    virtual uint64_t pageSize() const = 0;
    // None when the statistics cannot be read.
    virtual std::optional<VMStatistics> vmStatistics() const = 0;
    // The volume that holds `path`; none when the path does not exist or its volume cannot be queried.
    virtual std::optional<FileSystemCapacity> fileSystemCapacity(const std::filesystem::path& path) const = 0;

    // Whether there is a network at all; URL loading fails at once without one. The host always has.
    virtual bool isNetworkReachable() const { return true; }

    // The process-wide instance: the host's unless another was installed.
    static std::shared_ptr<SystemInfo> shared();
    // Installs `info` (nullptr restores the host's) and returns the one it replaces.
    static std::shared_ptr<SystemInfo> setShared(std::shared_ptr<SystemInfo> info);
};

// Linux itself. Linux keeps no "wired" count; it is estimated as the memory the kernel cannot page
// out or reclaim: Unevictable + SUnreclaim + KernelStack + PageTables from /proc/meminfo.
class HostSystemInfo : public SystemInfo {
public:
    std::string machine() const override;
    std::string systemName() const override;
    OperatingSystemVersion operatingSystemVersion() const override;
    std::optional<std::string> environmentVariable(std::string_view name) const override;
    std::map<std::string, std::string> environment() const override;
    std::string processName() const override;
    int64_t processIdentifier() const override;
    uint64_t physicalMemory() const override;
    int64_t processorCount() const override;
    uint64_t pageSize() const override;
    std::optional<VMStatistics> vmStatistics() const override;
    std::optional<FileSystemCapacity> fileSystemCapacity(const std::filesystem::path& path) const override;

    // The page counts in a /proc/meminfo text; none when a field it needs is missing.
    static std::optional<VMStatistics> parseMeminfo(std::string_view text, uint64_t pageSize);
};

}  // namespace foundation
