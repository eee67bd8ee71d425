/*
 * Supplies the time through a replaceable current clock: the system clock reads the machine's
 * clocks, while the manual one moves only when told to. setCurrent() swaps clocks under a mutex,
 * but Clock::current() just loads an atomic pointer. Advancing a manual clock takes its registry's
 * deadlines one at a time, moving the time along with them.
 */
#include "Platform/Foundation/Clock.hpp"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/PassingTime.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation {

namespace {
// Deadlines on the manual clock due within this much of the target count as due: a 0.01 s timer must
// tick 800 times in 8 s although 0.01 is not exact in binary.
constexpr double dueSlack = 1e-9;

struct Current {
    std::mutex mutex;
    std::atomic<Clock*> clock{nullptr};
    std::shared_ptr<Clock> system = std::make_shared<SystemClock>();
    // Clocks once current stay alive: a reader may still hold a reference from Clock::current().
    std::vector<std::shared_ptr<Clock>> installed;
    std::shared_ptr<Clock> active;
};

Current& current() {
    // Never deleted, so code that still runs while static objects are destroyed can go on using
    // it.
    static auto* instance = [] {
        auto* c = new Current;
        c->active = c->system;
        c->clock = c->system.get();
        return c;
    }();
    return *instance;
}

std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
}  // namespace

Clock& Clock::current() { return *foundation::current().clock.load(std::memory_order_acquire); }

std::shared_ptr<Clock> Clock::currentShared() {
    auto& c = foundation::current();
    std::lock_guard lock(c.mutex);
    return c.active;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    auto& c = foundation::current();
    std::lock_guard lock(c.mutex);
    if (!clock) clock = c.system;
    c.installed.push_back(clock);
    c.active = clock;
    // Pairs with the acquire load in Clock::current(), so a reader that gets the new pointer also
    // sees the clock fully built.
    c.clock.store(clock.get(), std::memory_order_release);
    detail::Activity::notify();
}

detail::DeadlineRegistry& Clock::deadlines() const {
    std::lock_guard lock(registryMutex());
    // Made on first use. The lambda holds a bare `this`, so it must not be called once the clock
    // is gone.
    if (!deadlines_) deadlines_ = std::make_shared<detail::DeadlineRegistry>(true, [this] { return monotonic(); });
    return *deadlines_;
}

double SystemClock::now() const {
    using namespace std::chrono;
    auto sinceEpoch = duration<double>(system_clock::now().time_since_epoch()).count();
    return sinceEpoch - Date::timeIntervalBetween1970AndReferenceDate;
}

double SystemClock::monotonic() const {
    using namespace std::chrono;
    // Counts from an arbitrary start and ignores changes to the wall clock, so compare it only
    // with other monotonic readings.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct ManualClock::State {
    std::atomic<double> time;
    // Recursive, so an advance() nested in another on the same thread does not deadlock.
    std::recursive_mutex advancing;  // one advance at a time keeps deadlines in order
    detail::DeadlineRegistry registry{false, [this] { return time.load(); }};
    explicit State(double start) : time(start) {}
};

ManualClock::ManualClock(double start) : state_(std::make_shared<State>(start)) {}

double ManualClock::now() const { return state_->time.load(); }

double ManualClock::monotonic() const { return state_->time.load(); }

void ManualClock::set(double time) {
    // Unlike advance(), this can also turn the time back.
    state_->time.store(time);
    detail::Activity::notify();
}

detail::DeadlineRegistry& ManualClock::deadlines() const { return state_->registry; }

void ManualClock::advance(double seconds) {
    std::lock_guard lock(state_->advancing);
    auto& time = state_->time;
    const double target = time.load() + (seconds > 0 ? seconds : 0);
    auto moveTo = [&](double at) {
        // Caps the slack: with a target of 8, a deadline at 8.0000000005 is due but moves the time
        // only to 8. The check below keeps an overdue deadline from turning the time back.
        double moved = at < target ? at : target;
        if (moved > time.load()) time.store(moved);
    };
    for (;;) {
        detail::settle();
        if (state_->registry.fireNext(target + dueSlack, moveTo)) continue;
        // The loop ends only when this succeeds; otherwise it settles and looks for due deadlines
        // again.
        if (state_->registry.commitIfNoneDue(target + dueSlack, [&] { moveTo(target); })) break;
    }
    detail::Activity::notify();
}

namespace {
// A count per thread, so with nested objects isActive() stays true until the outermost is
// destroyed.
thread_local int passingTime = 0;
}  // namespace

PassingTime::PassingTime() { ++passingTime; }
PassingTime::~PassingTime() { --passingTime; }
bool PassingTime::isActive() { return passingTime > 0; }

}  // namespace foundation
