/*
 * Holds the non-template half of the streams: ending subscriptions, and turning values and errors
 * into text.
 */
#include "Platform/Rx/Observable.hpp"

#include <cstdio>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace rx::detail {

void unsetObservable() { foundation::fatalError("Subscribed to an Observable that was never set"); }

void SubscriptionLink::dispose() {
    // The atomic exchange lets only the first of several concurrent calls go on, so onDisposed
    // runs at most once.
    if (disposed_.exchange(true)) return;
    upstream_.dispose();
    std::function<void()> onDisposed;
    {
        std::lock_guard lock(mutex_);
        // Swapping the callback out runs it without the mutex held and frees its captures
        // afterwards, even if the handle is kept.
        onDisposed.swap(onDisposed_);
    }
    if (onDisposed) onDisposed();
}

void CreateLink::dispose() {
    if (auto sink = sink_.lock()) sink->release();
    resource_.dispose();
}

void debugLine(const std::string& identifier, const std::string& text) {
    foundation::debugPrint(identifier + " -> " + text);
}

std::string describeError(const std::exception_ptr& error) { return foundation::localizedDescription(error); }

std::string describeInteger(long long value) { return std::to_string(value); }

std::string describeUnsigned(unsigned long long value) { return std::to_string(value); }

std::string describeFloating(double value) { return foundation::shortDescription(value); }

}  // namespace rx::detail
