#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"

namespace foundation {

// A time-zone rule set, named by its identifier ("Europe/Berlin", "GMT", "GMT+01:00").
class TimeZone {
  public:
    // The device's zone now (environment().timeZoneIdentifier; "GMT" when that names no zone).
    static TimeZone current();
    // None for an identifier that names no zone.
    static std::optional<TimeZone> named(const std::string& identifier);
    // A fixed offset east of Greenwich, whole minutes up to ±18 hours; none beyond that.
    static std::optional<TimeZone> forSecondsFromGMT(int64_t seconds);
    static TimeZone utc();

    const std::string& identifier() const;
    // Offset from GMT at `date`, daylight saving included.
    int64_t secondsFromGMT(Date date) const;
    int64_t secondsFromGMT() const { return secondsFromGMT(Date()); }
    bool isDaylightSavingTime(Date date) const;

    bool operator==(const TimeZone& other) const { return identifier() == other.identifier(); }

    struct Impl;
    const Impl& impl() const { return *impl_; }

  private:
    explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

}  // namespace foundation
