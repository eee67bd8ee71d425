#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rx {

// What a stream cannot hand to anyone:
// - observerThrew: an observer's exception. Delivery goes on to the other observers and to the events
//   queued after it; the sender never sees it.
// - unhandledError: an error that reached a subscriber without an error handler.
// - bindingError: an error bound to a target that takes only elements (a relay, a callable).
enum class Fault { observerThrew, unhandledError, bindingError };

// Each fault is printed on the debug console, then handed to the hook on the thread where it happened.
// One hook per process, none by default; test programs install one that fails the running test.
using FaultHook = std::function<void(Fault, const std::exception_ptr&)>;
// Installs `hook` (nullptr: none) and returns the previous one.
FaultHook setFaultHook(FaultHook hook);
void reportFault(Fault fault, const std::exception_ptr& error);

// Collects the faults reported while alive, in place of the installed hook (restored when destroyed).
class FaultCapture {
public:
    FaultCapture();
    ~FaultCapture();
    FaultCapture(const FaultCapture&) = delete;
    FaultCapture& operator=(const FaultCapture&) = delete;

    // Each fault with its error's description.
    std::vector<std::pair<Fault, std::string>> faults() const;
    size_t count(Fault fault) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    FaultHook previous_;
};

namespace detail {
// Reports the exception being handled as an observer's fault.
void reportObserverThrew() noexcept;
// Runs `action`, reporting what it throws as an observer's fault. Inline, so that the happy path costs
// no call.
template <class F>
inline void guarded(F&& action) noexcept {
    try {
        action();
    } catch (...) {
        reportObserverThrew();
    }
}
}  // namespace detail

}  // namespace rx
