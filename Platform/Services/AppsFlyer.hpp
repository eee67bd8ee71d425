#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace foundation {
class DispatchQueue;
class URLSession;
}  // namespace foundation

namespace sdk {

// What the attribution client tells its delegate, on the client's own delegate queue (never main).
class AppsFlyerDelegate {
public:
    virtual ~AppsFlyerDelegate() = default;
    virtual void onConversionDataSuccess(const Parameters& conversionData) = 0;
    virtual void onConversionDataFail(const foundation::Error& error) = 0;
    virtual void onAppOpenAttribution(const Parameters&) {}
    virtual void onAppOpenAttributionFailure(const foundation::Error&) {}
};

// The install-attribution client. Its answers come from the device's "attribution" document:
//   {"conversionData": {...}} or {"conversionError": "text"}, and optionally
//   {"appOpenAttribution": {...}} or {"appOpenAttributionError": "text"} (delivered on the first start).
// Without conversion data the install is organic (an empty dictionary). An offline device fails.
class AppsFlyer : public std::enable_shared_from_this<AppsFlyer> {
public:
    // One per device.
    static std::shared_ptr<AppsFlyer> shared();

    void setAppleAppID(const std::string& appID);
    // A secret: kept, recorded only as the mask.
    void setAppsFlyerDevKey(const std::string& devKey);
    void setCurrencyCode(const std::string& code);
    // Held weakly.
    void setDelegate(std::weak_ptr<AppsFlyerDelegate> delegate);
    // start() then waits (on the clock) until tracking is decided or `timeoutSeconds` passed.
    void waitForTrackingAuthorization(double timeoutSeconds);
    // Starts a session: conversion data follow on the delegate queue.
    void start();
    void logEvent(const std::string& name, const Parameters& values);
    void setCustomerUserID(const std::string& userID);
    std::optional<std::string> customerUserID() const;
    // This installation's identifier, made once and kept in the container.
    std::string appsFlyerUID() const;
    void registerUninstall(const foundation::Data& deviceToken);

    // Cross-promotion: records the click and calls back on main with a session and the click URL
    // (the "attributionClickURL" build setting with the app id, campaign and parameters in its
    // query; none without that setting).
    using CrossPromotionCompletion =
        std::function<void(std::shared_ptr<foundation::URLSession>, std::optional<foundation::URL>)>;
    void logCrossPromotionClick(const std::string& appID, const std::string& campaign, const Parameters& parameters,
                                CrossPromotionCompletion completion);

    const std::shared_ptr<foundation::DispatchQueue>& delegateQueue() const { return delegateQueue_; }

    AppsFlyer();

private:
    void deliverConversionData(bool firstStart);

    mutable std::mutex mutex_;
    std::weak_ptr<AppsFlyerDelegate> delegate_;
    std::optional<double> trackingTimeout_;
    std::optional<std::string> devKey_;
    std::optional<std::string> customerUserID_;
    int starts_ = 0;
    std::shared_ptr<foundation::DispatchQueue> delegateQueue_;
};

}  // namespace sdk
