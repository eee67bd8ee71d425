/*
 * Checks how the main run loop is driven: posted blocks run later and in order, idling waits for
 * background work and for what that work posts back, and a blocking run ends when another thread
 * stops it. Time comes from a manual clock, so delayed blocks fall due only when a test moves it.
 */
#include "Platform/Foundation/RunLoop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::DispatchQueue;
using foundation::RunLoop;

class RunLoopTests : public nimbora::testing::ManualClockTest {};

TEST_F(RunLoopTests, PerformNeverRunsInsideThePosterAndKeepsOrder) {
    std::vector<int> order;
    RunLoop::main().perform([&] {
        order.push_back(1);
        // Queued behind the block that is running, so 3 comes after 2.
        RunLoop::main().perform([&] { order.push_back(3); });
        order.push_back(2);
    });
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Ping-pong between main and the pool: idle may be declared only after the whole chain has run.
TEST_F(RunLoopTests, RunUntilIdleWaitsForBackgroundWorkAndWhatItPostsToMain) {
    auto worker = DispatchQueue::make("pingpong");
    std::atomic<int> hops{0};
    // The function refers to itself and the counter by reference, so the chain must end before
    // this scope does. Odd hops run on the worker and even ones on main; the 40th posts nothing.
    std::function<void()> hop = [&] {
        if (++hops == 40) return;
        if (foundation::isMainThread())
            worker->async(hop);
        else
            DispatchQueue::main()->async(hop);
    };
    worker->async(hop);
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(hops.load(), 40);
}

TEST_F(RunLoopTests, RunUntilIdleLeavesFutureDeadlinesAloneAndRunsDueOnes) {
    bool later = false, due = false;
    DispatchQueue::main()->asyncAfter(1, [&] { later = true; });
    DispatchQueue::main()->asyncAfter(0, [&] { due = true; });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_TRUE(due);
    EXPECT_FALSE(later);
    // Idling did not move the clock to reach the later deadline.
    EXPECT_EQ(clock->now(), 1000);
}

TEST_F(RunLoopTests, RunUntilReportsWhetherThePredicateHeld) {
    std::atomic<bool> done{false};
    DispatchQueue::global()->async([&] { DispatchQueue::main()->async([&] { done = true; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
    // A predicate that never holds makes the call give up and return false.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTests, RunTurnsUntilStoppedFromAnotherThread) {
    std::atomic<int> turns{0};
    RunLoop::main().perform([&] { ++turns; });
    std::thread stopper([&] {
        // The sync returns only after main has run the block, so both increments are done before
        // the stop.
        DispatchQueue::main()->sync([&] { ++turns; });
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    stopper.join();
    EXPECT_EQ(turns.load(), 2);
}

}  // namespace
