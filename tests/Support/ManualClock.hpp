#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"

namespace nimbora::testing {

// A test fixture on its own manual clock: installed before the test, the system clock restored after.
// Work a test leaves behind is settled first, so it cannot leak into the next test.
class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<foundation::ManualClock>(1000);
        foundation::Clock::setCurrent(clock);
    }
    void TearDown() override {
        foundation::RunLoop::main().runUntilSettled();
        foundation::Clock::setCurrent(nullptr);
    }

    // Pumps main until nothing is runnable, then returns the task's value (or rethrows its error).
    // Throws when the task is still waiting, so the test fails instead of blocking.
    template <class TaskType>
    auto resultOf(const TaskType& task) {
        foundation::RunLoop::main().runUntilSettled();
        if (!task.isFinished()) throw std::runtime_error("the task has not finished");
        return task.result();
    }

    std::shared_ptr<foundation::ManualClock> clock;
};

}  // namespace nimbora::testing
