/*
 * Reads the current clock for dates relative to now, and writes a date as UTC text.
 */
#include "Platform/Foundation/Date.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "Platform/Foundation/Clock.hpp"

namespace foundation {

Date::Date() : seconds_(Clock::current().now()) {}

double Date::timeIntervalSinceNow() const { return seconds_ - Clock::current().now(); }

std::string Date::description() const {
    // Floor, not a plain cast, keeps times before 1970 in their own second: -0.5 becomes -1, not
    // 0.
    auto unix = static_cast<std::time_t>(std::floor(timeIntervalSince1970()));
    std::tm tm{};
    gmtime_r(&unix, &tm);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d +0000", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

}  // namespace foundation
