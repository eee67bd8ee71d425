#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace media {

// A media time: `value` / `timescale` seconds, kept as a rational so that frame times stay exact.
// Besides numeric times there are the invalid time (the default value), the indefinite time (not
// known yet) and the two infinities. Numeric times compare by the instant they denote (1/2 == 300/600).
struct Time {
    enum class Kind : std::uint8_t { invalid, numeric, indefinite, positiveInfinity, negativeInfinity };

    std::int64_t value = 0;
    std::int32_t timescale = 0;
    Kind kind = Kind::invalid;

    static constexpr Time make(std::int64_t value, std::int32_t timescale) {
        return timescale > 0 ? Time{value, timescale, Kind::numeric} : Time{};
    }
    // Rounded to the nearest tick of `preferredTimescale`; a non-finite `seconds` gives invalid.
    static Time makeWithSeconds(double seconds, std::int32_t preferredTimescale = 600);
    static constexpr Time zero() { return make(0, 1); }
    static constexpr Time invalid() { return {}; }
    static constexpr Time indefinite() { return {0, 0, Kind::indefinite}; }
    static constexpr Time positiveInfinity() { return {0, 0, Kind::positiveInfinity}; }
    static constexpr Time negativeInfinity() { return {0, 0, Kind::negativeInfinity}; }

    constexpr bool isValid() const { return kind != Kind::invalid; }
    constexpr bool isNumeric() const { return kind == Kind::numeric; }
    constexpr bool isIndefinite() const { return kind == Kind::indefinite; }
    // NaN for invalid and indefinite times, ±infinity for the infinities.
    double seconds() const;
    std::string description() const;

    // Invalid times are equal to each other and unordered against anything else; indefinite sorts
    // after every numeric time, as the infinities do.
    friend bool operator==(const Time& a, const Time& b);
    friend std::partial_ordering operator<=>(const Time& a, const Time& b);
};

struct TimeRange {
    Time start = Time::zero();
    Time duration = Time::zero();

    Time end() const;
    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

}  // namespace media
