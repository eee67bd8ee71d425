#pragma once

#include <ctime>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Environment.hpp"

namespace nimbora::testing {

// Pins the device's locale and time zone for the life of the scope, then restores the environment.
class LocaleScope {
  public:
    LocaleScope(const std::string& localeIdentifier, const std::string& timeZoneIdentifier)
        : saved_(foundation::environment()) {
        auto environment = saved_;
        environment.localeIdentifier = localeIdentifier;
        environment.timeZoneIdentifier = timeZoneIdentifier;
        foundation::setEnvironment(environment);
    }
    ~LocaleScope() { foundation::setEnvironment(saved_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

  private:
    foundation::ProcessEnvironment saved_;
};

// A moment given in UTC fields.
inline foundation::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return foundation::Date::fromTimeIntervalSince1970(static_cast<double>(timegm(&tm)));
}

}  // namespace nimbora::testing
