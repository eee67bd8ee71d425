#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/Value.hpp"

namespace sdk {

using Parameters = std::map<std::string, foundation::Value>;

// One call a service stand-in was sent.
struct ServiceCall {
    uint64_t sequence = 0;  // order across every service
    std::string service;    // "firebaseAnalytics", "amplitude" ...
    std::string call;       // "logEvent", "identify" ...
    foundation::JSON arguments = foundation::JSON::object();
    std::string thread;     // the queue it was made on ("main", a queue label, or "" for a plain thread)
    foundation::Date time{0.0};

    foundation::JSON toJSON() const;
};

// Every call the stand-ins were sent, in order: in memory for tests, and one JSON object a line in
// <app container>/Library/Services/<service>.jsonl. Secrets are recorded as the mask only. A new
// environment (another device) starts an empty log.
class ServiceLog {
public:
    static ServiceLog& shared();

    void record(std::string service, std::string call, foundation::JSON arguments = foundation::JSON::object());
    // The calls of one service, or of all.
    std::vector<ServiceCall> calls(const std::optional<std::string>& service = std::nullopt) const;
    // "service.call" of each call, for order checks.
    std::vector<std::string> callNames(const std::optional<std::string>& service = std::nullopt) const;
    void clear();

    static std::filesystem::path directory();
    static std::filesystem::path fileFor(const std::string& service);
    // The records' folder, opened from the device's folder without following a link; none when it
    // is missing (and not to be made) or refused, which is logged.
    static std::optional<foundation::fileio::OpenFolder> openFolder(bool create);

private:
    void resetIfStale() const;
    mutable std::mutex mutex_;
    mutable uint64_t generation_ = 0;
    mutable std::vector<ServiceCall> calls_;
    uint64_t next_ = 1;
};

// Parameters as JSON objects, keeping numbers numbers and texts texts.
foundation::JSON toJSON(const Parameters& parameters);

// A service's own small state (a status the system keeps, an identifier) in
// <app container>/Library/Services/<service>.state.json; in memory only without a container.
class ServiceState {
public:
    explicit ServiceState(std::string service) : service_(std::move(service)) {}
    foundation::JSON read() const;
    void write(const foundation::JSON& state) const;

private:
    std::string service_;
    mutable std::mutex mutex_;
    mutable uint64_t generation_ = 0;
    mutable foundation::JSON memory_ = foundation::JSON::object();
};

}  // namespace sdk
