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

// Longest real time a deadline's follow-up work may take before the manual clock moves on regardless.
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
            bool due = deadlineDue();  // read before the monitor: its lock comes after the registry's
            std::unique_lock lock(detail::Activity::mutex());
            if (!due && tasks_.empty() && detail::Activity::runnableLocked() <= 0) return true;
            if (Steady::now() >= limit) return false;
            if (tasks_.empty()) detail::Activity::waitFor(lock, pollSeconds);
        }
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
    if (!mainLoop().runUntilIdle(settleLimitSeconds))
        debugPrint("ManualClock.advance: work still running after a deadline; moving on");
}
}  // namespace detail

}  // namespace foundation
