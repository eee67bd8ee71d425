/*
 * Copies the host's page counts into a plain record and publishes the page size needed to turn
 * them into bytes.
 */
#include "Vevizor_Nimbora/Extensions/MemoryStatistics.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/SystemInfo.hpp"

namespace vevizor {

std::atomic<uint64_t> memoryPageSize{0};

VMStatistics fetchMemoryStatistics() {
    auto host = foundation::SystemInfo::shared();
    // Stored before the statistics are read, so the page size is refreshed even when that read
    // fails.
    memoryPageSize = host->pageSize();
    VMStatistics record;
    auto statistics = host->vmStatistics();
    if (!statistics) {
        foundation::systemLog("Error: Failed to fetch vm statistics");
        return record;
    }
    record.free_count = statistics->freeCount;
    record.active_count = statistics->activeCount;
    record.inactive_count = statistics->inactiveCount;
    record.wire_count = statistics->wiredCount;
    return record;
}

}  // namespace vevizor
