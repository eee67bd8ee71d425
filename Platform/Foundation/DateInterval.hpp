#pragma once

#include "Platform/Foundation/Date.hpp"

namespace foundation {

// A span of time from `start` lasting `duration` seconds (never negative).
struct DateInterval {
    Date start{0};
    double duration = 0;

    DateInterval() = default;
    DateInterval(Date start, double duration) : start(start), duration(duration < 0 ? 0 : duration) {}
    static DateInterval between(Date start, Date end) {
        return DateInterval(start, end.timeIntervalSince(start));
    }

    Date end() const { return start + duration; }
    // Both ends belong to the interval.
    bool contains(Date date) const { return start <= date && date <= end(); }

    bool operator==(const DateInterval&) const = default;
};

}  // namespace foundation
