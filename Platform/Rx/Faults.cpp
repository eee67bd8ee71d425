/*
 * Reports errors that a stream cannot deliver: each is printed, then passed to one process-wide
 * hook kept in a mutex-guarded static. A FaultCapture puts its own hook in place when constructed
 * and the previous one back when destroyed, so overlapping captures must be destroyed in reverse
 * order.
 */
#include "Platform/Rx/Faults.hpp"

#include <mutex>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"

namespace rx {

namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}
FaultHook& installedHook() {
    static FaultHook hook;
    return hook;
}

const char* prefix(Fault fault) {
    switch (fault) {
        case Fault::observerThrew: return "Observer threw: ";
        case Fault::unhandledError: return "Unhandled error happened: ";
        case Fault::bindingError: return "Binding error: ";
    }
    return "";
}

}  // namespace

FaultHook setFaultHook(FaultHook hook) {
    std::lock_guard lock(hookMutex());
    return std::exchange(installedHook(), std::move(hook));
}

void reportFault(Fault fault, const std::exception_ptr& error) {
    foundation::debugPrint(prefix(fault) + foundation::localizedDescription(error));
    // The hook is copied under the lock and called outside it, so a hook may itself call
    // setFaultHook without deadlocking on this mutex.
    FaultHook hook;
    {
        std::lock_guard lock(hookMutex());
        hook = installedHook();
    }
    if (hook) hook(fault, error);
}

void detail::reportObserverThrew() noexcept { reportFault(Fault::observerThrew, std::current_exception()); }

struct FaultCapture::State {
    mutable std::mutex mutex;
    std::vector<std::pair<Fault, std::string>> faults;
};

FaultCapture::FaultCapture() : state_(std::make_shared<State>()) {
    // The hook shares ownership of the state, not of the capture, so a report that has already
    // copied the hook can still record after the capture is gone.
    previous_ = setFaultHook([state = state_](Fault fault, const std::exception_ptr& error) {
        std::lock_guard lock(state->mutex);
        state->faults.emplace_back(fault, foundation::localizedDescription(error));
    });
}

FaultCapture::~FaultCapture() { setFaultHook(std::move(previous_)); }

std::vector<std::pair<Fault, std::string>> FaultCapture::faults() const {
    std::lock_guard lock(state_->mutex);
    return state_->faults;
}

size_t FaultCapture::count(Fault fault) const {
    std::lock_guard lock(state_->mutex);
    size_t n = 0;
    for (const auto& entry : state_->faults) n += entry.first == fault;
    return n;
}

}  // namespace rx
