#include "Platform/Foundation/RunLoop.hpp"

#include <atomic>
#include <chrono>
#include <deque>
#include <string>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation {

namespace {

using Steady = std::chrono::steady_clock;

// How often a settle on main still waiting for background work says so. It never gives up and lets the
// manual clock move on: time that moved while work ran would reorder what a test sees, so a slow machine
// would change the result. Work that never ends is a hang the test runner's timeout ends.
constexpr double settleReportSeconds = 60;
// Off main a thread can wait only for the other background work, which may be waiting for it in turn
// (a lock it holds): that wait stays bounded.
constexpr double settleLimitSeconds = 60;
// Upper bound of one sleep while pumping; wake-ups normally come earlier through the activity monitor.
constexpr double pollSeconds = 0.02;

class MainRunLoop final : public RunLoop {
public:
    void perform(std::function<void()> work) override {
        std::lock_guard lock(detail::Activity::mutex());
        tasks_.push_back(std::move(work));
        detail::Activity::notifyLocked();
    }

    void run() override {
        assertOnMain("RunLoop::run");
        stopped_ = false;
        while (!stopped_) {
            if (turn()) continue;
            std::unique_lock lock(detail::Activity::mutex());
            if (tasks_.empty() && !stopped_) detail::Activity::waitFor(lock, pollSeconds);
        }
    }

    void stop() override {
        stopped_ = true;
        detail::Activity::notify();
    }

    bool runUntilIdle(double limitSeconds) override {
        assertOnMain("RunLoop::runUntilIdle");
        const auto limit = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                               std::chrono::duration<double>(limitSeconds));
        for (;;) {
            if (turn()) continue;
            std::unique_lock lock(detail::Activity::mutex());
            if (tasks_.empty() && detail::Activity::runnableLocked() <= 0) {
                // Read only now that no background work runs (the registry's lock comes before the
                // monitor's): a deadline such work added just before it ended is seen, not missed.
                lock.unlock();
                if (!deadlineDue()) return true;
                if (Clock::current().isManual()) continue;  // the next turn fires it
                lock.lock();
            }
            if (Steady::now() >= limit) return false;
            if (tasks_.empty()) detail::Activity::waitFor(lock, pollSeconds);
        }
    }

    void runUntilSettled() override {
        while (!runUntilIdle(settleReportSeconds))
            debugPrint("RunLoop.runUntilSettled: background work still running; still waiting for it");
    }

    bool runUntil(const std::function<bool()>& predicate, double limitSeconds) override {
        assertOnMain("RunLoop::runUntil");
        const auto limit = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                               std::chrono::duration<double>(limitSeconds));
        for (;;) {
            if (predicate()) return true;
            if (turn()) continue;
            if (Steady::now() >= limit) return false;
            std::unique_lock lock(detail::Activity::mutex());
            if (tasks_.empty()) detail::Activity::waitFor(lock, pollSeconds);
        }
    }

    // Off the main thread only background work can be waited for; the caller's own work, when it runs
    // on the pool, is not counted against itself.
    void settleBackground() {
        const long own = detail::ThreadPool::isPoolThread() ? 1 : 0;
        const auto limit = Steady::now() + std::chrono::seconds(static_cast<long>(settleLimitSeconds));
        std::unique_lock lock(detail::Activity::mutex());
        while (detail::Activity::runnableLocked() > own) {
            if (Steady::now() >= limit) {
                lock.unlock();
                debugPrint("ManualClock.advance: background work still running; moving on");
                return;
            }
            detail::Activity::waitFor(lock, pollSeconds);
        }
    }

private:
    // One unit of main work: the oldest task, else the earliest deadline due on a manual clock (the
    // system clock's timer thread posts its own). False when there was nothing to do.
    bool turn() {
        std::function<void()> task;
        {
            std::lock_guard lock(detail::Activity::mutex());
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        if (task) {
            task();
            return true;
        }
        Clock& clock = Clock::current();
        return clock.isManual() && clock.deadlines().fireNext(clock.monotonic());
    }

    static bool deadlineDue() {
        Clock& clock = Clock::current();
        auto earliest = clock.deadlines().earliest();
        return earliest && *earliest <= clock.monotonic();
    }

    std::deque<std::function<void()>> tasks_;
    std::atomic<bool> stopped_{false};
};

MainRunLoop& mainLoop() {
    static auto* instance = new MainRunLoop;  // never destroyed: pool threads may post at exit
    return *instance;
}

}  // namespace

RunLoop& RunLoop::main() { return mainLoop(); }

namespace detail {
void settle() {
    if (!isMainThread()) {
        mainLoop().settleBackground();
        return;
    }
    mainLoop().runUntilSettled();
}
}  // namespace detail

}  // namespace foundation
