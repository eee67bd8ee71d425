#pragma once

#include <memory>

namespace foundation {

namespace detail {
class DeadlineRegistry;
}

// The one source of time. Timers, delays, throttles, timeouts, semaphore deadlines, task sleeps,
// animation and player time all read it, so a test that installs a ManualClock controls them all.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall time in seconds since 2001-01-01 00:00:00 UTC (the reference date of foundation::Date).
    virtual double now() const = 0;
    // Monotonic seconds, for durations and media time.
    virtual double monotonic() const = 0;
    virtual bool isManual() const { return false; }

    // The process-wide clock: the system clock unless a test installed another.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    // Installs `clock` (nullptr restores the system clock).
    static void setCurrent(std::shared_ptr<Clock> clock);

    // Every deadline measured on this clock (on its monotonic scale). By default a timer thread waits
    // for the earliest one.
    virtual detail::DeadlineRegistry& deadlines() const;

private:
    mutable std::shared_ptr<detail::DeadlineRegistry> deadlines_;
};

// Monotonic seconds on the current clock: what durations and media time are measured in.
inline double monotonicNow() { return Clock::current().monotonic(); }

class SystemClock final : public Clock {
public:
    double now() const override;
    double monotonic() const override;
};

// Virtual time for tests. Time moves only when the test says so.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0);
    double now() const override;
    double monotonic() const override;
    bool isManual() const override { return true; }

    // Moves time to `time` without firing anything in between.
    void set(double time);
    // Fires every deadline due within `seconds`, in time order: now is set to each deadline before
    // its work runs, and main-thread work posted by that work (and background work in flight) is
    // drained before the next deadline. Ends with now = start + seconds.
    void advance(double seconds);

    detail::DeadlineRegistry& deadlines() const override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace foundation
