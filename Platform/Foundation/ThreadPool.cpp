/*
 * Runs submitted jobs on detached worker threads and counts the work that is unfinished or
 * blocked. A submitted job is counted first, then queued, then handed to a new or a waiting
 * worker, which runs it with the queue unlocked and takes it off the count afterwards. The queue
 * and the counts have separate mutexes, and submitting takes them one after the other, never
 * nested. Sleepers on the monitor wake when runnable work runs out, when a thread's blocked state
 * changes, or on an explicit notify.
 */
#include "Platform/Foundation/ThreadPool.hpp"

#include <condition_variable>
#include <deque>
#include <string>
#include <thread>

#include "Platform/Foundation/Diagnostics.hpp"

namespace foundation::detail {

namespace {
// Generous: waits hold workers, and the analysis runs 30 operations side by side.
constexpr std::size_t maximumWorkers = 256;

thread_local bool onPoolThread = false;

struct Monitor {
    std::mutex mutex;
    std::condition_variable changed;
    long inFlight = 0;
    long blockedCount = 0;
};

Monitor& monitor() {
    static auto* instance = new Monitor;  // never destroyed: workers may outlive static teardown
    return *instance;
}
}  // namespace

struct ThreadPool::State {
    mutable std::mutex mutex;
    std::condition_variable available;
    std::deque<std::function<void()>> jobs;
    std::size_t threads = 0;
    // Workers inside the wait below. A woken worker still counts here until it has the mutex
    // again.
    std::size_t idle = 0;
};

ThreadPool::State* ThreadPool::state() {
    static auto* instance = new State;
    return instance;
}

ThreadPool& ThreadPool::shared() {
    static auto* instance = new ThreadPool;
    return *instance;
}

bool ThreadPool::isPoolThread() { return onPoolThread; }

std::size_t ThreadPool::threadCount() const {
    auto* s = const_cast<ThreadPool*>(this)->state();
    std::lock_guard lock(s->mutex);
    return s->threads;
}

void ThreadPool::submit(std::function<void()> job) {
    // Before the job is queued, so that a fast worker cannot end it before it was counted.
    Activity::begin();
    auto* s = state();
    bool spawn = false;
    {
        std::lock_guard lock(s->mutex);
        s->jobs.push_back(std::move(job));
        // Compares with the whole queue, since a woken worker may still count as idle: with one
        // idle worker and two queued jobs, a second thread starts. At the maximum the job waits
        // its turn.
        if (s->idle < s->jobs.size() && s->threads < maximumWorkers) {
            ++s->threads;
            spawn = true;
        }
    }
    // A new worker looks at the queue before it ever waits, so it needs no notification.
    if (spawn)
        std::thread([this] { workerLoop(); }).detach();
    else
        s->available.notify_one();
}

void ThreadPool::workerLoop() {
    onPoolThread = true;
    auto* s = state();
    std::unique_lock lock(s->mutex);
    for (;;) {
        while (s->jobs.empty()) {
            ++s->idle;
            s->available.wait(lock);
            --s->idle;
        }
        auto job = std::move(s->jobs.front());
        s->jobs.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception& error) {
            fatalError(std::string("Uncaught exception on a pool thread: ") + error.what());
        } catch (...) {
            fatalError("Uncaught exception on a pool thread");
        }
        job = nullptr;  // captured state dies before the work counts as finished
        Activity::end();
        lock.lock();
    }
}

void Activity::begin() {
    auto& m = monitor();
    std::lock_guard lock(m.mutex);
    ++m.inFlight;
}

void Activity::end() {
    auto& m = monitor();
    std::lock_guard lock(m.mutex);
    // With 3 in flight and 2 blocked, this end leaves 2 - 2 = 0 runnable and wakes the sleepers.
    if (--m.inFlight - m.blockedCount <= 0) m.changed.notify_all();
}

void Activity::blocked(int delta) {
    auto& m = monitor();
    std::lock_guard lock(m.mutex);
    m.blockedCount += delta;
    m.changed.notify_all();
}

long Activity::runnable() {
    std::lock_guard lock(monitor().mutex);
    return runnableLocked();
}

long Activity::runnableLocked() { return monitor().inFlight - monitor().blockedCount; }

// For callers already holding mutex(); notify() would lock it a second time, and it is not
// recursive.
void Activity::notifyLocked() { monitor().changed.notify_all(); }

std::mutex& Activity::mutex() { return monitor().mutex; }

void Activity::notify() {
    auto& m = monitor();
    std::lock_guard lock(m.mutex);
    m.changed.notify_all();
}

// May also return early without a notification, so callers must check their condition again.
void Activity::waitFor(std::unique_lock<std::mutex>& lock, double seconds) {
    monitor().changed.wait_for(lock, std::chrono::duration<double>(seconds));
}

}  // namespace foundation::detail
