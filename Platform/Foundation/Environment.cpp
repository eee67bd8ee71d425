/*
 * Keeps one process-wide environment, written under a mutex, and a separate atomic counter that
 * can be read without taking that mutex.
 */
#include "Platform/Foundation/Environment.hpp"

#include <atomic>
#include <mutex>

namespace foundation {

namespace {
std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}
ProcessEnvironment& storage() {
    static ProcessEnvironment value;
    return value;
}
std::atomic<uint64_t> generation{0};
}  // namespace

const ProcessEnvironment& environment() {
    std::lock_guard lock(environmentMutex());
    return storage();
}

void setEnvironment(ProcessEnvironment value) {
    {
        std::lock_guard lock(environmentMutex());
        storage() = std::move(value);
    }
    // Counted after the value is in place, so whoever sees the new number finds the new
    // environment.
    generation.fetch_add(1);
}

uint64_t environmentGeneration() { return generation.load(); }

}  // namespace foundation
