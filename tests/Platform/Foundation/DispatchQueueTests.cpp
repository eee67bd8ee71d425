/*
 * Exercises serial, concurrent, global and main queues: the order in which blocks run, which of
 * them may overlap, what thread and label they see, and which calls would deadlock. Blocks handed
 * to a queue run on workers, while those for the main queue wait until the test pumps the run
 * loop. Most tests therefore submit work, let the run loop go idle or use an empty sync to drain
 * the queue, and then read the results. Delayed blocks depend on the manual clock.
 */
#include "Platform/Foundation/DispatchQueue.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"
#include "tests/Support/Overlap.hpp"

namespace {

using foundation::DispatchQueue;
using foundation::RunLoop;

class DispatchQueueTests : public nimbora::testing::ManualClockTest {};

using nimbora::testing::Overlap;

TEST_F(DispatchQueueTests, SerialQueueRunsInSubmissionOrderOneAtATime) {
    auto queue = DispatchQueue::make("serial");
    Overlap overlap;
    std::vector<int> order;
    for (int i = 0; i < 200; ++i)
        queue->async([&, i] {
            overlap.enter();
            // The vector has no lock of its own; the serial queue is what keeps two blocks from
            // appending at once.
            order.push_back(i);
            // Giving up the processor inside the guarded stretch makes an overlap more likely to
            // show if the queue allowed one.
            std::this_thread::yield();
            overlap.leave();
        });
    // An empty sync on a serial queue returns after the blocks submitted earlier, so the results
    // are complete and safe to read.
    queue->sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(overlap.most.load(), 1);
    EXPECT_TRUE(queue->isSerial());
}

TEST_F(DispatchQueueTests, ConcurrentQueueRunsWorkSideBySide) {
    auto queue = DispatchQueue::make("concurrent", DispatchQueue::Attributes::concurrent);
    // On a queue that ran one block at a time the first would wait here for good, so a broken
    // queue hangs the test instead of failing a check.
    std::latch both(2);  // each piece waits for the other: completes only if they overlap
    std::atomic<int> done{0};
    for (int i = 0; i < 2; ++i)
        queue->async([&] {
            both.arrive_and_wait();
            ++done;
        });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(done.load(), 2);
}

TEST_F(DispatchQueueTests, BarrierWaitsForEarlierWorkRunsAloneAndHoldsBackLaterWork) {
    auto queue = DispatchQueue::make("barriers", DispatchQueue::Attributes::concurrent);
    nimbora::testing::BarrierProbe probe(20);
    // The submission order defines the sides: 20 blocks go in ahead of the barrier and 20 behind
    // it, although the queue is concurrent.
    for (int i = 0; i < 20; ++i) queue->async([&] { probe.before(); });
    queue->asyncBarrier([&] { probe.barrier(); });
    for (int i = 0; i < 20; ++i) queue->async([&] { probe.after(); });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_TRUE(probe.holds());
}

TEST_F(DispatchQueueTests, SyncBarrierOnAConcurrentQueueSeesEveryEarlierWrite) {
    auto queue = DispatchQueue::make("set", DispatchQueue::Attributes::concurrent);
    std::vector<int> values;
    for (int i = 0; i < 50; ++i) queue->asyncBarrier([&, i] { values.push_back(i); });
    std::size_t seen = 0;
    // A plain sync, not a barrier, is enough here. The 50 barriers submitted before it hold it
    // back until they are done, and they run alone, so the vector needs no lock.
    queue->sync([&] { seen = values.size(); });
    EXPECT_EQ(seen, 50u);
}

TEST_F(DispatchQueueTests, LabelsNameTheQueueRunningTheCode) {
    auto queue = DispatchQueue::make("com.example.labelled");
    std::string inAsync, inSync, onPlainThread;
    queue->async([&] { inAsync = foundation::currentQueueLabel(); });
    // Because the queue is serial, this sync also waits for the async block above, so both strings
    // can be read afterwards.
    queue->sync([&] { inSync = foundation::currentQueueLabel(); });
    // A raw thread runs no queue's block, so it has no label, not even that of the thread that
    // started it.
    std::thread([&] { onPlainThread = foundation::currentQueueLabel(); }).join();
    EXPECT_EQ(inAsync, "com.example.labelled");
    EXPECT_EQ(inSync, "com.example.labelled");
    EXPECT_EQ(onPlainThread, "");
    EXPECT_EQ(foundation::currentQueueLabel(), "main");
    EXPECT_EQ(DispatchQueue::main()->label(), "main");
    EXPECT_EQ(queue->label(), "com.example.labelled");
}

TEST_F(DispatchQueueTests, MainSyncFromAWorkerCompletesWhileMainPumps) {
    std::atomic<bool> ranOnMain{false}, returned{false};
    DispatchQueue::global(foundation::QualityOfService::utility)->async([&] {
        // The worker blocks here until the main thread runs the inner block, which happens while
        // runUntilIdle pumps. If the main thread were blocked instead of pumping, neither side
        // could go on.
        DispatchQueue::main()->sync([&] { ranOnMain = foundation::isMainThread(); });
        returned = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(returned);
}

TEST_F(DispatchQueueTests, MainAsyncRunsOnMainAndNeverInsideThePoster) {
    bool ran = false;
    DispatchQueue::main()->async([&] { ran = foundation::isMainThread(); });
    // Posting from the main thread to its own queue does not run the block inline; it waits for
    // the next pump.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_TRUE(ran);
}

TEST_F(DispatchQueueTests, AsyncAfterWaitsForTheClockOnItsQueue) {
    auto queue = DispatchQueue::make("delayed");
    std::atomic<bool> fired{false};
    std::string label;
    queue->asyncAfter(0.3, [&] {
        // The plain string is written before the atomic flag, so a reader that sees the flag set
        // can also read the label.
        label = foundation::currentQueueLabel();
        fired = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_FALSE(fired);
    // The two steps bracket the delay: at 0.29 s the block is still waiting, and the further 0.01
    // s reaches 0.3 s.
    clock->advance(0.29);
    EXPECT_FALSE(fired);
    clock->advance(0.01);
    EXPECT_TRUE(fired);
    EXPECT_EQ(label, "delayed");
}

TEST(DispatchQueueDeathTests, MisuseTraps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::make("self");
    // A serial queue cannot start the inner block until the outer one ends, and the outer one
    // waits for the inner. The queue detects this and stops the process with its label in the
    // message.
    EXPECT_DEATH(queue->sync([&] { queue->sync([] {}); }), "deadlock: self");
    EXPECT_DEATH(DispatchQueue::main()->sync([] {}), "main thread would deadlock");
    EXPECT_DEATH(std::thread([] { foundation::assertOnMain("layout"); }).join(), "main thread: layout");
}

TEST(DispatchQueueThreadTests, MainThreadIsTheProcessFirstThread) {
    EXPECT_TRUE(foundation::isMainThread());
    bool elsewhere = true;
    std::thread([&] { elsewhere = foundation::isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(foundation::isMainThread());
    // A forked child's thread is not the process's first, whatever its parent's thread knew.
    pid_t child = fork();
    // The child reports through its exit status, 0 when the answer is false as expected, because a
    // failed check there would not reach the parent. _exit leaves without running exit handlers or
    // flushing output buffers copied from the parent.
    if (child == 0) _exit(foundation::isMainThread() ? 1 : 0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
