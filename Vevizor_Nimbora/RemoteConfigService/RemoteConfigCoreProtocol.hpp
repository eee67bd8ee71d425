#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace vevizor {

// The three small interfaces through which the remote-configuration service reaches its client.

class RemoteConfigServiceSettingsProtocol {
public:
    virtual ~RemoteConfigServiceSettingsProtocol() = default;
    virtual double minimumFetchInterval() const = 0;
    virtual void setMinimumFetchInterval(double seconds) = 0;
    virtual std::optional<std::string> userID() const = 0;
    virtual void setUserID(const std::optional<std::string>& value) = 0;
    virtual std::optional<std::string> publicKey() const = 0;
    virtual void setPublicKey(const std::optional<std::string>& value) = 0;
    virtual std::optional<std::string> secretKey() const = 0;
    virtual void setSecretKey(const std::optional<std::string>& value) = 0;
};

class RemoteConfigServiceValueProtocol {
public:
    virtual ~RemoteConfigServiceValueProtocol() = default;
    virtual std::optional<std::string> stringValue() const = 0;
    virtual std::optional<int64_t> intValue() const = 0;
    virtual foundation::Data dataValue() const = 0;
    virtual bool boolValue() const = 0;
};

class RemoteConfigCoreProtocol {
public:
    using FetchCompletion = std::function<void(std::optional<foundation::Error>)>;
    virtual ~RemoteConfigCoreProtocol() = default;

    virtual std::shared_ptr<RemoteConfigServiceSettingsProtocol> settings() const = 0;
    virtual void setSettings(const std::shared_ptr<RemoteConfigServiceSettingsProtocol>& settings) = 0;
    virtual void setDefaults(const std::optional<std::map<std::string, std::string>>& defaults) = 0;
    // The completion runs once, with the client's error or none.
    virtual void fetch(FetchCompletion completion) = 0;
    // Returns once the activation has ended: whether the active values changed.
    virtual bool activateFetched() = 0;
    virtual std::shared_ptr<RemoteConfigServiceValueProtocol> value(const std::string& key) const = 0;
    // The keys of the fetched and activated values only.
    virtual std::vector<std::string> allKeys() const = 0;
};

}  // namespace vevizor
