#pragma once

#include <string>

#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

// The core of the analytics suite: configured once from the app's configuration, with a logger level.
class Firebase {
public:
    static void configure();
    static bool isConfigured();
    // 3 is "error".
    static void setLoggerLevel(int level);
};

// Event analytics: each event is recorded as sent, name and parameters unchanged.
class FirebaseAnalytics {
public:
    static void logEvent(const std::string& name, const Parameters& parameters);
};

// The crash reporter: only the user identifier is set.
class Crashlytics {
public:
    static Crashlytics& crashlytics();
    void setUserID(const std::string& userID);
};

}  // namespace sdk
