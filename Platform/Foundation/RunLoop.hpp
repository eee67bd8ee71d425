#pragma once

#include <functional>

namespace foundation {

// The main thread's loop: a FIFO of tasks plus timers on Clock::current().
class RunLoop {
public:
    static RunLoop& main();

    // Queues `work` for a later turn of the main loop; never runs it inside the caller. Any thread.
    virtual void perform(std::function<void()> work) = 0;

    // Main thread only. `run()` turns until `stop()`.
    virtual void run() = 0;
    virtual void stop() = 0;
    // Pumps until nothing is runnable on main, no background work is in flight and no timer is due
    // (on the manual clock, time does not move). False when `limitSeconds` of real time passed first.
    virtual bool runUntilIdle(double limitSeconds = 10) = 0;
    // Pumps until idle as runUntilIdle does, with no real-time limit: on the manual clock time cannot
    // move meanwhile, so only the work ending ends the wait, however slow the machine. Says so on the
    // debug console each minute it still waits (a hang is ended by the test runner's timeout).
    virtual void runUntilSettled() = 0;
    // Pumps until `predicate` holds (true) or `limitSeconds` of real time passed (false).
    virtual bool runUntil(const std::function<bool()>& predicate, double limitSeconds = 10) = 0;

protected:
    virtual ~RunLoop() = default;
};

}  // namespace foundation
