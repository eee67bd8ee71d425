#pragma once

#include <cstdint>
#include <optional>

namespace foundation {

// Calendar fields of a date, or the difference between two dates; a field left empty is not given.
// Months, days and weekdays count from 1 (weekday 1 is Sunday).
struct DateComponents {
    std::optional<int64_t> era;
    std::optional<int64_t> year;
    std::optional<int64_t> month;
    std::optional<int64_t> day;
    std::optional<int64_t> hour;
    std::optional<int64_t> minute;
    std::optional<int64_t> second;
    std::optional<int64_t> nanosecond;
    std::optional<int64_t> weekday;
    std::optional<int64_t> weekdayOrdinal;
    std::optional<int64_t> quarter;
    std::optional<int64_t> weekOfMonth;
    std::optional<int64_t> weekOfYear;
    std::optional<int64_t> yearForWeekOfYear;

    bool operator==(const DateComponents&) const = default;
};

}  // namespace foundation
