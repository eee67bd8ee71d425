/*
 * Runs queued actions in virtual time by moving a shared manual clock instead of waiting.
 * Scheduling calls put actions in one ordered queue, and a run loop takes them out one at a time,
 * advances the clock to each action's tick, runs it and pumps the main loop. Ticks are derived
 * from the manual clock on each read, not stored.
 */
#include "Platform/Rx/TestScheduler.hpp"

#include <cmath>
#include <map>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"

namespace rx {

using detail::ScheduledAction;

struct TestScheduler::State {
    std::mutex mutex;
    double origin = 0;
    double resolution = 0.001;
    uint64_t sequence = 0;
    bool running = false;
    // Keyed by tick, then by insertion number, so two actions at tick 200 run in the order they
    // were scheduled.
    std::map<std::pair<int64_t, uint64_t>, std::shared_ptr<ScheduledAction>> queue;
    std::shared_ptr<foundation::ManualClock> manual;
    std::shared_ptr<foundation::Clock> previous;
    bool installed = false;
};

TestScheduler::TestScheduler(int64_t initialClock, double resolution) : state_(std::make_shared<State>()) {
    state_->resolution = resolution;
    auto current = foundation::Clock::currentShared();
    state_->manual = std::dynamic_pointer_cast<foundation::ManualClock>(current);
    if (!state_->manual) {
        state_->previous = current;
        state_->manual = std::make_shared<foundation::ManualClock>(0);
        foundation::Clock::setCurrent(state_->manual);
        state_->installed = true;
    }
    // Picks the origin so that the present reads as initialClock: with the clock at 5.0 s, a
    // resolution of 0.001 and initialClock 100, origin is 4.9 and (5.0 - 4.9) / 0.001 gives tick
    // 100.
    state_->origin = state_->manual->monotonic() - static_cast<double>(initialClock) * resolution;
}

TestScheduler::~TestScheduler() {
    if (state_->installed) foundation::Clock::setCurrent(state_->previous);
}

namespace {
int64_t ticksNow(const TestScheduler::State& state) {
    // Rounds because a quotient such as 299.9999 would truncate to tick 299.
    return static_cast<int64_t>(std::llround((state.manual->monotonic() - state.origin) / state.resolution));
}
}  // namespace

int64_t TestScheduler::clock() const { return ticksNow(*state_); }

double TestScheduler::now() const { return state_->manual->monotonic(); }

Disposable TestScheduler::scheduleAt(int64_t time, Action action) {
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    std::lock_guard lock(state_->mutex);
    state_->queue.emplace(std::make_pair(time, state_->sequence++), item);
    return Disposable(item);
}

Disposable TestScheduler::schedule(Action action) { return scheduleAt(clock(), std::move(action)); }

Disposable TestScheduler::scheduleAfter(double seconds, Action action) {
    auto ticks = static_cast<int64_t>(std::llround(seconds / state_->resolution));
    // A zero or negative delay lands on the current tick, as does one that rounds to zero, such as
    // 0.0004 s at 1 ms.
    return scheduleAt(clock() + (ticks > 0 ? ticks : 0), std::move(action));
}

namespace {
// Moves the manual clock (and with it every other scheduler's deadlines) to the scheduler's tick.
void moveClock(TestScheduler::State& state, int64_t time) {
    double target = state.origin + static_cast<double>(time) * state.resolution;
    double step = target - state.manual->monotonic();
    state.manual->advance(step > 0 ? step : 0);
}

void settleMain() {
    if (foundation::isMainThread()) foundation::RunLoop::main().runUntilSettled();
}

void run(TestScheduler::State& state, bool bounded, int64_t limit) {
    {
        std::lock_guard lock(state.mutex);
        state.running = true;
    }
    for (;;) {
        std::shared_ptr<ScheduledAction> item;
        int64_t time;
        {
            std::lock_guard lock(state.mutex);
            if (!state.running || state.queue.empty()) break;
            auto first = state.queue.begin();
            time = first->first.first;
            if (bounded && time > limit) break;
            item = std::move(first->second);
            state.queue.erase(first);
        }
        // The lock is released by now, so the action can schedule more work or call stop(). An
        // action whose tick has passed runs at the current tick, as the clock is not moved back.
        if (time > ticksNow(state)) moveClock(state, time);
        item->run();
        settleMain();
    }
    bool reachLimit;
    {
        std::lock_guard lock(state.mutex);
        state.running = false;
        reachLimit = bounded && limit > ticksNow(state);
    }
    // With the last action at 300, advanceTo(500) still ends at tick 500.
    if (reachLimit) moveClock(state, limit);
    settleMain();
}
}  // namespace

void TestScheduler::start() { run(*state_, false, 0); }

void TestScheduler::advanceTo(int64_t time) { run(*state_, true, time); }

void TestScheduler::stop() {
    std::lock_guard lock(state_->mutex);
    state_->running = false;
}

}  // namespace rx
