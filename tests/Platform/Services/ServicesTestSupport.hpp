/*
 * Gives the service tests a way to wait for callbacks, to collect what these deliver and to script
 * a device. A test passes the options from deviceWith() to a TestDevice, starts some work, and
 * polls with waitUntil() over a collector whose mutex lets callbacks write while the test reads.
 */
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace nimbora::testing {

// Runs the main loop while it waits, so callbacks bound for the main thread can still arrive; a
// plain sleep here would hold them up.
inline bool waitUntil(const std::function<bool()>& predicate) {
    return foundation::RunLoop::main().runUntil(predicate, 10);
}

// Lines written from any thread, read by the test.
struct Lines {
    mutable std::mutex mutex;
    std::vector<std::string> items;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        items.push_back(std::move(line));
    }
    // Returns a copy, so the caller can compare the lines without holding the lock.
    std::vector<std::string> get() const {
        std::lock_guard lock(mutex);
        return items;
    }
    size_t size() const {
        std::lock_guard lock(mutex);
        return items.size();
    }
};

// A value a callback delivers on any thread while the test polls for it.
template <class T>
class Delivered {
public:
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    std::optional<T> get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    bool arrived() const { return get().has_value(); }

private:
    mutable std::mutex mutex_;
    std::optional<T> value_;
};

// A device whose prompts answer as `prompts` says ({"tracking": "allow"} ...).
inline device::TestDevice::Options deviceWith(nlohmann::json prompts,
                                              std::function<void(device::DeviceSettings&)> more = {},
                                              bool manualClock = false) {
    device::TestDevice::Options options;
    options.manualClock = manualClock;
    options.configure = [prompts, more](device::DeviceSettings& settings) {
        settings.prompts = device::PromptScript::fromJSON(prompts.is_null() ? nlohmann::json::object() : prompts);
        // Runs after the prompts are set, so a test can still override them here.
        if (more) more(settings);
    };
    return options;
}

}  // namespace nimbora::testing
