#include "Platform/Foundation/Timer.hpp"

#include <atomic>
#include <cmath>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"

namespace foundation {

namespace {
std::atomic<std::size_t> validTimers{0};
// The platform's floor on intervals: a zero interval would spin the run loop.
constexpr double minimumInterval = 0.0001;
}  // namespace

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval > minimumInterval ? interval : minimumInterval), repeats_(repeats), block_(std::move(block)) {
    ++validTimers;
}

Timer::~Timer() {
    if (valid_) --validTimers;
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    std::lock_guard lock(timer->mutex_);
    timer->clock_ = Clock::currentShared();
    timer->start_ = timer->clock_->monotonic();
    timer->ticks_ = 1;
    timer->schedule(timer->start_ + timer->interval_);
    return timer;
}

// Under mutex_. The registry's entry holds the timer: that is the run loop keeping it alive.
void Timer::schedule(double at) {
    auto self = sharedAs<Timer>();
    deadline_ = clock_->deadlines().schedule(at, detail::DeadlineTarget::main, [self] { self->deadlineReached(); }, false,
                                             repeats_);
}

void Timer::deadlineReached() {
    Block block;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        block = block_;
        deadline_ = 0;
        if (repeats_) {
            // Late by several intervals: skip the missed ticks rather than firing them in a burst.
            double now = clock_->monotonic();
            auto due = static_cast<long long>(std::floor((now - start_) / interval_)) + 1;
            ticks_ = std::max(ticks_ + 1, due);
            schedule(start_ + static_cast<double>(ticks_) * interval_);
        }
    }
    auto self = sharedAs<Timer>();
    block(self);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    Block released;  // the block and its captures die outside the lock
    unsigned long long deadline = 0;
    std::shared_ptr<Clock> clock;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        --validTimers;
        released = std::move(block_);
        block_ = nullptr;
        deadline = deadline_;
        deadline_ = 0;
        clock = clock_;
    }
    if (deadline && clock) clock->deadlines().cancel(deadline);
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

void Timer::fire() {
    Block block;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        block = block_;
    }
    block(sharedAs<Timer>());
    if (!repeats_) invalidate();
}

Date Timer::fireDate() const {
    std::lock_guard lock(mutex_);
    if (!clock_) return Date();
    double next = start_ + static_cast<double>(ticks_) * interval_;
    return Date(clock_->now() + (next - clock_->monotonic()));
}

std::size_t Timer::validTimerCount() { return validTimers.load(); }

}  // namespace foundation
