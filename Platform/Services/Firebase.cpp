/*
 * Records analytics and crash-reporter calls in the service log; the one thing remembered is
 * whether configure() has run.
 */
#include "Platform/Services/Firebase.hpp"

#include <atomic>

#include "Platform/Foundation/PerEnvironment.hpp"

namespace sdk {

namespace {
struct FirebaseState {
    std::atomic<bool> configured{false};
};
std::shared_ptr<FirebaseState> firebaseState() {
    static foundation::PerEnvironment<FirebaseState> states;
    return states.get([] { return std::make_shared<FirebaseState>(); });
}
}  // namespace

void Firebase::configure() {
    // The flag never goes back to false. A second configure() leaves it true but adds another log
    // entry.
    firebaseState()->configured = true;
    ServiceLog::shared().record("firebase", "configure");
}

bool Firebase::isConfigured() { return firebaseState()->configured; }

void Firebase::setLoggerLevel(int level) { ServiceLog::shared().record("firebase", "setLoggerLevel", {{"level", level}}); }

void FirebaseAnalytics::logEvent(const std::string& name, const Parameters& parameters) {
    ServiceLog::shared().record("firebaseAnalytics", "logEvent", {{"name", name}, {"parameters", toJSON(parameters)}});
}

Crashlytics& Crashlytics::crashlytics() {
    // One instance for the whole process, unlike the state above; it holds no data, so nothing is
    // mixed between environments.
    static Crashlytics instance;
    return instance;
}

void Crashlytics::setUserID(const std::string& userID) {
    ServiceLog::shared().record("crashlytics", "setUserID", {{"userID", userID}});
}

}  // namespace sdk
