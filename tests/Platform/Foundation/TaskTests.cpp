/*
 * Checks the coroutine task type: values and errors through await, the choice between pool and
 * main thread, sleeping, cancellation, priority and bridging from callbacks. A task starts on its
 * own executor, not inside the caller, so tests drive the main run loop or ask for the result
 * before they look at effects. Sleeping tasks are parked on a manual clock; the usual order is to
 * idle until they are parked, advance the clock, then read the result.
 */
#include "Platform/Foundation/Task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "Platform/Foundation/CheckedContinuation.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::CancellationError;
using foundation::CheckedContinuation;
using foundation::DispatchQueue;
using foundation::RunLoop;
using foundation::Task;
using foundation::TaskPriority;

class TaskTests : public nimbora::testing::ManualClockTest {};

Task<int> twice(int value) { co_return 2 * value; }

Task<int> failing() {
    // The co_return after this line makes the function a coroutine, so the error is kept in the
    // task and comes out where it is awaited, not at the call.
    throw foundation::Error("test", 7, "broken");
    co_return 0;
}

TEST_F(TaskTests, AwaitYieldsTheValueOrRethrows) {
    // 2 * 20 + 2 gives 42.
    auto value = Task<int>::run([]() -> Task<int> { co_return co_await twice(20) + 2; });
    auto caught = Task<long>::run([]() -> Task<long> {
        try {
            co_await failing();
        } catch (const foundation::Error& error) {
            co_return error.code();
        }
        co_return 0;
    });
    auto uncaught = Task<int>::run([]() -> Task<int> { co_return co_await failing(); });
    EXPECT_EQ(resultOf(value), 42);
    EXPECT_EQ(resultOf(caught), 7);
    EXPECT_THROW(resultOf(uncaught), foundation::Error);
}

TEST_F(TaskTests, AwaitingAStartedTaskWaitsForItsResult) {
    auto slow = Task<int>::run([]() -> Task<int> {
        co_await Task<>::sleep(1);
        co_return 5;
    });
    // A started task can be awaited more than once: both awaits give 5, and the sum is 10.
    auto waiting = Task<int>::run([slow]() -> Task<int> { co_return co_await slow + co_await slow; });
    // Lets the slow task reach its sleep, so that advancing the clock later makes it due.
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(waiting.isFinished());
    clock->advance(1);
    EXPECT_EQ(resultOf(waiting), 10);
}

TEST_F(TaskTests, TasksRunOnThePoolAndMainTasksStayOnMain) {
    auto pooled = Task<bool>::run([]() -> Task<bool> { co_return foundation::isMainThread(); });
    auto onMain = Task<bool>::runOnMain([]() -> Task<bool> {
        // Checked on both sides of a suspension, because the wake-up must bring the task back to
        // main and not leave it on the thread that woke it.
        bool before = foundation::isMainThread();
        co_await Task<>::sleep(0.5);
        co_return before && foundation::isMainThread();
    });
    EXPECT_FALSE(onMain.isFinished());  // started, but never inside the caller
    clock->advance(0.5);
    EXPECT_FALSE(resultOf(pooled));
    EXPECT_TRUE(resultOf(onMain));
}

