/*
 * Carries configuration values through stages: a fetch stores a map as fetched, activation moves
 * it into the active map, and lookups read the active map before the defaults. One mutex guards
 * the maps, times, status and settings, while client completions are queued or called with it
 * released. A fetch that does real work ends in finishFetch, whether it succeeds or fails; one
 * answered by a recent success skips it. Active values are written to storage, but fetched values
 * that were not activated are lost with the instance.
 */
#include "Platform/Services/RemoteConfig.hpp"

#include <cctype>
#include <cstdlib>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/JSONMember.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

namespace {

constexpr const char* remoteConfigService = "remoteConfig";

ServiceState& remoteConfigState() {
    static ServiceState stored(remoteConfigService);
    return stored;
}

// Strings come out without the quotes that dump() would add, and null becomes "". Other kinds
// become their JSON text: 3 gives "3", true gives "true", and a nested object gives its whole
// JSON.
template <class Json>
std::string textOf(const Json& value) {
    if (value.is_string()) return value.template get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

template <class Json>
std::map<std::string, std::string> textsOf(const Json& object) {
    std::map<std::string, std::string> texts;
    // Anything but an object yields an empty map, so a member of the wrong kind reads like an
    // empty one.
    if (object.is_object())
        for (const auto& [key, value] : object.items()) texts[key] = textOf(value);
    return texts;
}

// The order matters: the general description is the last resort, after flags have become "true" or
// "false", the spellings textOf gives for JSON flags too.
std::string textOf(const foundation::Value& value) {
    if (auto text = value.stringValue()) return *text;
    if (auto flag = value.boolValue()) return *flag ? "true" : "false";
    if (auto data = value.dataValue()) return std::string(data->stringView());
    return value.description();
}

foundation::JSON jsonOf(const std::map<std::string, std::string>& texts) {
    // Started as an object so that an empty map is stored as {} and not as null.
    foundation::JSON object = foundation::JSON::object();
    for (const auto& [key, text] : texts) object[key] = text;
    return object;
}

const char* statusName(RemoteConfigFetchStatus status) {
    switch (status) {
        case RemoteConfigFetchStatus::noFetchYet: return "noFetchYet";
        case RemoteConfigFetchStatus::success: return "success";
        case RemoteConfigFetchStatus::failure: return "failure";
        case RemoteConfigFetchStatus::throttled: return "throttled";
    }
    return "noFetchYet";
}

}  // namespace

// Reads the longest number at the start of the text, so "12px" gives 12. With "abc" or "" strtod
// leaves end at start, and the result is 0.
double RemoteConfigValue::numberValue() const {
    const char* start = text_.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    return end == start ? 0 : value;
}

bool RemoteConfigValue::boolValue() const {
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a char of non-ASCII text can have.
    for (char c : text_) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true" || lower == "yes" || lower == "y" || lower == "t") return true;
    // Other words fall through to the number: "0.5" is true, while "0", "no" and "on" are false.
    return numberValue() != 0;
}

std::optional<nlohmann::json> RemoteConfigValue::jsonValue() const {
    return foundation::json::parseIfValid<nlohmann::json>(text_);
}

std::shared_ptr<RemoteConfig> RemoteConfig::remoteConfig() {
    static foundation::PerEnvironment<RemoteConfig> instances;
    // The instance must be owned by a shared_ptr, because fetch and activate call
    // shared_from_this.
    return instances.get([] { return std::make_shared<RemoteConfig>(); });
}

RemoteConfig::RemoteConfig()
    : fetchQueue_(foundation::DispatchQueue::make("sdk.remote-config.fetch")),
      activationQueue_(foundation::DispatchQueue::make("sdk.remote-config.activation")) {
    // Restores the active values and the time of the last fetch. The last success is not restored,
    // so the first fetch of a new instance is not answered by reuse.
    auto stored = remoteConfigState().read();
    active_ = textsOf(foundation::json::memberOr(stored, "active", foundation::JSON::object()));
    if (auto found = stored.find("lastFetchTime"); found != stored.end() && found->is_number())
        lastFetch_ = foundation::Date(found->get<double>());
}

// The caller must hold mutex_. Locking it here would deadlock, since finishFetch and activate call
// this inside their own lock. The whole document is rewritten each time.
void RemoteConfig::persist() {
    foundation::JSON stored = foundation::JSON::object();
    stored["active"] = jsonOf(active_);
    if (lastFetch_) stored["lastFetchTime"] = lastFetch_->timeIntervalSinceReferenceDate();
    stored["lastFetchStatus"] = statusName(lastStatus_);
    remoteConfigState().write(stored);
}

// Replaces the earlier defaults as a whole instead of merging. No map clears them just as an empty
// one does, but the log tells the two apart as null and {}.
void RemoteConfig::setDefaults(const std::optional<std::map<std::string, foundation::Value>>& defaults) {
    std::map<std::string, std::string> texts;
    if (defaults)
        for (const auto& [key, value] : *defaults) texts[key] = textOf(value);
    {
        std::lock_guard lock(mutex_);
        defaults_ = texts;
    }
    ServiceLog::shared().record(remoteConfigService, "setDefaults",
                                {{"defaults", defaults ? jsonOf(texts) : foundation::JSON(nullptr)}});
}

RemoteConfigSettings RemoteConfig::configSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void RemoteConfig::setConfigSettings(const RemoteConfigSettings& settings) {
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    ServiceLog::shared().record(
        remoteConfigService, "setConfigSettings",
        {{"minimumFetchInterval", settings.minimumFetchInterval}, {"fetchTimeout", settings.fetchTimeout}});
}

// The device document is read at the call, so later edits do not affect a fetch already queued.
// Reachability, the age of the last success and the timeout are read when the work runs. The
// checks go in order: recent success, offline, "fetchError", URL, then the document's own values.
void RemoteConfig::fetch(double expirationDuration, FetchCompletion completion) {
    ServiceLog::shared().record(remoteConfigService, "fetch", {{"expirationDuration", expirationDuration}});
    auto document = currentDevice().settings().remoteConfig;
    auto self = shared_from_this();
    auto work = [self, document, expirationDuration, completion] {
        {
            std::lock_guard lock(self->mutex_);
            // With a success at second 1000 and a duration of 60, a fetch at 1059 is answered from
            // it and one at 1060 goes on. Reuse leaves the last fetch time and status as they
            // were.
            if (self->lastSuccess_ && (foundation::Date().timeIntervalSinceReferenceDate() - self->lastSuccess_->timeIntervalSinceReferenceDate()) < expirationDuration) {
                auto completionCopy = completion;
                // Queued because mutex_ is held here: a completion called directly would deadlock
                // on reading a value.
                self->fetchQueue_->async([completionCopy] {
                    if (completionCopy) completionCopy(RemoteConfigFetchStatus::success, std::nullopt);
                });
                return;
            }
        }
        if (!foundation::SystemInfo::shared()->isNetworkReachable())
            return self->finishFetch(std::nullopt, foundation::URLError(foundation::URLError::notConnectedToInternet),
                                     completion);
        // The member's presence is enough to fail the fetch, whatever its kind; textOf turns it
        // into the message.
        if (document.contains("fetchError"))
            return self->finishFetch(std::nullopt, foundation::Error(textOf(document["fetchError"])), completion);
        std::optional<std::string> url;
        if (document.contains("url") && document["url"].is_string())
            url = document["url"].get<std::string>();
        else
            url = net::BuildSettings::shared()->value("remoteConfigURL");
        // With no URL from either place, the values come from the document. A missing "values" is
        // a successful fetch of an empty map, and activating that empties the active values.
        if (!url) return self->finishFetch(textsOf(foundation::json::memberOr(document, "values", nlohmann::json::object())), std::nullopt,
                                           completion);
        foundation::URLRequest request(*url);
        request.timeoutInterval = self->configSettings().fetchTimeout;
        foundation::URLSession::shared()
            ->dataTask(request,
                       [self, completion](std::optional<foundation::Data> data, std::shared_ptr<foundation::URLResponse> response,
                                         std::optional<foundation::URLError> error) {
                           // Moves the answer to the fetch queue before it is parsed and stored.
                           self->fetchQueue_->async([self, completion, data, response, error] {
                               if (error) return self->finishFetch(std::nullopt, *error, completion);
                               auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(response);
                               // Missing or unparsable data becomes a null JSON, which the object
                               // check below rejects along with arrays and plain values.
                               auto json = foundation::json::parseIfValid<nlohmann::json>(
                                               data ? data->stringView() : "", net::Response::bodyLimits)
                                               .value_or(nlohmann::json());
                               if (!http || http->statusCode() != 200 || !json.is_object())
                                   return self->finishFetch(
                                       std::nullopt, foundation::Error("The remote configuration could not be read"),
                                       completion);
                               self->finishFetch(textsOf(json), std::nullopt, completion);
                           });
                       })
            ->resume();
    };
    // The device's file is outside input: a value of the wrong kind reads as absent.
    double delay = foundation::json::memberOr(document, "fetchDelay", 0.0);
    // The delay comes before the whole of the work, so age and reachability are judged after it.
    // Zero or a negative delay queues the work at once.
    if (delay > 0)
        fetchQueue_->asyncAfter(delay, work);
    else
        fetchQueue_->async(work);
}

void RemoteConfig::finishFetch(std::optional<std::map<std::string, std::string>> values,
                               std::optional<foundation::Error> error, const FetchCompletion& completion) {
    // The status follows from the presence of values, even an empty map, and not from the error.
    RemoteConfigFetchStatus status = values ? RemoteConfigFetchStatus::success : RemoteConfigFetchStatus::failure;
    {
        std::lock_guard lock(mutex_);
        lastStatus_ = status;
        // The fetch time moves on failure too, but fetched values and the last success stay, so an
        // earlier fetch can still be activated.
        lastFetch_ = foundation::Date();
        if (values) {
            fetched_ = std::move(values);
            lastSuccess_ = lastFetch_;
        }
        persist();
    }
    // Queued so that the completion runs after the lock is released and may call back into this
    // object.
    fetchQueue_->async([completion, status, error] {
        if (completion) completion(status, error);
    });
}

void RemoteConfig::activate(ActivateCompletion completion) {
    ServiceLog::shared().record(remoteConfigService, "activate");
    // In this case the completion is not called at all and the fetched values stay waiting.
    if (foundation::json::memberOr(currentDevice().settings().remoteConfig, "activationNeverEnds", false)) return;
    auto self = shared_from_this();
    activationQueue_->async([self, completion] {
        bool changed = false;
        {
            std::lock_guard lock(self->mutex_);
            if (self->fetched_) {
                // Compared before the overwrite. Active {a: 1} with fetched {a: 2} reports true; a
                // second activation finds nothing fetched and reports false without writing. The
                // map is replaced whole, so a key absent from the fetched one falls back to its
                // default.
                changed = *self->fetched_ != self->active_;
                self->active_ = *self->fetched_;
                self->fetched_.reset();
                self->persist();
            }
        }
        if (completion) completion(changed, std::nullopt);
    });
}

RemoteConfigValue RemoteConfig::configValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Presence decides, not content: a remote "" still hides a default.
    if (auto found = active_.find(key); found != active_.end()) return {found->second, RemoteConfigSource::remote};
    if (auto found = defaults_.find(key); found != defaults_.end())
        return {found->second, RemoteConfigSource::defaultValue};
    return {"", RemoteConfigSource::staticValue};
}

// Keys come in ascending order from the maps. For staticValue the list is empty, since such values
// are made up on lookup.
std::vector<std::string> RemoteConfig::allKeys(RemoteConfigSource source) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    if (source == RemoteConfigSource::remote)
        for (const auto& [key, text] : active_) keys.push_back(key);
    else if (source == RemoteConfigSource::defaultValue)
        for (const auto& [key, text] : defaults_) keys.push_back(key);
    return keys;
}

RemoteConfigFetchStatus RemoteConfig::lastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return lastStatus_;
}

// The time of the last completed attempt, failed ones included. It may come from storage, and is
// empty if there has been none.
std::optional<foundation::Date> RemoteConfig::lastFetchTime() const {
    std::lock_guard lock(mutex_);
    return lastFetch_;
}

}  // namespace sdk
