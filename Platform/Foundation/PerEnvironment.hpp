#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Environment.hpp"

namespace foundation {

// Holds a shared instance that is made anew on first use after every setEnvironment (tests switch
// devices that way). Thread-safe.
template <class T>
class PerEnvironment {
public:
    template <class Make>
    std::shared_ptr<T> get(Make&& make) {
        std::lock_guard lock(mutex_);
        auto current = environmentGeneration();
        if (!instance_ || generation_ != current) {
            generation_ = current;
            instance_ = make();
        }
        return instance_;
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> instance_;
    uint64_t generation_ = 0;
};

}  // namespace foundation
