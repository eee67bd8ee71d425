/*
 * Checks that an actor runs one stretch of code at a time and that its methods come back to it
 * after each await. A method enters the actor with co_await isolated() and leaves it free whenever
 * it suspends, so other calls can slip in between. Counter shows both effects through its counts
 * and its log, and Recorder notes where it stands after each kind of await. Sleeps follow the
 * fixture's manual clock: a test lets the task reach its sleep, then advances the time.
 */
#include "Platform/Foundation/Actor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "Platform/Foundation/CheckedContinuation.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::Actor;
using foundation::RunLoop;
using foundation::Task;

class ActorTests : public nimbora::testing::ManualClockTest {};

// Its state is deliberately plain, with neither lock nor atomic: only the actor's isolation keeps
// the calls apart. Each method must therefore await isolated() before touching a field.
class Counter : public Actor {
public:
    Counter() : Actor("counter") {}

    Task<void> increment() {
        co_await isolated();
        // Counts the calls now between this line and the decrement. Were two to overlap, the
        // second would see 2 and most_ would keep it; the yield in between gives another thread
        // the chance.
        int running = ++inside_;
        most_ = std::max(most_, running);
        std::this_thread::yield();
        ++count_;
        --inside_;
    }
    // Suspends half-way; another call may run on the actor meanwhile.
    Task<void> slowAppend(std::string first, std::string second) {
        co_await isolated();
        log_.push_back(first);
        // The actor is free during this wait. Both strings are taken by value, so they live in the
        // coroutine and are still valid when it resumes.
        co_await Task<>::sleep(1);
        log_.push_back(second);
    }
    Task<void> append(std::string entry) {
        co_await isolated();
        log_.push_back(entry);
    }

    // Read once the actor is idle.
    int count() const { return count_; }
    int most() const { return most_; }
    const std::vector<std::string>& log() const { return log_; }

private:
    int count_ = 0, inside_ = 0, most_ = 0;
    std::vector<std::string> log_;
};

TEST_F(ActorTests, CallsFromManyTasksRunOneAtATime) {
    auto counter = std::make_shared<Counter>();
    std::vector<Task<void>> tasks;
    for (int i = 0; i < 50; ++i) tasks.push_back(Task<void>::run([counter]() -> Task<void> { co_await counter->increment(); }));
    // Waits for all fifty tasks before the counts are read, since the getters do not enter the
    // actor.
    for (auto& task : tasks) resultOf(task);
    EXPECT_EQ(counter->count(), 50);
    EXPECT_EQ(counter->most(), 1);
}

TEST_F(ActorTests, OtherCallsRunWhileOneIsSuspendedAtAnAwait) {
    auto counter = std::make_shared<Counter>();
    auto slow = Task<void>::run([counter]() -> Task<void> { co_await counter->slowAppend("slow start", "slow end"); });
    // Brings the slow call as far as its sleep, so that its first entry is in the log before the
    // quick call starts.
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    auto quick = Task<void>::run([counter]() -> Task<void> { co_await counter->append("quick"); });
    // Finishes while the clock stands still, so the slow call is still suspended and its second
    // entry must come last.
    resultOf(quick);
    clock->advance(1);
    resultOf(slow);
    EXPECT_EQ(counter->log(), (std::vector<std::string>{"slow start", "quick", "slow end"}));
}

struct Where {
    bool onActor = false;
    std::string label;
};

class Recorder : public Actor {
public:
    explicit Recorder(std::shared_ptr<Counter> other) : Actor("recorder"), other_(std::move(other)) {}

    // Checks where the method continues after each kind of await.
    Task<std::vector<Where>> trip() {
        std::vector<Where> seen;
        co_await isolated();
        seen.push_back(here());
        // The other actor's method runs under that actor's isolation; the entry noted next shows
        // that this one has its own back.
        co_await other_->append("visited");  // runs on the other actor
        seen.push_back(here());
        co_await Task<>::sleep(1);
        seen.push_back(here());
        // Resumed from a thread of the global queue, which must not become the place where this
        // method goes on.
        co_await foundation::withCheckedContinuation<void>([](foundation::CheckedContinuation<void> continuation) {
            foundation::DispatchQueue::global()->async([continuation] { continuation.resume(); });
        });
        seen.push_back(here());
        co_await foundation::MainActor::run();
        // Written out instead of calling here(), which asks about this actor; after the hop the
        // question is whether the main thread is running.
        seen.push_back(Where{foundation::isMainThread(), foundation::currentQueueLabel()});
        co_return seen;
    }

private:
    Where here() const { return Where{isIsolated(), foundation::currentQueueLabel()}; }
    std::shared_ptr<Counter> other_;
};

TEST_F(ActorTests, ContinuationsResumeOnTheirActor) {
    auto other = std::make_shared<Counter>();
    auto recorder = std::make_shared<Recorder>(other);
    auto trip = Task<std::vector<Where>>::run([recorder]() -> Task<std::vector<Where>> { co_return co_await recorder->trip(); });
    // Lets the trip reach its sleep first. Advancing the clock before that would leave a sleep
    // that starts later still waiting for its second.
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    clock->advance(1);
    auto seen = resultOf(trip);
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(seen[i].onActor) << i;
        EXPECT_EQ(seen[i].label, "recorder") << i;
    }
    EXPECT_TRUE(seen[4].onActor);  // on main
    EXPECT_EQ(seen[4].label, "main");
    EXPECT_EQ(other->log(), std::vector<std::string>{"visited"});
    // The test itself runs outside the actor, so the answer depends on where the caller stands and
    // not on the actor having been used.
    EXPECT_FALSE(recorder->isIsolated());
}

}  // namespace
