/*
 * Ties an actor to a serial DispatchQueue and checks that code runs on it; the main actor wraps
 * the main queue instead of making its own.
 */
#include "Platform/Foundation/Actor.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

namespace foundation {

Actor::Actor(std::string label) : executor_(DispatchQueue::make(std::move(label))) {}

bool Actor::isIsolated() const { return detail::runsOn(executor_.get()); }

// Ends in fatalError() on the wrong executor; `what`, if given, is appended to the message.
void Actor::assertIsolated(const char* what) const {
    if (isIsolated()) return;
    std::string message = "Must run on the executor of actor " + executor_->label();
    if (what) message += std::string(": ") + what;
    fatalError(message);
}

namespace {
class MainRunLoopActor final : public Actor {
public:
    MainRunLoopActor() : Actor(DispatchQueue::main()) {}
};
}  // namespace

Actor& MainActor::shared() {
    // Created on first use and not deleted, so the reference stays valid during static
    // destruction.
    static auto* actor = new MainRunLoopActor;
    return *actor;
}

}  // namespace foundation
