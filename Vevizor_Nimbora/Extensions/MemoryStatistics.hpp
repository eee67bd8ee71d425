#pragma once

#include <atomic>
#include <cstdint>

namespace vevizor {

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
