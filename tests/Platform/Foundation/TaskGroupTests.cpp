/*
 * Checks how a group of child tasks hands over results, passes on priority, waits for its children
 * and spreads errors and cancellation. Children sleep on a manual clock, so a test first lets
 * everything run until it is parked, then moves the time and collects the result. The group is
 * used both through the scoped helper, which waits for children after its body returns, and
 * directly.
 */
#include "Platform/Foundation/TaskGroup.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::RunLoop;
using foundation::Task;
using foundation::TaskGroup;
using foundation::TaskPriority;

class TaskGroupTests : public nimbora::testing::ManualClockTest {};

TEST_F(TaskGroupTests, ResultsArriveInCompletionOrder) {
    auto task = Task<std::vector<int>>::run([]() -> Task<std::vector<int>> {
        co_return co_await foundation::withTaskGroup<int>([](TaskGroup<int>& group) -> Task<std::vector<int>> {
            // Added as 3, 1, 2 but due at 1, 2 and 3 seconds, so completion order differs from the
            // order of adding.
            for (int seconds : {3, 1, 2})
                group.addTask([seconds]() -> Task<int> {
                    co_await Task<>::sleep(seconds);
                    co_return seconds;
                });
            // The loop below ends when next() gives an empty value, which means no child is left.
            std::vector<int> order;
            while (auto value = co_await group.next()) order.push_back(*value);
            co_return order;
        });
    });
    // All the sleeps must have begun before the clock moves; one begun later would count from the
    // new time and not be due.
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    clock->advance(3);
    EXPECT_EQ(resultOf(task), (std::vector<int>{1, 2, 3}));
}

TEST_F(TaskGroupTests, ChildrenInheritThePriorityUnlessGivenOne) {
    auto task = Task<std::vector<TaskPriority>>::run(
        []() -> Task<std::vector<TaskPriority>> {
            TaskGroup<TaskPriority> group;
            auto report = []() -> Task<TaskPriority> { co_return Task<>::currentPriority(); };
            group.addTask(report);
            // The explicit priority wins over the high one inherited from the parent.
            group.addTask(report, TaskPriority::background);
            std::vector<TaskPriority> seen;
            while (auto priority = co_await group.next()) seen.push_back(*priority);
            // The children may finish in either order, so the list is sorted before it is
            // compared.
            std::sort(seen.begin(), seen.end());
            co_return seen;
        },
        TaskPriority::high);
    EXPECT_EQ(resultOf(task), (std::vector<TaskPriority>{TaskPriority::background, TaskPriority::high}));
}

// Like the start-up commands: the body only adds children; the group ends when every one has ended.
TEST_F(TaskGroupTests, GroupEndsOnlyWhenEveryChildHasEnded) {
    std::atomic<int> ended{0};
    auto task = Task<void>::run([&]() -> Task<void> {
        co_await foundation::withTaskGroup<void>([&](TaskGroup<void>& group) -> Task<void> {
            for (int i = 0; i < 8; ++i)
                group.addTask([&, i]() -> Task<void> {
                    // The delays are 0, 1 or 2 seconds, so some children are still asleep at the
                    // first idle point and the last end after two seconds.
                    co_await Task<>::sleep(i % 3);
                    ++ended;
                });
            // The body returns at once; the waiting for the children happens in the helper.
            co_return;
        });
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_FALSE(task.isFinished());
    clock->advance(2);
    resultOf(task);
    EXPECT_EQ(ended.load(), 8);
}

TEST_F(TaskGroupTests, ChildErrorsAreRethrownAndCancellingTheParentCancelsChildren) {
    auto failing = Task<void>::run([]() -> Task<void> {
        TaskGroup<int> group;
        group.addTask([]() -> Task<int> { co_return 1; });
        group.addTask([]() -> Task<int> {
            // The co_return below makes this lambda a coroutine, so the error is raised inside the
            // child and not in the call that adds it.
            throw foundation::Error("group", 1, "child failed");
            co_return 0;
        });
        // The child's error comes out here, leaves the parent and reaches whoever asks for its
        // result.
        co_await group.waitForAll();
    });
    EXPECT_THROW(resultOf(failing), foundation::Error);

    std::atomic<int> cancelledChildren{0};
    auto parent = Task<void>::run([&]() -> Task<void> {
        co_await foundation::withTaskGroup<void>([&](TaskGroup<void>& group) -> Task<void> {
            for (int i = 0; i < 3; ++i)
                group.addTask([&]() -> Task<void> {
                    try {
                        co_await Task<>::sleep(100);
                    } catch (const foundation::CancellationError&) {
                        ++cancelledChildren;
                    }
                });
            co_return;
        });
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    // The clock has not moved, so only the cancel can end these 100-second sleeps.
    parent.cancel();
    resultOf(parent);
    EXPECT_EQ(cancelledChildren.load(), 3);
}

}  // namespace
