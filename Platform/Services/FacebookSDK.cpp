/*
 * Records launch, activation, tracking and event calls in the service log under "facebook". The
 * only state held is the advertiser-tracking flag, which the event calls do not consult.
 */
#include "Platform/Services/FacebookSDK.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"

namespace sdk {

std::shared_ptr<FacebookSDK> FacebookSDK::shared() {
    static foundation::PerEnvironment<FacebookSDK> instances;
    return instances.get([] { return std::make_shared<FacebookSDK>(); });
}

void FacebookSDK::didFinishLaunching(const std::shared_ptr<foundation::Object>& application, const Parameters& launchOptions) {
    // The log gets only whether an application object was given, so a null pointer is accepted and
    // shows as false.
    ServiceLog::shared().record("facebook", "didFinishLaunching",
                                {{"application", application != nullptr}, {"launchOptions", toJSON(launchOptions)}});
}

void FacebookSDK::activateApp() { ServiceLog::shared().record("facebook", "activateApp"); }

void FacebookSDK::setAdvertiserTrackingEnabled(bool enabled) {
    advertiserTracking_ = enabled;
    ServiceLog::shared().record("facebook", "setAdvertiserTrackingEnabled", {{"enabled", enabled}});
}

bool FacebookSDK::isAdvertiserTrackingEnabled() const { return advertiserTracking_; }

void FacebookSDK::logEvent(const std::string& name, const std::map<AppEventParameterName, foundation::Value>& parameters) {
    Parameters plain;
    // Keys are unwrapped because toJSON takes Parameters; distinct names have distinct text, so no
    // entry overwrites another.
    for (const auto& [key, value] : parameters) plain[key.rawValue] = value;
    ServiceLog::shared().record("facebook", "logEvent", {{"name", name}, {"parameters", toJSON(plain)}});
}

}  // namespace sdk