TEST_F(TaskTests, SleepWaitsForTheClockAndIsParkedMeanwhile) {
    std::atomic<double> wokeAt{0};
    auto sleeper = Task<void>::run([&]() -> Task<void> {
        co_await Task<>::sleep(5);
        wokeAt = clock->now();
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());  // parked tasks are not runnable work
    auto report = foundation::taskReport();
    // Exactly one task sleeps here, but other live tasks may exist, so the live count has only a
    // lower bound.
    EXPECT_EQ(report.parkedOnClock, 1u);
    EXPECT_GE(report.live, 1u);
    // A tenth of a second short of the deadline, the task must still be asleep.
    clock->advance(4.9);
    EXPECT_FALSE(sleeper.isFinished());
    clock->advance(0.1);
    resultOf(sleeper);
    // The clock starts at 1000, so a five-second sleep ends at 1005.
    EXPECT_EQ(wokeAt.load(), 1005);
    EXPECT_EQ(foundation::taskReport().parkedOnClock, 0u);
}

TEST_F(TaskTests, CancellationStopsASleepBeforeOrDuringIt) {
    // During: the task is parked in its sleep when cancelled; it wakes at once with the error.
    auto during = Task<void>::run([]() -> Task<void> { co_await Task<>::sleep(10); });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    during.cancel();
    EXPECT_THROW(resultOf(during), CancellationError);
    // The wake-up came from the cancel alone; no time has passed.
    EXPECT_EQ(clock->now(), 1000);
    EXPECT_EQ(foundation::taskReport().parkedOnClock, 0u);

    // Before: cancelled while waiting for something else; the sleep that follows throws at once, and
    // the task saw the flag.
    std::optional<CheckedContinuation<void>> gate;
    std::atomic<bool> sawCancel{false};
    auto before = Task<void>::run([&]() -> Task<void> {
        co_await foundation::withCheckedContinuation<void>([&](CheckedContinuation<void> c) { gate = c; });
        sawCancel = Task<>::isCancelled();
        co_await Task<>::sleep(10);
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    // The gate is filled only once the task has run as far as its wait, which the idle call above
    // ensures.
    ASSERT_TRUE(gate);
    before.cancel();
    // The cancel only marks the task. This resume lets it go on, so it sees the flag and then
    // meets the sleep.
    gate->resume();
    EXPECT_THROW(resultOf(before), CancellationError);
    EXPECT_TRUE(sawCancel);

    auto checked = Task<void>::run([]() -> Task<void> {
        co_await Task<>::sleep(1);
        // Passes without throwing, because the task gets here before the cancel further down.
        Task<>::checkCancellation();
    });
    auto unaffected = Task<void>::run([]() -> Task<void> { co_await Task<>::sleep(1); });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    clock->advance(1);
    checked.cancel();  // finished already: nothing changes
    EXPECT_NO_THROW(resultOf(checked));
    EXPECT_NO_THROW(resultOf(unaffected));
}

TEST_F(TaskTests, PriorityIsAnInheritedLabel) {
    struct Seen {
        TaskPriority own, nested, spawned;
    };
    // Reads the priority in three places: in the task itself, in a coroutine it awaits and in a
    // separate task it starts. All three must agree, so the label passes on both by awaiting and
    // by starting.
    auto probe = []() -> Task<Seen> {
        auto nested = []() -> Task<TaskPriority> { co_return Task<>::currentPriority(); };
        auto spawned = Task<TaskPriority>::run([]() -> Task<TaskPriority> { co_return Task<>::currentPriority(); });
        Seen seen{};  // each await on its own: the compiler mis-orders awaits inside braced lists
        seen.own = Task<>::currentPriority();
        seen.nested = co_await nested();
        seen.spawned = co_await spawned;
        co_return seen;
    };
    // With no priority given, the task gets medium.
    for (auto [given, expected] : {std::pair{std::optional<TaskPriority>{}, TaskPriority::medium},
                                   std::pair{std::optional{TaskPriority::high}, TaskPriority::high},
                                   std::pair{std::optional{TaskPriority::background}, TaskPriority::background}}) {
        auto seen = resultOf(Task<Seen>::run(probe, given));
        EXPECT_EQ(seen.own, expected);
        EXPECT_EQ(seen.nested, expected);
        EXPECT_EQ(seen.spawned, expected);
    }
}

TEST_F(TaskTests, ContinuationBridgesACallbackAndResumesOnTheTaskExecutor) {
    auto value = Task<int>::runOnMain([]() -> Task<int> {
        int result = co_await foundation::withCheckedContinuation<int>([](CheckedContinuation<int> continuation) {
            // The resume comes from another thread, yet the code after the await has to run on
            // main; otherwise the task returns -1 and the check for 5 fails.
            DispatchQueue::global()->async([continuation] { continuation.resume(5); });
        });
        co_return foundation::isMainThread() ? result : -1;
    });
    // The error handed to the continuation is thrown from the await, passes through the task and
    // comes out again when the result is fetched.
    auto error = Task<int>::run([]() -> Task<int> {
        co_return co_await foundation::withCheckedThrowingContinuation<int>([](CheckedContinuation<int> continuation) {
            DispatchQueue::make("callback")->async(
                [continuation] { continuation.resumeThrowing(foundation::Error("net", 3, "offline")); });
        });
    });
    EXPECT_EQ(resultOf(value), 5);
    EXPECT_THROW(resultOf(error), foundation::Error);
}

TEST(TaskDeathTests, ResumingAContinuationTwiceTraps) {
    // Pool threads may already be running, and forking a process with threads is unreliable. This
    // style runs the test binary afresh for the child process instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement must end the process, and its error output must contain the text given at the
    // end.
    EXPECT_DEATH(
        {
            auto task = Task<void>::runOnMain([]() -> Task<void> {
                co_await foundation::withCheckedContinuation<void>([](CheckedContinuation<void> continuation) {
                    // A resume made while the callback is still running counts as the one allowed;
                    // the next one traps.
                    continuation.resume();
                    continuation.resume();
                });
            });
            RunLoop::main().runUntilIdle();
        },
        "resumed more than once");
}

}  // namespace
