#pragma once

#include <memory>

#include "Platform/Foundation/DispatchTime.hpp"
#include "Platform/Foundation/Object.hpp"

namespace foundation {

// A counting semaphore. Waiters are woken in arrival order; a deadline is measured on the clock, so on
// the manual clock a wait times out only when time is advanced (from any thread).
class DispatchSemaphore : public Object {
public:
    explicit DispatchSemaphore(long value = 0);
    ~DispatchSemaphore() override;

    // Wakes the oldest waiter, or stores the signal. Returns true when a waiter was woken.
    bool signal();
    void wait();
    DispatchTimeoutResult wait(DispatchTime deadline);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace foundation
