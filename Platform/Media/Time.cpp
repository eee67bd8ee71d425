/*
 * Converts, compares and prints media times that are either a rational number of seconds or a
 * special kind. The kind is looked at before value and timescale, which mean something only for
 * numeric times. Comparisons cross-multiply integers, so they are exact, while conversions from
 * seconds round to a tick.
 */
#include "Platform/Media/Time.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace media {

namespace {

// Numeric times as ordered keys: infinities and indefinite at the ends.
int rank(const Time& t) {
    switch (t.kind) {
        case Time::Kind::negativeInfinity: return 0;
        case Time::Kind::numeric: return 1;
        case Time::Kind::positiveInfinity: return 2;
        // Indefinite ranks even above positive infinity. Invalid times never get here from the
        // comparison, which settles them first.
        case Time::Kind::indefinite: return 3;
        case Time::Kind::invalid: return -1;
    }
    return -1;
}

}  // namespace

Time Time::makeWithSeconds(double seconds, std::int32_t preferredTimescale) {
    if (!std::isfinite(seconds) || preferredTimescale <= 0) return invalid();
    // For example, 0.5 s at 600 gives 300 ticks.
    double ticks = std::round(seconds * preferredTimescale);
    // Beyond half the int64 range the result becomes an infinity, which keeps the cast below in
    // range.
    if (std::fabs(ticks) > static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2)) {
        return seconds > 0 ? positiveInfinity() : negativeInfinity();
    }
    return make(static_cast<std::int64_t>(ticks), preferredTimescale);
}

double Time::seconds() const {
    switch (kind) {
        case Kind::numeric: return static_cast<double>(value) / timescale;
        case Kind::positiveInfinity: return std::numeric_limits<double>::infinity();
        case Kind::negativeInfinity: return -std::numeric_limits<double>::infinity();
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

std::string Time::description() const {
    switch (kind) {
        case Kind::numeric: {
            char text[64];
            // The longest text, with a 20-character value, fits the 64 bytes.
            std::snprintf(text, sizeof text, "%lld/%d = %.3f", static_cast<long long>(value), timescale, seconds());
            return text;
        }
        case Kind::indefinite: return "indefinite";
        case Kind::positiveInfinity: return "+infinity";
        case Kind::negativeInfinity: return "-infinity";
        case Kind::invalid: break;
    }
    return "invalid";
}

bool operator==(const Time& a, const Time& b) {
    if (a.kind != b.kind) return false;
    if (!a.isNumeric()) return true;
    // 1/2 and 300/600 both give 600 here. A 64-bit value times a 32-bit timescale can exceed 64
    // bits, hence the 128-bit products.
    return static_cast<__int128>(a.value) * b.timescale == static_cast<__int128>(b.value) * a.timescale;
}

std::partial_ordering operator<=>(const Time& a, const Time& b) {
    if (!a.isValid() || !b.isValid()) {
        return a.isValid() == b.isValid() ? std::partial_ordering::equivalent : std::partial_ordering::unordered;
    }
    if (a.isNumeric() && b.isNumeric()) {
        // Multiplying across keeps the order because make gives numeric times a positive
        // timescale.
        return static_cast<__int128>(a.value) * b.timescale <=> static_cast<__int128>(b.value) * a.timescale;
    }
    return rank(a) <=> rank(b);
}

Time TimeRange::end() const {
    // A start or duration that isn't numeric becomes the end itself, the start taking precedence:
    // an indefinite duration gives an indefinite end.
    if (!start.isNumeric()) return start;
    if (!duration.isNumeric()) return duration;
    // Equal timescales add exactly: 300/600 + 600/600 = 900/600.
    if (start.timescale == duration.timescale) return Time::make(start.value + duration.value, start.timescale);
    // Otherwise the sum is rounded to the finer timescale: 1/2 + 1/600 becomes 301/600.
    return Time::makeWithSeconds(start.seconds() + duration.seconds(), std::max(start.timescale, duration.timescale));
}

}  // namespace media
