/*
 * Puts the remote-config SDK client behind the service's own interfaces. Reads wrap what the
 * client returns in small adapter objects, while settings writes end here and do not reach it.
 * Fetching stays asynchronous and forwards its completion, but activation is turned into a
 * blocking call with a time limit, so code after it can read the new values at once. The service
 * calls these in order: defaults at setup, then fetch, then activation from the fetch's
 * completion.
 */
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigClientAdapter.hpp"

#include <atomic>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/DispatchTime.hpp"
#include "Platform/Services/RemoteConfig.hpp"

namespace vevizor {

namespace {

// The client's settings as they were read, held and never written: the service reads 0 and absent
// values, and the client keeps its own.
class SettingsAdapter final : public RemoteConfigServiceSettingsProtocol {
public:
    explicit SettingsAdapter(sdk::RemoteConfigSettings settings) : settings_(settings) {}
    double minimumFetchInterval() const override { return 0; }
    void setMinimumFetchInterval(double) override { dropped(); }
    std::optional<std::string> userID() const override { return std::nullopt; }
    void setUserID(const std::optional<std::string>&) override { dropped(); }
    std::optional<std::string> publicKey() const override { return std::nullopt; }
    void setPublicKey(const std::optional<std::string>&) override { dropped(); }
    std::optional<std::string> secretKey() const override { return std::nullopt; }
    void setSecretKey(const std::optional<std::string>&) override { dropped(); }

    // Public and static so that setSettings can report a dropped write without building an
    // adapter.
    static void dropped() { foundation::debugPrint(""); }

private:
    const sdk::RemoteConfigSettings settings_;
};

class ValueAdapter final : public RemoteConfigServiceValueProtocol {
public:
    explicit ValueAdapter(sdk::RemoteConfigValue value) : value_(std::move(value)) {}
    std::optional<std::string> stringValue() const override { return value_.stringValue(); }
    // Only a number that is exactly a whole number is one.
    std::optional<int64_t> intValue() const override {
        const double number = value_.numberValue();
        // Infinity equals its own truncation, so it needs the separate finite check. The bound
        // lies just under 2^63 (about 9.22e18), which keeps the cast below defined. So 12.0 gives
        // 12, while 12.5 and 1e19 give none.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.2e18) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    foundation::Data dataValue() const override { return value_.dataValue(); }
    bool boolValue() const override { return value_.boolValue(); }

private:
    sdk::RemoteConfigValue value_;
};

}  // namespace

// The client must not be null: the methods that use it dereference it unchecked.
RemoteConfigClientAdapter::RemoteConfigClientAdapter(std::shared_ptr<sdk::RemoteConfig> client)
    : client_(std::move(client)) {}

RemoteConfigClientAdapter::RemoteConfigClientAdapter() : RemoteConfigClientAdapter(sdk::RemoteConfig::remoteConfig()) {}

std::shared_ptr<RemoteConfigServiceSettingsProtocol> RemoteConfigClientAdapter::settings() const {
    return std::make_shared<SettingsAdapter>(client_->configSettings());
}

void RemoteConfigClientAdapter::setSettings(const std::shared_ptr<RemoteConfigServiceSettingsProtocol>&) {
    SettingsAdapter::dropped();
}

void RemoteConfigClientAdapter::setDefaults(const std::optional<std::map<std::string, std::string>>& defaults) {
    if (!defaults) {
        // Absent defaults are passed on as absent, not as an empty map.
        client_->setDefaults(std::nullopt);
        return;
    }
    std::map<std::string, foundation::Value> values;
    for (const auto& [key, text] : *defaults) values.emplace(key, foundation::Value(text));
    client_->setDefaults(values);
}

void RemoteConfigClientAdapter::fetch(FetchCompletion completion) {
    // The limit is in seconds. The fetch status is ignored, so the error alone tells the caller
    // whether the fetch worked.
    client_->fetch(3600, [completion = std::move(completion)](sdk::RemoteConfigFetchStatus,
                                                             std::optional<foundation::Error> error) {
        completion(std::move(error));
    });
}

bool RemoteConfigClientAdapter::activateFetched() {
    struct Cell {
        // Starts as true because this is the answer when the wait runs out. It is atomic because a
        // late callback may write it while the return below reads it.
        std::atomic<bool> changed{true};
    };
    // The cell and the semaphore are shared with the callback, which may still run after this
    // method has timed out and returned; plain locals would be gone by then.
    auto cell = std::make_shared<Cell>();
    auto semaphore = std::make_shared<foundation::DispatchSemaphore>(0);
    // The callback must be able to run while this thread is blocked, or the wait lasts its full
    // time. Its error is ignored; only the changed flag counts.
    client_->activate([cell, semaphore](bool changed, std::optional<foundation::Error>) {
        // Stored before the signal, so a waiter that wakes in time reads the client's answer.
        cell->changed = changed;
        semaphore->signal();
    });
    // A bounded wait: an activation that never ends must not hold the launch forever.
    if (semaphore->wait(foundation::DispatchTime::now() + activationTimeout) ==
        foundation::DispatchTimeoutResult::timedOut) {
        foundation::debugPrint("[Remote Config Service] Activation did not end in time");
    }
    return cell->changed;
}

// The wrapper itself is never null, so the service can chain a read onto the result unchecked.
std::shared_ptr<RemoteConfigServiceValueProtocol> RemoteConfigClientAdapter::value(const std::string& key) const {
    return std::make_shared<ValueAdapter>(client_->configValue(key));
}

std::vector<std::string> RemoteConfigClientAdapter::allKeys() const {
    return client_->allKeys(sdk::RemoteConfigSource::remote);
}

}  // namespace vevizor
