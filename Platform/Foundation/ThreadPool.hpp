#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

namespace foundation {
class DispatchQueue;
}

// Internal to Foundation's threading: the one pool every queue, operation and task runs on, and the
// bookkeeping that lets the main run loop tell when background work has settled.
namespace foundation::detail {

// Work on the pool, growing it when every worker is busy (blocked waits hold their worker, so a fixed
// width could starve). Workers are never main and carry no queue label of their own.
class ThreadPool {
public:
    static ThreadPool& shared();

    // Counts as background work in flight from now until `job` returns.
    void submit(std::function<void()> job);
    // True on one of this pool's threads.
    static bool isPoolThread();
    std::size_t threadCount() const;

private:
    ThreadPool() = default;
    void workerLoop();

    struct State;
    State* state();
};

// Background activity: work submitted and not finished, minus the threads that are blocked waiting for
// someone else (a semaphore, a group). Quiescence means no runnable activity and an empty main queue.
struct Activity {
    static void begin();
    static void end();
    // A thread starts or stops waiting on a signal; while it waits its work is not runnable.
    static void blocked(int delta);
    static long runnable();

    // The monitor the main run loop sleeps on; notified whenever activity settles, main work arrives or
    // a deadline is added. Never take a deadline registry's lock while holding it.
    static std::mutex& mutex();
    static long runnableLocked();
    static void notify();
    static void notifyLocked();
    // Waits (holding `lock` on mutex()) until notified or `seconds` of real time pass.
    static void waitFor(std::unique_lock<std::mutex>& lock, double seconds);
};

// RAII count of one unit of background activity.
class ActivityToken {
public:
    ActivityToken() { Activity::begin(); }
    ~ActivityToken() { Activity::end(); }
    ActivityToken(const ActivityToken&) = delete;
    ActivityToken& operator=(const ActivityToken&) = delete;
};

}  // namespace foundation::detail

namespace foundation::detail {
// Lets work posted by a fired deadline finish before the next one fires: on the main thread it pumps
// main work and waits for background work in flight; elsewhere it waits for background work only.
// Time does not move meanwhile. Defined with the main run loop.
void settle();
}  // namespace foundation::detail

namespace foundation::detail {
// The queue running the calling code (innermost when sync nests them); the main queue on the main
// thread outside any other queue; nullptr on a plain thread. Defined with the queues.
const DispatchQueue* currentQueue();
}  // namespace foundation::detail
