/*
 * Reads the disk and memory figures from the platform layer and turns them into the fractions,
 * percentages and texts that the widgets draw. A disk read that throws becomes 0, and
 * usageFraction maps a zero whole to 0, so an unreadable size reaches the drawing as 0 %. Two
 * pieces of state outlive a call: the cache of looked-up texts, guarded by its mutex, and
 * memoryPageSize, which fetchMemoryStatistics stores before it reads the counts.
 */
#include "Widgets/DeviceFigures.hpp"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/URL.hpp"

namespace vevizor {

int64_t diskTotalBytes() {
    try {
        return foundation::FileManager::default_()->attributesOfFileSystem(foundation::NSHomeDirectory()).systemSize;
    } catch (const std::exception&) {
        return 0;
    }
}

int64_t diskFreeBytes() {
    try {
        auto home = foundation::URL::fileURL(foundation::NSHomeDirectory(), true);
        return foundation::FileManager::default_()->volumeAvailableCapacityForImportantUsage(home).value_or(0);
    } catch (const std::exception&) {
        return 0;
    }
}

int64_t diskUsedPercent() {
    auto total = diskTotalBytes();
    // Total and free come from separate calls, so free can exceed total: 200 and 250 give |200 -
    // 250| / 200, shown as 25.
    auto used = std::llabs(total - diskFreeBytes());
    return usagePercent(static_cast<double>(used), static_cast<double>(total));
}

float usageFraction(double part, double whole) {
    // Written as !(whole > 0) so that a NaN whole is caught too; whole <= 0 would let it through.
    if (!(whole > 0) || !std::isfinite(part)) return 0;
    return static_cast<float>(part) / static_cast<float>(whole);
}

int64_t usagePercent(double part, double whole) { return wholePercent(usageFraction(part, whole)); }

int64_t wholePercent(float fraction) {
    if (!std::isfinite(fraction)) return 0;
    // Truncating can land one below percentString: 0.256 gives 25 here but "26%" there, and colour
    // bands follow this figure.
    return static_cast<int64_t>(std::trunc(fraction * 100.0f));
}

std::string percentString(float fraction) {
    foundation::NumberFormatter formatter;
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    // The percent style multiplies by 100 itself, so the fraction is passed in unscaled.
    formatter.setNumberStyle(foundation::NumberFormatter::Style::percent);
    formatter.setMaximumFractionDigits(0);
    return formatter.string(static_cast<double>(fraction)).value_or("");
}

foundation::ByteCountFormatter byteCountFormatter(uint32_t allowedUnits) {
    foundation::ByteCountFormatter formatter;
    formatter.allowedUnits = allowedUnits;
    formatter.countStyle = foundation::ByteCountFormatter::CountStyle::file;
    formatter.isAdaptive = false;
    return formatter;
}

std::string widgetAmountText(int64_t bytes) {
    using Units = foundation::ByteCountFormatter::Units;
    return byteCountFormatter(Units::useKB | Units::useMB | Units::useGB).string(bytes);
}

namespace {
// The texts looked up so far. A process has one environment (tests make a new one per device).
struct LocalizedTexts {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> byKey;
};
}  // namespace

std::string localizedText(const std::string& key, const std::string& english) {
    static foundation::PerEnvironment<LocalizedTexts> shared;
    auto texts = shared.get([] { return std::make_shared<LocalizedTexts>(); });
    // Held through the lookup and the insertion, so threads asking for the same new key look it up
    // once. The returned copy is made before the lock is released.
    std::lock_guard lock(texts->mutex);
    auto found = texts->byKey.find(key);
    if (found == texts->byKey.end()) {
        auto bundle = foundation::Bundle::main();
        found = texts->byKey.emplace(key, bundle ? bundle->localizedString(key, english, "Localizable") : english).first;
    }
    return found->second;
}

std::atomic<uint64_t> memoryPageSize{0};

VMStatistics fetchMemoryStatistics() {
    auto host = foundation::SystemInfo::shared();
    // Stored ahead of the check below, so the page size is refreshed even when the counts cannot
    // be read.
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
