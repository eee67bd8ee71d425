#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

// One identify request: operations on user properties, sent together, applied in order.
class Identify {
public:
    enum class Operation { set, add, setOnce };
    struct Entry {
        Operation operation;
        std::string property;
        foundation::Value value;
    };
    Identify& set(std::string property, foundation::Value value);
    Identify& add(std::string property, foundation::Value amount);
    Identify& setOnce(std::string property, foundation::Value value);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// Product analytics: events, the user id and user properties. Keeps the user properties the way the
// service would after each identify (for tests of set-once and add).
class Amplitude {
public:
    // One per device: a new environment gets a fresh client.
    static std::shared_ptr<Amplitude> instance();

    void setTrackingSessionEvents(bool enabled);
    // The key is a secret: it is kept, never recorded.
    void initializeApiKey(const std::string& apiKey);
    void setServerUrl(const std::string& url);
    void logEvent(const std::string& name, const Parameters& eventProperties);
    void setUserId(const std::optional<std::string>& userId);
    std::optional<std::string> userId() const;
    void identify(const Identify& identify);

    bool isInitialized() const;
    Parameters userProperties() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> apiKey_;
    std::optional<std::string> userId_;
    Parameters properties_;
};

}  // namespace sdk
