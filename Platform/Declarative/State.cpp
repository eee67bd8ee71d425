/*
 * Connects the values that view bodies read with the evaluators that read them. A TrackingScope
 * puts its invalidation in a per-thread slot, track() records that invalidation in the signal as a
 * weak reference, and fire() invalidates the recorded ones still alive. Scopes nest by restoring
 * the previous slot, so they must end in reverse order on the thread that opened them.
 */
#include "Platform/Declarative/State.hpp"

#include <algorithm>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

namespace declarative::detail {

namespace {
thread_local std::shared_ptr<Invalidation> currentInvalidation;
}

void ChangeSignal::track() const {
    auto current = currentInvalidation;
    if (!current) return;
    std::lock_guard lock(mutex_);
    std::erase_if(readers_, [](const auto& weak) { return weak.expired(); });
    for (const auto& reader : readers_)
        if (reader.lock() == current) return;
    readers_.push_back(current);
}

void ChangeSignal::fire() const {
    // Copied so that invalidate() runs without the mutex held and may itself track this signal.
    std::vector<std::weak_ptr<Invalidation>> readers;
    {
        std::lock_guard lock(mutex_);
        readers = readers_;
    }
    for (const auto& weak : readers)
        if (auto reader = weak.lock()) reader->invalidate();
}

TrackingScope::TrackingScope(std::shared_ptr<Invalidation> invalidation)
    : previous_(std::exchange(currentInvalidation, std::move(invalidation))) {}

TrackingScope::~TrackingScope() { currentInvalidation = std::move(previous_); }

std::shared_ptr<Invalidation> TrackingScope::current() { return currentInvalidation; }

void warnIfPublishedOffMain() {
    if (!foundation::isMainThread())
        foundation::systemLog(
            "Publishing changes from background threads is not allowed; make sure to publish values from the main "
            "thread on model updates.");
}

}  // namespace declarative::detail
