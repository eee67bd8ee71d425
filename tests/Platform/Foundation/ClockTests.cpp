/*
 * Checks the system clock and the manual clock, and how delays, timers and waits follow whichever
 * clock is installed. A manual clock fires due work as it is advanced, whereas setting it moves
 * the time and leaves the firing to the run loop. Queue callbacks for the main thread run there,
 * either within an advance made on that thread or when the loop is pumped. The current clock is
 * shared by the whole process, so the plain tests put the system clock back themselves and the
 * others use a fixture.
 */
#include "Platform/Foundation/Clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/PassingTime.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::Clock;
using foundation::DispatchQueue;
using foundation::ManualClock;

TEST(ClockTests, SystemClockIsWallTimeSinceTheReferenceDateAndMonotonicNeverGoesBack) {
    foundation::SystemClock clock;
    double expected = static_cast<double>(std::time(nullptr)) - foundation::Date::timeIntervalBetween1970AndReferenceDate;
    // std::time drops the fraction of a second, so even a correct clock may read almost a second
    // more than `expected`.
    EXPECT_NEAR(clock.now(), expected, 2.0);
    double first = clock.monotonic();
    // Two readings in quick succession may be equal, so this asks for no decrease rather than for
    // progress.
    EXPECT_LE(first, clock.monotonic());
    EXPECT_FALSE(clock.isManual());
}

TEST(ClockTests, InstalledClockIsCurrentUntilRestored) {
    auto manual = std::make_shared<ManualClock>(500);
    Clock::setCurrent(manual);
    EXPECT_EQ(&Clock::current(), manual.get());
    EXPECT_EQ(foundation::Date().timeIntervalSinceReferenceDate(), 500);
    manual->set(750);
    EXPECT_EQ(foundation::Date::now().timeIntervalSinceReferenceDate(), 750);
    EXPECT_EQ(Clock::current().monotonic(), 750);
    // Passing null brings the system clock back; otherwise later code in the process would go on
    // reading the manual one.
    Clock::setCurrent(nullptr);
    EXPECT_FALSE(Clock::current().isManual());
    EXPECT_EQ(Clock::currentShared().get(), &Clock::current());
}

// The system clock's timer thread: deadlines fire without anyone advancing time. Only the outcome is
// checked; the limit is generous.
TEST(ClockTests, SystemClockDeadlinesFireOnTheirOwn) {
    Clock::setCurrent(nullptr);
    std::atomic<bool> onMain{false}, onQueue{false};
    DispatchQueue::main()->asyncAfter(0.001, [&] { onMain = foundation::isMainThread(); });
    DispatchQueue::make("system")->asyncAfter(0.001, [&] { onQueue = foundation::currentQueueLabel() == "system"; });
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return onMain && onQueue; }));
    // The count is zero and nobody signals, so the wait can end only through its deadline.
    foundation::DispatchSemaphore semaphore(0);
    EXPECT_EQ(semaphore.wait(foundation::DispatchTime::now() + 0.001), foundation::DispatchTimeoutResult::timedOut);
}

class ManualClockTests : public nimbora::testing::ManualClockTest {};

// What work under way waits for, apart from time passing: a repeating timer's ticks and what is
// scheduled under a PassingTime are left out; a delay, a one-shot timer and a sleep are not.
TEST_F(ManualClockTests, AwaitedDeadlinesLeaveOutTimePassing) {
    auto& deadlines = clock->deadlines();
    const double start = clock->monotonic();
    // Times are measured from the fixed `start`, not from the present moment, so a deadline keeps
    // its figure while the clock advances.
    auto awaited = [&]() -> std::optional<double> {
        auto at = deadlines.earliestAwaited();
        if (!at) return std::nullopt;
        return *at - start;
    };
    auto tick = foundation::Timer::scheduledTimer(0.1, true, [](const auto&) {});
    {
        // Only what is scheduled while this object lives is marked, hence the block; the delay of
        // 0.5 further down is made outside it and counts.
        foundation::PassingTime passing;
        DispatchQueue::main()->asyncAfter(0.2, [] {});
    }
    // The tick is still a deadline that will fire, so earliest() reports it although
    // earliestAwaited() does not.
    EXPECT_NEAR(*deadlines.earliest() - start, 0.1, 1e-9);
    EXPECT_FALSE(awaited());
    auto once = foundation::Timer::scheduledTimer(0.7, false, [](const auto&) {});
    EXPECT_NEAR(*awaited(), 0.7, 1e-9);
    DispatchQueue::main()->asyncAfter(0.5, [] {});
    EXPECT_NEAR(*awaited(), 0.5, 1e-9);
    clock->advance(0.6);
    EXPECT_NEAR(*awaited(), 0.7, 1e-9) << "the delay fired; the timer's ticks still do not count";
    clock->advance(0.2);
    EXPECT_FALSE(awaited());
    EXPECT_FALSE(foundation::PassingTime::isActive());
    // A repeating timer has no last tick, so it has to be stopped here.
    tick->invalidate();
}

