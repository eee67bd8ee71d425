/*
 * Follows a dispatch group from its first member to its last: work enters, runs on other queues
 * and leaves, and then a notification fires or a blocked wait returns. The main queue runs its
 * blocks when the test pumps the run loop, and delayed work waits for the manual clock, so the
 * tests decide when things happen. Enter and leave must balance; the last test shows that an extra
 * leave ends the process.
 */
#include "Platform/Foundation/DispatchGroup.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchWorkItem.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::DispatchGroup;
using foundation::DispatchQueue;
using foundation::DispatchTime;
using foundation::DispatchTimeoutResult;
using foundation::RunLoop;

class DispatchGroupTests : public nimbora::testing::ManualClockTest {};

TEST_F(DispatchGroupTests, NotifyRunsOnItsQueueOnceEveryMemberLeft) {
    auto group = std::make_shared<DispatchGroup>();
    std::atomic<int> finished{0};
    int seenByNotify = -1, notifications = 0;
    bool notifiedOnMain = false;
    for (int i = 0; i < 5; ++i) group->async(DispatchQueue::global(), [&] { ++finished; });
    // Entered before notify is registered, so the group cannot empty while the five short pieces
    // finish on their own.
    group->enter();
    group->notify(DispatchQueue::main(), [&] {
        ++notifications;
        seenByNotify = finished;
        notifiedOnMain = foundation::isMainThread();
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(notifications, 0);  // the manual enter is still open
    group->leave();
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(seenByNotify, 5);
    EXPECT_TRUE(notifiedOnMain);
}

TEST_F(DispatchGroupTests, WaitReturnsWhenTheGroupEmptiesOrTimesOut) {
    auto group = std::make_shared<DispatchGroup>();
    // A deadline of now turns wait into a poll: it reports whether the group is empty without
    // blocking.
    EXPECT_EQ(group->wait(DispatchTime::now()), DispatchTimeoutResult::success);  // empty
    group->enter();
    EXPECT_EQ(group->wait(DispatchTime::now()), DispatchTimeoutResult::timedOut);
    std::atomic<bool> left{false};
    DispatchQueue::global()->async([&, group] {
        // Set before leave, so that it is visible once wait returns; in the other order the check
        // below could run too early.
        left = true;
        group->leave();
    });
    // Blocks the test thread with no deadline. It works because the leave happens on a global
    // queue, not on the blocked thread.
    group->wait();
    EXPECT_TRUE(left);
}

TEST_F(DispatchGroupTests, CancelledWorkItemDoesNotRun) {
    auto queue = DispatchQueue::make("items");
    std::atomic<int> ran{0};
    // The different amounts tell the items apart: a total of 1 means the kept item alone ran,
    // while 10 or 11 would mean the cancelled one did.
    auto kept = std::make_shared<foundation::DispatchWorkItem>([&] { ran += 1; });
    auto dropped = std::make_shared<foundation::DispatchWorkItem>([&] { ran += 10; });
    queue->asyncAfter(1, kept);
    queue->asyncAfter(1, dropped);
    dropped->cancel();
    clock->advance(1);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(dropped->isCancelled());
}

TEST(DispatchGroupDeathTests, UnbalancedLeaveTraps) {
    // The threadsafe style starts the test binary afresh for the child, which matters in a process
    // that may already have worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto group = std::make_shared<DispatchGroup>();
    EXPECT_DEATH(group->leave(), "Unbalanced call to DispatchGroup.leave");
}

}  // namespace
