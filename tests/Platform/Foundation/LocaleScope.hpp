#pragma once

#include <string>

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

}  // namespace nimbora::testing
