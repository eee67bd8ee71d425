/*
 * Turns zone identifiers into ICU zones and answers offset and daylight-saving questions from
 * them. Every zone is built in one helper, which yields null for a name ICU does not know, and the
 * callers turn that into no value or fall back to GMT. The result is immutable and shared, so
 * copies of a zone use the same ICU object.
 */
#include "Platform/Foundation/TimeZone.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

struct TimeZone::Impl {
    std::string identifier;
    // Shared read-only; ICU's const queries on a zone are safe from several threads.
    std::unique_ptr<const icu::TimeZone> zone;
};

namespace {

std::shared_ptr<const TimeZone::Impl> makeImpl(const std::string& identifier) {
    if (identifier.empty()) return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu_support::toUnicode(identifier)));
    // ICU answers an unrecognised name with its "unknown" zone, not with null, so both are
    // checked.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    auto impl = std::make_shared<TimeZone::Impl>();
    impl->identifier = identifier;
    impl->zone = std::move(zone);
    return impl;
}

}  // namespace

TimeZone TimeZone::current() {
    static std::mutex mutex;
    static std::shared_ptr<const Impl> cached;
    static uint64_t generation = 0;
    std::lock_guard lock(mutex);
    if (!cached || generation != environmentGeneration()) {
        // Read before the environment: if that changes in between, the next call sees a newer
        // generation and rebuilds.
        generation = environmentGeneration();
        cached = makeImpl(environment().timeZoneIdentifier);
        // The fallback is cached too, so a bad identifier is looked up once per generation.
        if (!cached) cached = utc().impl_;
    }
    return TimeZone(cached);
}

std::optional<TimeZone> TimeZone::named(const std::string& identifier) {
    auto impl = makeImpl(identifier);
    if (!impl) return std::nullopt;
    return TimeZone(std::move(impl));
}

std::optional<TimeZone> TimeZone::forSecondsFromGMT(int64_t seconds) {
    if (seconds % 60 != 0 || std::llabs(seconds) > 18 * 3600) return std::nullopt;
    if (seconds == 0) return utc();
    // The sign is written separately, so the division works on the magnitude: -12600 gives 210
    // minutes and the identifier "GMT-0330".
    auto minutes = std::llabs(seconds) / 60;
    char name[16];
    std::snprintf(name, sizeof name, "GMT%c%02lld%02lld", seconds < 0 ? '-' : '+',
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return named(name);
}

TimeZone TimeZone::utc() {
    static const std::shared_ptr<const Impl> gmt = makeImpl("GMT");
    return TimeZone(gmt);
}

const std::string& TimeZone::identifier() const { return impl_->identifier; }

int64_t TimeZone::secondsFromGMT(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // False means the date is in UTC, not local wall time. ICU reports both offsets in
    // milliseconds.
    impl_->zone->getOffset(icu_support::toUDate(date), false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (static_cast<int64_t>(raw) + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    impl_->zone->getOffset(icu_support::toUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

namespace icu_support {
std::unique_ptr<icu::TimeZone> toIcuTimeZone(const TimeZone& zone) {
    // A copy the caller owns and may change, as the original is const and shared.
    return std::unique_ptr<icu::TimeZone>(zone.impl().zone->clone());
}
}  // namespace icu_support

}  // namespace foundation
