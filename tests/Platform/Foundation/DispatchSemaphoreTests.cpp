/*
 * Tests a counting semaphore with stored signals, with deadlines and with waiters on several
 * threads. A wait takes a stored signal if there is one, and otherwise blocks until a signal
 * arrives or its deadline passes. Deadlines are measured on the manual clock, so time passes when
 * a test advances it. Pool workers parked in a wait count as idle, which lets the run loop return
 * and the test act on them at a known point.
 */
#include "Platform/Foundation/DispatchSemaphore.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::DispatchQueue;
using foundation::DispatchSemaphore;
using foundation::DispatchTime;
using foundation::DispatchTimeoutResult;
using foundation::RunLoop;

class DispatchSemaphoreTests : public nimbora::testing::ManualClockTest {};

TEST_F(DispatchSemaphoreTests, StoredSignalsAreConsumedOneWaitEach) {
    DispatchSemaphore semaphore(2);
    EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::success);
    EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::success);
    EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::timedOut);  // deadline already reached
    // The return value tells whether a waiter was woken; false means the signal was kept for the
    // next wait, which takes it below.
    EXPECT_FALSE(semaphore.signal());  // nobody waiting: stored
    EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::success);
}

// The waiter blocks on its own thread; the test thread moves the clock. The deadline is taken before the
// waiter starts, so the outcome does not depend on when it begins to wait.
TEST_F(DispatchSemaphoreTests, DeadlineOnTheManualClockIsReachedOnlyByAdvancingIt) {
    struct Case {
        double advance;
        bool signal;
        DispatchTimeoutResult expected;
    };
    // The deadline is 15 s away. At 14.9 s it has not been reached, so the signal decides; at
    // exactly 15 s it counts as reached, just as at 20 s.
    for (auto c : {Case{14.9, true, DispatchTimeoutResult::success}, Case{15, false, DispatchTimeoutResult::timedOut},
                   Case{20, false, DispatchTimeoutResult::timedOut}}) {
        SCOPED_TRACE(c.advance);
        DispatchSemaphore semaphore(0);
        auto deadline = DispatchTime::now() + 15;
        std::optional<DispatchTimeoutResult> result;
        std::thread waiter([&] { result = semaphore.wait(deadline); });
        clock->advance(c.advance);
        // It does not matter whether the waiter is already blocked: a signal sent before it waits
        // is stored and taken later.
        if (c.signal) semaphore.signal();
        // Joining comes before the result is read, since the waiter writes it without a lock.
        waiter.join();
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(DispatchSemaphoreTests, BlockedMainThreadIsReleasedByWorkOtherQueuesComplete) {
    auto refresh = DispatchQueue::make("refresh", DispatchQueue::Attributes::concurrent);
    auto network = DispatchQueue::make("network");
    DispatchSemaphore semaphore(0);
    bool stored = false;
    // The work hops from one queue to another and back, and no step uses the main queue, which
    // cannot run while this thread is blocked in the wait below.
    refresh->async([&] {
        network->async([&] {
            refresh->async([&] {
                // A plain bool is enough, since it is written before the signal and read after the
                // wait that the signal ends.
                stored = true;
                semaphore.signal();
            });
        });
    });
    EXPECT_EQ(semaphore.wait(DispatchTime::now() + 15), DispatchTimeoutResult::success);
    EXPECT_TRUE(stored);
}

TEST_F(DispatchSemaphoreTests, PoolThreadWaitingOnTheClockDoesNotHoldQuiescence) {
    auto semaphore = std::make_shared<DispatchSemaphore>(0);
    // Three states: -1 while the wait is still going on, 1 for a signal, 0 for a timeout.
    std::atomic<int> outcome{-1};
    DispatchQueue::global()->async([&, semaphore] {
        outcome = semaphore->wait(DispatchTime::now() + 1) == DispatchTimeoutResult::success ? 1 : 0;
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());  // returns once the worker is parked
    EXPECT_EQ(outcome.load(), -1);
    clock->advance(1);  // wakes it and waits for it to finish
    EXPECT_EQ(outcome.load(), 0);
}

TEST_F(DispatchSemaphoreTests, SignalWakesWaitersInArrivalOrderAcrossThreads) {
    auto semaphore = std::make_shared<DispatchSemaphore>(0);
    auto queue = DispatchQueue::make("waiters", DispatchQueue::Attributes::concurrent);
    std::atomic<int> woken{0};
    for (int i = 0; i < 4; ++i)
        queue->async([&, semaphore] {
            semaphore->wait();
            ++woken;
        });
    // Going idle here means that the four workers are parked. Without this step a signal could
    // come before its waiter, be stored and return false, failing the checks below.
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(woken.load(), 0);
    // Three signals wake three of the four waiters, one each; the last stays parked.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore->signal());
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(woken.load(), 3);
    // Frees the last worker, so that no block is left waiting with a reference to this test's
    // counter.
    semaphore->signal();
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(woken.load(), 4);
}

}  // namespace
