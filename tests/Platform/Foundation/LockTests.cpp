/*
 * Runs the locks and the one-time block from several threads at once and checks the final counts.
 */
#include "Platform/Foundation/Lock.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(LockTests, LocksExcludeEachOtherAndTheRecursiveOneReenters) {
    foundation::Lock lock;
    foundation::RecursiveLock recursive;
    // Plain integers on purpose: without exclusion, increments could be lost and the totals fall
    // short of 4 * 2000.
    long plain = 0, nested = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.withLock([&] { ++plain; });
                recursive.withLock([&] { recursive.withLock([&] { ++nested; }); });
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(plain, 8000);
    EXPECT_EQ(nested, 8000);
    lock.lock();
    EXPECT_FALSE(lock.tryLock());
    lock.unlock();
    // A successful try takes the lock, so it needs its own unlock.
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

TEST(LockTests, OnceRunsItsBlockOnceWhicheverThreadComesFirst) {
    foundation::Once once;
    // Atomic, so that two blocks running at once would still count as 2.
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back([&] { once.perform([&] { ++runs; }); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(runs.load(), 1);
}

}  // namespace
