#pragma once

#include <atomic>
#include <compare>
#include <map>
#include <memory>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

// An app-events parameter name: a wrapper of the key text.
struct AppEventParameterName {
    std::string rawValue;
    explicit AppEventParameterName(std::string rawValue) : rawValue(std::move(rawValue)) {}
    auto operator<=>(const AppEventParameterName&) const = default;
};

// App events and the launch hook of the social network's SDK.
class FacebookSDK {
public:
    static std::shared_ptr<FacebookSDK> shared();

    // The launch handler: the application object and its launch options.
    void didFinishLaunching(const std::shared_ptr<foundation::Object>& application, const Parameters& launchOptions);
    void activateApp();
    void setAdvertiserTrackingEnabled(bool enabled);
    bool isAdvertiserTrackingEnabled() const;
    void logEvent(const std::string& name, const std::map<AppEventParameterName, foundation::Value>& parameters);

private:
    std::atomic<bool> advertiserTracking_{false};
};

}  // namespace sdk