TEST_F(ManualClockTests, AdvanceFiresDeadlinesInTimeOrderWithNowSetToEach) {
    std::vector<double> seen;
    auto main = DispatchQueue::main();
    // The delays are given out of order to show that firing follows the due time. The clock starts
    // at 1000, so they fall due at 1003, 1001, 1002 and 1002.
    for (double delay : {3.0, 1.0, 2.0, 2.0}) main->asyncAfter(delay, [&] { seen.push_back(clock->now()); });
    clock->advance(2.5);
    EXPECT_EQ(seen, (std::vector<double>{1001, 1002, 1002}));
    // After the last due deadline the clock goes on to the full 2.5 seconds and does not stay at
    // 1002.
    EXPECT_EQ(clock->now(), 1002.5);
    // This reaches 1003 exactly, and a deadline due at the very end of an advance still fires.
    clock->advance(0.5);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), 1003);
}

TEST_F(ManualClockTests, WorkPostedByADeadlineIsDrainedBeforeTheNextDeadline) {
    // Entries come from both the worker queue and the main thread, so the log needs a lock.
    std::mutex mutex;
    std::vector<std::string> log;
    auto record = [&](std::string entry) {
        std::lock_guard lock(mutex);
        log.push_back(entry + "@" + std::to_string(static_cast<int>(clock->now())));
    };
    auto main = DispatchQueue::main();
    auto background = DispatchQueue::make("worker");
    main->asyncAfter(1, [&] {
        record("deadline");
        main->async([&] { record("main"); });
        background->async([&] {
            record("background");
            main->async([&] { record("main again"); });
        });
    });
    main->asyncAfter(2, [&] { record("second"); });
    clock->advance(5);
    // Main and background work of the first deadline race each other, but both finish before the second.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log.front(), "deadline@1001");
    EXPECT_EQ(log.back(), "second@1002");
    std::vector<std::string> between(log.begin() + 1, log.end() - 1);
    // The order within the first second is not fixed, so the middle entries are sorted before they
    // are compared; the time in each entry still proves that they ran at 1001.
    std::sort(between.begin(), between.end());
    EXPECT_EQ(between, (std::vector<std::string>{"background@1001", "main again@1001", "main@1001"}));
}

TEST_F(ManualClockTests, SetMovesTimeWithoutFiringAndDeadlinesBecomeDueForThePump) {
    bool fired = false;
    DispatchQueue::main()->asyncAfter(10, [&] { fired = true; });
    // The deadline was due at 1010, so the clock is now well past it, and the work still waits for
    // the loop to be pumped.
    clock->set(1020);
    EXPECT_FALSE(fired);
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle());
    EXPECT_TRUE(fired);
}

TEST_F(ManualClockTests, AdvanceFromAnotherThreadHandsMainDeadlinesToTheMainLoop) {
    bool fired = false;
    DispatchQueue::main()->asyncAfter(1, [&] { fired = true; });
    // The main thread is blocked in join() and runs no callbacks, so advance() must return without
    // waiting for the main deadline. That callback later runs on the main thread, so `fired` can
    // be a plain bool.
    std::thread([&] { clock->advance(1); }).join();
    EXPECT_FALSE(fired);
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle());
    EXPECT_TRUE(fired);
}

}  // namespace
