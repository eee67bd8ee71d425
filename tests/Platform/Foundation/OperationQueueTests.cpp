/*
 * Exercises the queue's three promises: it keeps to its concurrency limit, a barrier block
 * separates earlier work from later work, and cancelling finishes queued operations without
 * running them. The operations run on other threads, so counts are atomic and latches or
 * semaphores force the interesting overlap instead of relying on timing. Each test drains its
 * queue before it reads the results.
 */
#include "Platform/Foundation/OperationQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>

#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"
#include "tests/Support/Overlap.hpp"

namespace {

using foundation::OperationQueue;
using foundation::RunLoop;

class OperationQueueTests : public nimbora::testing::ManualClockTest {};

using nimbora::testing::Overlap;

// The first `limit` operations only finish when that many run at once, so the limit is reached and,
// with the overlap count, never passed.
TEST_F(OperationQueueTests, RunsUpToTheConcurrencyLimitAtOnce) {
    for (long limit : {1L, 3L, 30L}) {
        SCOPED_TRACE(limit);
        OperationQueue queue("analysis");
        if (limit != 30) queue.setMaxConcurrentOperationCount(limit);  // 30: the default, unbounded
        Overlap overlap;
        std::latch together(limit);
        std::atomic<bool> offMain{true};
        // Forty operations exceed every limit tried, so some must wait for a free slot.
        for (int i = 0; i < 40; ++i)
            queue.addOperation([&, i] {
                overlap.enter();
                // Later operations skip the latch: its count is used up by then, and counting
                // below zero is undefined.
                if (i < limit) together.arrive_and_wait();
                if (foundation::isMainThread() || foundation::currentQueueLabel() != "analysis") offMain = false;
                overlap.leave();
            });
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(queue.operationCount(), 0u);
        EXPECT_TRUE(offMain);
        // Without a limit up to 40 may overlap, so only the lower bound of 30 is certain.
        if (limit == 30)
            EXPECT_GE(overlap.most.load(), 30);
        else
            EXPECT_EQ(overlap.most.load(), limit);
    }
    EXPECT_EQ(OperationQueue().maxConcurrentOperationCount(), OperationQueue::defaultMaxConcurrentOperationCount);
}

TEST_F(OperationQueueTests, BarrierBlockWaitsForEarlierOperationsAndHoldsBackLaterOnes) {
    OperationQueue queue;
    nimbora::testing::BarrierProbe probe(10);
    for (int i = 0; i < 10; ++i) queue.addOperation([&] { probe.before(); });
    queue.addBarrierBlock([&] { probe.barrier(); });
    for (int i = 0; i < 10; ++i) queue.addOperation([&] { probe.after(); });
    // The probe may be read only after all 21 blocks have run, so a failed drain ends the test
    // here.
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_TRUE(probe.holds());
}

TEST_F(OperationQueueTests, CancelAllFinishesQueuedOperationsWithoutRunningThem) {
    OperationQueue queue;
    // With one slot, the blocked first operation keeps the other five queued.
    queue.setMaxConcurrentOperationCount(1);
    auto started = std::make_shared<foundation::DispatchSemaphore>(0);
    auto release = std::make_shared<foundation::DispatchSemaphore>(0);
    std::atomic<int> ran{0}, completions{0};
    auto first = std::make_shared<foundation::BlockOperation>([&, started, release] {
        started->signal();
        release->wait();
        ++ran;
    });
    queue.addOperation(first);
    std::vector<std::shared_ptr<foundation::Operation>> queued;
    for (int i = 0; i < 5; ++i) {
        auto operation = std::make_shared<foundation::BlockOperation>([&] { ++ran; });
        operation->completionBlock = [&] { ++completions; };
        queued.push_back(operation);
        queue.addOperation(operation);
    }
    // Cancelling before the first operation has started could stop it from running at all, and the
    // count below would be 0.
    started->wait();
    queue.cancelAllOperations();
    // Released only after the cancel, so the five cannot slip into the slot beforehand.
    release->signal();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);  // the running one finishes its work
    // A cancelled operation still finishes, so its completion block runs though its work does not.
    EXPECT_EQ(completions.load(), 5);
    for (auto& operation : queued) {
        EXPECT_TRUE(operation->isCancelled());
        EXPECT_TRUE(operation->isFinished());
    }
    // For a running operation, cancelling only sets the flag; it does not interrupt the block.
    EXPECT_TRUE(first->isCancelled());
}

}  // namespace
