/*
 * Records the attribution client's calls in the service log and answers its delegate from the
 * current device's attribution settings. Setters store what later calls need under mutex_. start()
 * either queues deliverConversionData at once or lets the tracking decision race a timer, and both
 * paths end on delegateQueue_. waitForTrackingAuthorization has to come before start() to affect
 * it, while the delegate is looked up only at delivery. The installation identifier lives in the
 * ServiceState, not in the object.
 */
#include "Platform/Services/AppsFlyer.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/JSONMember.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/SecretMasking.hpp"
#include "Platform/Services/SystemPrompts.hpp"
#include "Platform/Services/TrackingManager.hpp"

namespace sdk {

namespace {
constexpr const char* appsFlyerService = "appsFlyer";

// Built on first use, which the language makes thread-safe. A read followed by a write still needs
// the caller's lock.
ServiceState& appsFlyerState() {
    static ServiceState stored(appsFlyerService);
    return stored;
}

// Anything but an object gives empty parameters, not an error. Each value goes through JSON text
// on its way to a foundation value.
Parameters parametersOf(const nlohmann::json& object) {
    Parameters parameters;
    if (!object.is_object()) return parameters;
    for (const auto& [key, value] : object.items())
        parameters[key] = foundation::json::toValue(foundation::JSON::parse(value.dump()));
    return parameters;
}

// A string comes back without the quotes dump() would add; other values become JSON text, so the
// number 404 gives 404.
std::string textOf(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Also escapes the delimiters that are legal in a query, so a value cannot start a parameter of
// its own: a&b=c becomes a%26b%3Dc. If encoding fails the result is empty.
std::string queryEscaped(const std::string& text) {
    static const auto allowed = foundation::CharacterSet::urlQueryAllowed().removing(":#[]@!$&'()*+,;=");
    return foundation::addingPercentEncoding(text, allowed).value_or("");
}
}  // namespace

std::shared_ptr<AppsFlyer> AppsFlyer::shared() {
    static foundation::PerEnvironment<AppsFlyer> instances;
    // Shared ownership is required: start() calls shared_from_this(), which throws on an object no
    // shared_ptr owns.
    return instances.get([] { return std::make_shared<AppsFlyer>(); });
}

AppsFlyer::AppsFlyer() : delegateQueue_(foundation::DispatchQueue::make("sdk.attribution.delegate")) {}

void AppsFlyer::setAppleAppID(const std::string& appID) {
    ServiceLog::shared().record(appsFlyerService, "setAppleAppID", {{"appID", appID}});
}

void AppsFlyer::setAppsFlyerDevKey(const std::string& devKey) {
    {
        // The inner scope releases mutex_ before the log is called; the other setters do the same.
        std::lock_guard lock(mutex_);
        devKey_ = devKey;
    }
    ServiceLog::shared().record(appsFlyerService, "setAppsFlyerDevKey",
                                {{"devKey", net::SecretMasking::mask}});
}

void AppsFlyer::setCurrencyCode(const std::string& code) {
    ServiceLog::shared().record(appsFlyerService, "setCurrencyCode", {{"code", code}});
}

void AppsFlyer::setDelegate(std::weak_ptr<AppsFlyerDelegate> delegate) {
    // Read before the move below, which leaves the parameter empty and would make the log say
    // false.
    bool present = !delegate.expired();
    {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
    }
    ServiceLog::shared().record(appsFlyerService, "setDelegate", {{"delegate", present}});
}

void AppsFlyer::waitForTrackingAuthorization(double timeoutSeconds) {
    {
        std::lock_guard lock(mutex_);
        trackingTimeout_ = timeoutSeconds;
    }
    ServiceLog::shared().record(appsFlyerService, "waitForTrackingAuthorization",
                                {{"timeout", timeoutSeconds}});
}

void AppsFlyer::start() {
    std::optional<double> timeout;
    bool firstStart;
    {
        std::lock_guard lock(mutex_);
        timeout = trackingTimeout_;
        // The first call compares 0 and gets true, the next compares 1 and gets false. Counting
        // under the lock keeps two concurrent starts from both being first.
        firstStart = starts_++ == 0;
    }
    ServiceLog::shared().record(appsFlyerService, "start");
    auto self = shared_from_this();
    // Without a time-out, or with the decision already made, there is nothing to wait for.
    if (!timeout || TrackingManager::trackingAuthorizationStatus() != TrackingAuthorizationStatus::notDetermined) {
        delegateQueue_->async([self, firstStart] { self->deliverConversionData(firstStart); });
        return;
    }
    // Whichever comes first, the decision or the time-out, sends the data; the other does nothing.
    auto once = std::make_shared<std::once_flag>();
    // Holds the observer's id, which is known only after addObserver returns, although the closure
    // passed to it must already refer to it.
    auto token = std::make_shared<uint64_t>(0);
    auto deliver = [self, firstStart, once, token] {
        // The timer is not cancelled. With a time-out of 60, a decision after 10 seconds delivers
        // then, and the timer later finds the flag used.
        std::call_once(*once, [&] {
            TrackingManager::removeObserver(*token);
            self->delegateQueue_->async([self, firstStart] { self->deliverConversionData(firstStart); });
        });
    };
    *token = TrackingManager::addObserver([deliver](TrackingAuthorizationStatus) { deliver(); });
    // Scheduled after the token is filled in, so the timer path removes the right observer.
    delegateQueue_->asyncAfter(*timeout, deliver);
}

void AppsFlyer::deliverConversionData(bool firstStart) {
    std::shared_ptr<AppsFlyerDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        // Takes a strong reference under the lock and calls the delegate without it, so a callback
        // may use this client again without deadlocking on the non-recursive mutex.
        delegate = delegate_.lock();
    }
    if (!delegate) return;
    auto document = currentDevice().settings().attribution;
    // Being offline ends the delivery here, so the app-open part is not reached either.
    if (!foundation::SystemInfo::shared()->isNetworkReachable()) {
        delegate->onConversionDataFail(foundation::URLError(foundation::URLError::notConnectedToInternet));
        return;
    }
    // An error wins when both members are present. With neither, the delegate gets a success with
    // empty parameters.
    if (document.contains("conversionError"))
        delegate->onConversionDataFail(foundation::Error(textOf(document["conversionError"])));
    else
        delegate->onConversionDataSuccess(parametersOf(foundation::json::memberOr(document, "conversionData", nlohmann::json::object())));
    // Later starts repeat only the conversion data. On the first, a document with neither app-open
    // member causes no further call.
    if (!firstStart) return;
    if (document.contains("appOpenAttributionError"))
        delegate->onAppOpenAttributionFailure(foundation::Error(textOf(document["appOpenAttributionError"])));
    else if (document.contains("appOpenAttribution"))
        delegate->onAppOpenAttribution(parametersOf(document["appOpenAttribution"]));
}

void AppsFlyer::logEvent(const std::string& name, const Parameters& values) {
    ServiceLog::shared().record(appsFlyerService, "logEvent", {{"name", name}, {"values", toJSON(values)}});
}

void AppsFlyer::setCustomerUserID(const std::string& userID) {
    {
        std::lock_guard lock(mutex_);
        customerUserID_ = userID;
    }
    ServiceLog::shared().record(appsFlyerService, "setCustomerUserID", {{"userID", userID}});
}

std::optional<std::string> AppsFlyer::customerUserID() const {
    std::lock_guard lock(mutex_);
    return customerUserID_;
}

std::string AppsFlyer::appsFlyerUID() const {
    // Held across the read and the write, so two threads cannot each make an identifier. A stored
    // uid that is not a string is replaced.
    std::lock_guard lock(mutex_);
    auto stored = appsFlyerState().read();
    if (auto found = stored.find("uid"); found != stored.end() && found->is_string()) return found->get<std::string>();
    auto uid = foundation::UUID().uuidString();
    stored["uid"] = uid;
    appsFlyerState().write(stored);
    return uid;
}

void AppsFlyer::registerUninstall(const foundation::Data& deviceToken) {
    // Only the token's length is logged, not its bytes.
    ServiceLog::shared().record(appsFlyerService, "registerUninstall", {{"tokenBytes", deviceToken.count()}});
}

void AppsFlyer::logCrossPromotionClick(const std::string& appID, const std::string& campaign,
                                       const Parameters& parameters, CrossPromotionCompletion completion) {
    ServiceLog::shared().record(
        appsFlyerService, "logCrossPromotionClick",
        {{"appID", appID}, {"campaign", campaign}, {"parameters", toJSON(parameters)}});
    std::optional<foundation::URL> url;
    if (auto base = net::BuildSettings::shared()->value("attributionClickURL")) {
        // Continues a query the setting already has: click?a=1 with app id 7 and campaign x y
        // gives click?a=1&app_id=7&campaign=x%20y.
        std::string text = *base + (base->find('?') == std::string::npos ? "?" : "&") + "app_id=" +
                           queryEscaped(appID) + "&campaign=" + queryEscaped(campaign);
        for (const auto& [key, value] : parameters) {
            auto plain = value.stringValue() ? *value.stringValue() : value.description();
            text += "&" + queryEscaped(key) + "=" + queryEscaped(plain);
        }
        url = foundation::URL::string(text);
    }
    // Captures copies because the block outlives this call. The completion runs even without a
    // URL, and an empty one is skipped since calling it would throw.
    foundation::DispatchQueue::main()->async([completion, url] {
        if (completion) completion(foundation::URLSession::shared(), url);
    });
}

}  // namespace sdk
