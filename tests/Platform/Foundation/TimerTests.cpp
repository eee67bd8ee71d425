#include "Platform/Foundation/Timer.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::RunLoop;
using foundation::Timer;

class TimerTests : public nimbora::testing::ManualClockTest {};

TEST_F(TimerTests, RepeatingTimerTicksOncePerIntervalOfAdvancedTime) {
    int ticks = 0;
    double lastTick = 0;
    bool onMain = true;
    auto timer = Timer::scheduledTimer(0.01, true, [&](const std::shared_ptr<Timer>&) {
        ++ticks;
        lastTick = clock->now();
        onMain = onMain && foundation::isMainThread();
    });
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(ticks, 0);
    clock->advance(8);
    EXPECT_EQ(ticks, 800);
    EXPECT_DOUBLE_EQ(lastTick, 1008);
    EXPECT_TRUE(onMain);
    timer->invalidate();
    clock->advance(1);
    EXPECT_EQ(ticks, 800);
}

TEST_F(TimerTests, OneShotTimerFiresOnceAtItsDeadlineAndInvalidatesItself) {
    auto before = Timer::validTimerCount();
    std::vector<double> fired;
    auto timer = Timer::scheduledTimer(1.5, false, [&](const std::shared_ptr<Timer>& t) {
        fired.push_back(clock->now());
        EXPECT_TRUE(t->isValid());
    });
    EXPECT_EQ(Timer::validTimerCount(), before + 1);
    EXPECT_DOUBLE_EQ(timer->fireDate().timeIntervalSinceReferenceDate(), 1001.5);
    clock->advance(1.4);
    EXPECT_TRUE(fired.empty());
    clock->advance(5);
    EXPECT_EQ(fired, std::vector<double>{1001.5});
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(Timer::validTimerCount(), before);
}

struct Target {
    int calls = 0;
    void tick() { ++calls; }
};

TEST_F(TimerTests, TargetIsHeldUntilInvalidateAndReleasedThen) {
    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> weak = target;
    auto timer = Timer::scheduledTimer(1.0, target, &Target::tick, true);
    target.reset();
    clock->advance(3);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->calls, 3);
    timer->invalidate();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTests, InvalidatingInsideTheBlockStopsARepeatingTimer) {
    int ticks = 0;
    Timer::scheduledTimer(1.0, true, [&](const std::shared_ptr<Timer>& timer) {
        if (++ticks == 2) timer->invalidate();
    });
    clock->advance(10);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTests, FireRunsNowAndKeepsTheScheduleOfARepeatingTimer) {
    std::vector<double> repeating, oneShot;
    auto every = Timer::scheduledTimer(1.0, true, [&](const auto&) { repeating.push_back(clock->now()); });
    auto once = Timer::scheduledTimer(1.0, false, [&](const auto&) { oneShot.push_back(clock->now()); });
    clock->advance(0.5);
    every->fire();
    once->fire();
    EXPECT_FALSE(once->isValid());
    clock->advance(1.5);
    EXPECT_EQ(repeating, (std::vector<double>{1000.5, 1001, 1002}));
    EXPECT_EQ(oneShot, std::vector<double>{1000.5});
    every->invalidate();
}

TEST_F(TimerTests, LateRepeatingTimerFiresOnceAndRealigns) {
    std::vector<double> ticks;
    auto timer = Timer::scheduledTimer(1.0, true, [&](const auto&) { ticks.push_back(clock->now()); });
    clock->set(1003.5);  // three ticks missed
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(ticks, std::vector<double>{1003.5});
    clock->advance(0.5);
    EXPECT_EQ(ticks, (std::vector<double>{1003.5, 1004}));
    timer->invalidate();
}

}  // namespace
