#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Object.hpp"

namespace foundation {

class Clock;

// A timer on the main run loop, timed by the clock current when it was scheduled. The run loop holds a
// scheduled timer until it is invalidated (a one-shot timer invalidates itself after firing); the
// target form holds its target strongly for as long. A repeating timer that fires late fires once and
// keeps to its original schedule from then on.
class Timer : public Object {
public:
    using Block = std::function<void(const std::shared_ptr<Timer>&)>;

    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    template <class T>
    static std::shared_ptr<Timer> scheduledTimer(double interval, std::shared_ptr<T> target,
                                                 void (T::*selector)(const std::shared_ptr<Timer>&), bool repeats) {
        return scheduledTimer(interval, repeats, [target = std::move(target), selector](const std::shared_ptr<Timer>& timer) {
            ((*target).*selector)(timer);
        });
    }
    template <class T>
    static std::shared_ptr<Timer> scheduledTimer(double interval, std::shared_ptr<T> target, void (T::*selector)(),
                                                 bool repeats) {
        return scheduledTimer(interval, repeats,
                              [target = std::move(target), selector](const std::shared_ptr<Timer>&) { ((*target).*selector)(); });
    }

    // Stops the timer and releases its block and target. Safe to call more than once.
    void invalidate();
    bool isValid() const;
    // Runs the block now, on the calling thread; a one-shot timer is invalidated afterwards. The
    // schedule of a repeating timer is unchanged.
    void fire();

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // When the timer next fires, on the wall clock.
    Date fireDate() const;

    // Timers scheduled and not yet invalidated, on every clock: a test that ends with more than it began
    // with has leaked a timer.
    static std::size_t validTimerCount();

    Timer(double interval, bool repeats, Block block);  // use scheduledTimer
    ~Timer() override;

private:
    void schedule(double at);
    void deadlineReached();

    const double interval_;
    const bool repeats_;
    mutable std::mutex mutex_;
    Block block_;
    bool valid_ = true;
    std::shared_ptr<Clock> clock_;
    double start_ = 0;       // monotonic time the schedule counts from
    long long ticks_ = 0;    // intervals since start_ at the pending deadline
    unsigned long long deadline_ = 0;
};

}  // namespace foundation
