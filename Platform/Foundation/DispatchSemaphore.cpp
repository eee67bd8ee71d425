/*
 * Implements a counting semaphore whose timeouts come from the clock's deadline registry instead
 * of a timed condition wait. A wait either takes a stored signal or queues a Waiter and sleeps
 * until that record is done. Both signal and the deadline callback finish a waiter through
 * release, under the state's mutex, so whichever comes first decides the result.
 */
#include "Platform/Foundation/DispatchSemaphore.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation {

DispatchTime DispatchTime::now() { return DispatchTime{Clock::current().monotonic()}; }

namespace {
struct Waiter {
    bool done = false;
    bool timedOut = false;
    // A pool thread that waits holds no runnable work; quiescence must not wait for it.
    bool countedAsBlocked = false;
};
}  // namespace

struct DispatchSemaphore::State {
    std::mutex mutex;
    std::condition_variable changed;
    long value;
    std::deque<std::shared_ptr<Waiter>> waiters;

    explicit State(long initial) : value(initial) {}

    // Under `mutex`.
    void release(Waiter& waiter, bool timedOut) {
        waiter.done = true;
        waiter.timedOut = timedOut;
        if (waiter.countedAsBlocked) detail::Activity::blocked(-1);
        // Waiters share one condition variable, so waking a single thread could pick one whose
        // record isn't done.
        changed.notify_all();
    }
};

DispatchSemaphore::DispatchSemaphore(long value) : state_(std::make_shared<State>(value)) {}

DispatchSemaphore::~DispatchSemaphore() = default;

bool DispatchSemaphore::signal() {
    std::lock_guard lock(state_->mutex);
    if (state_->waiters.empty()) {
        ++state_->value;
        return false;
    }
    // The signal passes straight to this waiter and value stays at 0, so a newly arriving wait
    // can't take it first.
    auto waiter = std::move(state_->waiters.front());
    state_->waiters.pop_front();
    state_->release(*waiter, false);
    return true;
}

void DispatchSemaphore::wait() { wait(DispatchTime::distantFuture()); }

DispatchTimeoutResult DispatchSemaphore::wait(DispatchTime deadline) {
    Clock& clock = Clock::current();
    std::unique_lock lock(state_->mutex);
    if (state_->value > 0) {
        --state_->value;
        return DispatchTimeoutResult::success;
    }
    // Checked after the stored value, so an expired deadline still succeeds if a signal is
    // available. With value 0, a deadline of 5.0 at time 5.0 times out without queueing.
    if (!deadline.isDistantFuture() && deadline.uptime <= clock.monotonic()) return DispatchTimeoutResult::timedOut;

    auto waiter = std::make_shared<Waiter>();
    state_->waiters.push_back(waiter);

    detail::DeadlineRegistry::Id timeout = 0;
    if (!deadline.isDistantFuture()) {
        lock.unlock();  // the registry may fire at once on another thread; it takes our lock then
        timeout = clock.deadlines().schedule(
            deadline.uptime, detail::DeadlineTarget::immediate,
            [weakState = std::weak_ptr<State>(state_), waiter] {
                auto state = weakState.lock();
                if (!state) return;
                std::lock_guard guard(state->mutex);
                // A signal may have finished this waiter before the deadline was cancelled; its
                // success must stand.
                if (waiter->done) return;
                std::erase(state->waiters, waiter);
                state->release(*waiter, true);
            });
        lock.lock();
    }
    // Only now, with the deadline registered, may quiescence stop waiting for this thread.
    if (!waiter->done && detail::ThreadPool::isPoolThread()) {
        // Set under the mutex along with the +1, so release sees the flag and takes the count back
        // once.
        waiter->countedAsBlocked = true;
        detail::Activity::blocked(+1);
    }
    // Tests the record, not the value, so a signal or timeout that landed while the lock was
    // dropped above is not missed.
    state_->changed.wait(lock, [&] { return waiter->done; });
    bool timedOut = waiter->timedOut;
    lock.unlock();
    if (timeout && !timedOut) clock.deadlines().cancel(timeout);
    return timedOut ? DispatchTimeoutResult::timedOut : DispatchTimeoutResult::success;
}

}  // namespace foundation
