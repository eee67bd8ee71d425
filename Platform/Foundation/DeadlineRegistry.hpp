#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Internal to Foundation's threading: every deadline on one clock (run-loop timers, asyncAfter,
// semaphore and group deadlines, task sleeps) kept in one ordered registry.
namespace foundation::detail {

enum class DeadlineTarget {
    main,       // runs on the main thread: inline when the main thread fires it, else posted to main
    immediate,  // runs on the firing thread; must only hand work on (post, notify), never block
};

class DeadlineRegistry {
public:
    using Id = std::uint64_t;

    // `threaded`: a timer thread waits for the earliest deadline (system clock). Otherwise deadlines
    // fire only when the owner asks (manual clock).
    DeadlineRegistry(bool threaded, std::function<double()> now);
    ~DeadlineRegistry();
    DeadlineRegistry(const DeadlineRegistry&) = delete;
    DeadlineRegistry& operator=(const DeadlineRegistry&) = delete;

    // `at` is on the clock's monotonic scale. `parked` marks a task waiting on the clock (reported
    // apart from other deadlines); `passing` a deadline that is time passing (a repeating timer's
    // next tick; any deadline scheduled under a PassingTime is too). Without a timer thread, an
    // immediate deadline already due fires at once on the caller's thread: time may have moved past
    // it while the caller got here.
    Id schedule(double at, DeadlineTarget target, std::function<void()> fire, bool parked = false, bool passing = false);
    // False when the deadline already fired or was cancelled.
    bool cancel(Id id);

    std::optional<double> earliest() const;
    // The earliest deadline that work under way waits for (a delay, a transition's end, a sleep),
    // leaving out time passing (a repeating timer's tick, a playing video's end).
    std::optional<double> earliestAwaited() const;
    std::size_t pendingCount() const;
    std::size_t parkedCount() const;

    // Fires the earliest deadline due at or before `upTo`, calling `willFire(at)` first (the manual
    // clock moves its time there). False when none is due.
    bool fireNext(double upTo, const std::function<void(double)>& willFire = {});
    // Runs `commit` (which moves the clock's time) unless a deadline is due at or before `upTo`;
    // atomic with schedule(), so no deadline can slip in between the check and the move.
    bool commitIfNoneDue(double upTo, const std::function<void()>& commit);

    struct State;  // opaque; public so the timer thread's helpers can name it

private:
    std::shared_ptr<State> state_;
};

}  // namespace foundation::detail
