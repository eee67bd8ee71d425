#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Value.hpp"

namespace foundation {
class DispatchQueue;
}

namespace sdk {

enum class RemoteConfigSource { remote, defaultValue, staticValue };
enum class RemoteConfigFetchStatus { noFetchYet, success, failure, throttled };

// One value as text, with the views the client offers.
class RemoteConfigValue {
public:
    RemoteConfigValue(std::string text, RemoteConfigSource source) : text_(std::move(text)), source_(source) {}
    // Always a text: "" for a key that has neither a remote value nor a default.
    const std::string& stringValue() const { return text_; }
    // The text read as a number; 0 when it is none.
    double numberValue() const;
    foundation::Data dataValue() const { return foundation::Data::fromString(text_); }
    // "true", "yes", "y", "t" (any case) or a number other than 0.
    bool boolValue() const;
    // The text parsed as JSON; none when it is not JSON.
    std::optional<nlohmann::json> jsonValue() const;
    RemoteConfigSource source() const { return source_; }

private:
    std::string text_;
    RemoteConfigSource source_;
};

struct RemoteConfigSettings {
    double minimumFetchInterval = 43200;
    double fetchTimeout = 60;
};

// Remote configuration: in-app defaults, values fetched from the device's "remoteConfig" document
// (or a loopback URL) and activated on request. Activated values persist in the app's container, so a
// later launch reads what the last activation made active. Fetch completions run on a fetch queue and
// activation completions on another, so a fetch completion may wait for an activation.
//
// The device document: {"values": {key: value}, "url": "http://127.0.0.1:...", "fetchError": "text",
// "fetchDelay": seconds on the clock, "activationNeverEnds": true}. A URL (the document's, else the
// "remoteConfigURL" build setting) serves a JSON object of values. An offline device fails to fetch.
class RemoteConfig : public std::enable_shared_from_this<RemoteConfig> {
public:
    using FetchCompletion = std::function<void(RemoteConfigFetchStatus, std::optional<foundation::Error>)>;
    using ActivateCompletion = std::function<void(bool changed, std::optional<foundation::Error>)>;

    // One per device.
    static std::shared_ptr<RemoteConfig> remoteConfig();
    RemoteConfig();

    void setDefaults(const std::optional<std::map<std::string, foundation::Value>>& defaults);
    RemoteConfigSettings configSettings() const;
    void setConfigSettings(const RemoteConfigSettings& settings);

    // Values fetched successfully less than `expirationDuration` seconds ago are reused.
    void fetch(double expirationDuration, FetchCompletion completion);
    void activate(ActivateCompletion completion);

    RemoteConfigValue configValue(const std::string& key) const;
    std::vector<std::string> allKeys(RemoteConfigSource source) const;
    RemoteConfigFetchStatus lastFetchStatus() const;
    std::optional<foundation::Date> lastFetchTime() const;

    const std::shared_ptr<foundation::DispatchQueue>& fetchQueue() const { return fetchQueue_; }
    const std::shared_ptr<foundation::DispatchQueue>& activationQueue() const { return activationQueue_; }

private:
    void finishFetch(std::optional<std::map<std::string, std::string>> values, std::optional<foundation::Error> error,
                     const FetchCompletion& completion);
    void persist();

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    RemoteConfigFetchStatus lastStatus_ = RemoteConfigFetchStatus::noFetchYet;
    std::optional<foundation::Date> lastFetch_;
    std::optional<foundation::Date> lastSuccess_;
    RemoteConfigSettings settings_;
    std::shared_ptr<foundation::DispatchQueue> fetchQueue_;
    std::shared_ptr<foundation::DispatchQueue> activationQueue_;
};

}  // namespace sdk
