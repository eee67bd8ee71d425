/*
 * Turns actions into cancellable items and hands them to the main run loop, a dispatch queue or a
 * per-thread trampoline. Apart from main-thread work that runs inline, an action is wrapped in a
 * ScheduledAction shared by the queued closure and the returned Disposable, so whichever of run
 * and dispose comes first takes the action. The main scheduler keeps a process-wide count to
 * decide when inline running would overtake earlier work, while the trampoline keeps its state per
 * thread and needs no lock.
 */
#include "Platform/Rx/Scheduler.hpp"

#include <atomic>
#include <deque>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"

namespace rx {

namespace detail {

void ScheduledAction::run() {
    Scheduler::Action action;
    {
        // The action is taken out under the lock but called after it is released, so it may
        // dispose its own item without deadlocking. isDisposed() is already true while it runs.
        std::lock_guard lock(mutex_);
        if (disposed_) return;
        disposed_ = true;
        action.swap(action_);
    }
    if (action) action();
}

void ScheduledAction::dispose() {
    // Declared before the lock so that it is destroyed after the unlock: destructors of captured
    // objects may then call back into this item.
    Scheduler::Action action;
    std::lock_guard lock(mutex_);
    disposed_ = true;
    action.swap(action_);
}

bool ScheduledAction::isDisposed() const {
    std::lock_guard lock(mutex_);
    return disposed_;
}

}  // namespace detail

using detail::ScheduledAction;

double Scheduler::now() const { return foundation::Clock::current().monotonic(); }

namespace {
// Main-scheduler actions scheduled and not yet finished; while any exists a new one may not run inline.
std::atomic<int> mainPending{0};
}  // namespace

std::shared_ptr<MainScheduler> MainScheduler::instance() {
    static auto scheduler = std::make_shared<MainScheduler>(false);
    return scheduler;
}

std::shared_ptr<MainScheduler> MainScheduler::asyncInstance() {
    static auto scheduler = std::make_shared<MainScheduler>(true);
    return scheduler;
}

Disposable MainScheduler::schedule(Action action) {
    if (!async_) {
        int expected = 0;
        // The exchange succeeds only from 0, so an action scheduled inside an inline one finds 1,
        // raises the count to 2 and is queued. The inline action's end brings it to 1, and the
        // queued one's end to 0, when inline running is possible again.
        if (foundation::isMainThread() && mainPending.compare_exchange_strong(expected, 1)) {
            struct Done {
                ~Done() { mainPending.fetch_sub(1); }
            } done;
            action();
            // The action has already finished, so there is nothing to cancel.
            return Disposable();
        }
        mainPending.fetch_add(1);
    }
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    // Work of asyncInstance() and of scheduleAfter is left out of the count and so does not stop
    // instance() from running inline.
    bool counted = !async_;
    foundation::RunLoop::main().perform([item, counted] {
        struct Done {
            bool counted;
            ~Done() {
                // Runs for a cancelled item too, since its closure still takes its turn, and also
                // when the action throws; a missed decrement would end inline running for good.
                if (counted) mainPending.fetch_sub(1);
            }
        } done{counted};
        item->run();
    });
    return Disposable(item);
}

Disposable MainScheduler::scheduleAfter(double seconds, Action action) {
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    foundation::DispatchQueue::main()->asyncAfter(seconds, [item] { item->run(); });
    return Disposable(item);
}

DispatchQueueScheduler::DispatchQueueScheduler(std::shared_ptr<foundation::DispatchQueue> queue)
    : queue_(std::move(queue)) {}

Disposable DispatchQueueScheduler::schedule(Action action) {
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    queue_->async([item] { item->run(); });
    return Disposable(item);
}

Disposable DispatchQueueScheduler::scheduleAfter(double seconds, Action action) {
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    queue_->asyncAfter(seconds, [item] { item->run(); });
    return Disposable(item);
}

bool DispatchQueueScheduler::isSerial() const { return queue_->isSerial(); }

ConcurrentDispatchQueueScheduler::ConcurrentDispatchQueueScheduler(foundation::QualityOfService qos)
    : DispatchQueueScheduler(foundation::DispatchQueue::global(qos)) {}

SerialDispatchQueueScheduler::SerialDispatchQueueScheduler(std::shared_ptr<foundation::DispatchQueue> queue)
    : DispatchQueueScheduler(std::move(queue)) {}

SerialDispatchQueueScheduler::SerialDispatchQueueScheduler(const std::string& label)
    : DispatchQueueScheduler(foundation::DispatchQueue::make(label)) {}

namespace {
struct Trampoline {
    bool running = false;
    std::deque<std::shared_ptr<ScheduledAction>> queue;
};
thread_local Trampoline trampoline;
}  // namespace

std::shared_ptr<CurrentThreadScheduler> CurrentThreadScheduler::instance() {
    static auto scheduler = std::make_shared<CurrentThreadScheduler>();
    return scheduler;
}

Disposable CurrentThreadScheduler::schedule(Action action) {
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    trampoline.queue.push_back(item);
    // An outer call on this thread is already draining the queue and will reach this item. If A
    // schedules B and C, the order is A to its end, then B, then C.
    if (trampoline.running) return Disposable(item);
    trampoline.running = true;
    // Clears the flag even when an action throws; otherwise later calls on this thread would only
    // queue.
    struct Reset {
        ~Reset() { trampoline.running = false; }
    } reset;
    while (!trampoline.queue.empty()) {
        auto next = std::move(trampoline.queue.front());
        trampoline.queue.pop_front();
        next->run();
    }
    return Disposable(item);
}

Disposable CurrentThreadScheduler::scheduleAfter(double seconds, Action action) {
    auto item = std::make_shared<ScheduledAction>(std::move(action));
    foundation::DispatchQueue::global()->asyncAfter(seconds, [item] { item->run(); });
    return Disposable(item);
}

}  // namespace rx
