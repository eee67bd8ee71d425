#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/Foundation/ByteCountFormatter.hpp"

namespace vevizor {

// The live figures of the device that the widgets and the app's screens show. Every call reads the
// system afresh.

// Size of the volume holding the app's container; 0 when it cannot be read.
int64_t diskTotalBytes();
// Capacity available for important use; 0 when it cannot be read.
int64_t diskFreeBytes();
// |total - free| / total as a whole percentage, truncated; 0 when the size cannot be read.
int64_t diskUsedPercent();

// part / whole in single precision; 0 when whole is not above 0 (figures that could not be read), so
// no figure is ever NaN or infinite.
float usageFraction(double part, double whole);
// The same as a whole percentage, truncated toward zero.
int64_t usagePercent(double part, double whole);
// A fraction truncated to a whole percentage: 0.259 -> 25.
int64_t wholePercent(float fraction);

// A fraction as a whole percent, POSIX, rounded half to even: 0.457 -> "46%", -1 -> "-100%".
std::string percentString(float fraction);
// The formatter of byte-count texts and figures: the allowed units (ByteCountFormatter::Units), file
// style (1000 bytes a kilobyte), not adaptive.
foundation::ByteCountFormatter byteCountFormatter(uint32_t allowedUnits);
// A figure's amount: kilobytes, megabytes or gigabytes.
std::string widgetAmountText(int64_t bytes);

// The running deliverable's text for `key` (its own "Localizable" table), `english` when it has none:
// looked up once, on first use, and kept for the life of the process (of its environment, where a
// test switches devices).
std::string localizedText(const std::string& key, const std::string& english);

// The host's virtual-memory statistics: the free, active, inactive and wired page counts first, then
// the paging counters (zero where the host keeps none).
struct VMStatistics {
    uint32_t free_count = 0;
    uint32_t active_count = 0;
    uint32_t inactive_count = 0;
    uint32_t wire_count = 0;
    uint32_t zero_fill_count = 0;
    uint32_t reactivations = 0;
    uint32_t pageins = 0;
    uint32_t pageouts = 0;
    uint32_t faults = 0;
    uint32_t cow_faults = 0;
    uint32_t lookups = 0;
    uint32_t hits = 0;
    uint32_t purgeable_count = 0;
    uint32_t purges = 0;
    uint32_t speculative_count = 0;
    bool operator==(const VMStatistics&) const = default;
};

// Bytes per page; 0 until the first fetchMemoryStatistics(), refreshed by every call.
extern std::atomic<uint64_t> memoryPageSize;

// The statistics now; all zeros (and a line in the system log) when they cannot be read.
VMStatistics fetchMemoryStatistics();

}  // namespace vevizor
