#pragma once

#include <climits>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "Platform/Rx/Observable.hpp"
#include "Platform/Rx/SubjectCore.hpp"

namespace foundation {
class ManualClock;
}

namespace rx {

// A value recorded at a virtual time (in ticks).
template <class V>
struct Recorded {
    int64_t time;
    V value;
    bool operator==(const Recorded&) const = default;
};

// When a test observable was subscribed and unsubscribed (ticks; `infinity` while still subscribed).
struct SubscriptionRecord {
    static constexpr int64_t infinity = INT64_MAX;
    int64_t subscribe;
    int64_t unsubscribe = infinity;
    bool operator==(const SubscriptionRecord&) const = default;
};

// Marble helpers: rx::test::next(210, 2), rx::test::completed<int>(300), rx::test::error<int>(300, e).
namespace test {
template <class T>
Recorded<Event<T>> next(int64_t time, T value) {
    return {time, Event<T>::makeNext(std::move(value))};
}
template <class T>
Recorded<Event<T>> completed(int64_t time) {
    return {time, Event<T>::makeCompleted()};
}
template <class T>
Recorded<Event<T>> error(int64_t time, std::exception_ptr error) {
    return {time, Event<T>::makeError(std::move(error))};
}
template <class T, class E>
Recorded<Event<T>> error(int64_t time, E error) {
    return {time, Event<T>::makeError(std::make_exception_ptr(std::move(error)))};
}
}  // namespace test

class TestScheduler;

// Records every event it receives with the virtual time it arrived at.
template <class T>
class TestableObserver final : public Observer<T> {
public:
    explicit TestableObserver(const TestScheduler& scheduler) : scheduler_(scheduler) {}
    void onNext(const T& element) override { record(Event<T>::makeNext(element)); }
    void onError(const std::exception_ptr& error) override { record(Event<T>::makeError(error)); }
    void onCompleted() override { record(Event<T>::makeCompleted()); }
    std::vector<Recorded<Event<T>>> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    void record(Event<T> event);
    const TestScheduler& scheduler_;
    mutable std::mutex mutex_;
    std::vector<Recorded<Event<T>>> events_;
};

// A stream of events at given virtual times, recording its subscriptions. A hot one emits at absolute
// times to whoever is subscribed then; a cold one replays its events relative to each subscription.
template <class T>
class TestableObservable final : public Observable<T> {
public:
    struct State;
    TestableObservable(std::shared_ptr<const Source<T>> source, std::shared_ptr<State> state)
        : Observable<T>(std::move(source)), state_(std::move(state)) {}
    std::vector<SubscriptionRecord> subscriptions() const;

private:
    std::shared_ptr<State> state_;
};

// Virtual time for marble tests. Time is counted in ticks of `resolution` seconds (1 ms by default).
// There is one virtual time: the scheduler's clock is the manual clock (the one installed, or one it
// installs for its lifetime) read in ticks from the moment the scheduler was made (which is tick
// `initialClock`). Before running an action at tick t it advances the manual clock to t, so every
// deadline of the other schedulers, queues and timers due before t fires first, in order, and sees
// its own tick; advancing the manual clock directly moves this clock too. After each action it pumps
// the main run loop until idle, so main-thread hops settle at the same tick.
class TestScheduler final : public Scheduler {
public:
    explicit TestScheduler(int64_t initialClock = 0, double resolution = 0.001);
    ~TestScheduler() override;
    TestScheduler(const TestScheduler&) = delete;
    TestScheduler& operator=(const TestScheduler&) = delete;

    int64_t clock() const;
    double now() const override;
    Disposable schedule(Action action) override;
    Disposable scheduleAfter(double seconds, Action action) override;
    bool isSerial() const override { return true; }
    Disposable scheduleAt(int64_t time, Action action);

    // Runs every scheduled action in time order until none is left (or stop()).
    void start();
    // Runs the actions due up to `time`, then sets the clock to it.
    void advanceTo(int64_t time);
    void stop();

    template <class T>
    TestableObservable<T> createHotObservable(std::vector<Recorded<Event<T>>> events);
    template <class T>
    TestableObservable<T> createColdObservable(std::vector<Recorded<Event<T>>> events);
    template <class T>
    std::shared_ptr<TestableObserver<T>> createObserver() const {
        return std::make_shared<TestableObserver<T>>(*this);
    }

    // Creates the stream at `created`, subscribes at `subscribed`, disposes at `disposed`, runs, and
    // returns what the subscriber received.
    template <class F, class T = typename std::invoke_result_t<F>::Element>
    std::shared_ptr<TestableObserver<T>> start(int64_t created, int64_t subscribed, int64_t disposed, F create);
    template <class F, class T = typename std::invoke_result_t<F>::Element>
    std::shared_ptr<TestableObserver<T>> start(F create) {
        return start(100, 200, 1000, std::move(create));
    }

    struct State;

private:
    std::shared_ptr<State> state_;
};

template <class T>
void TestableObserver<T>::record(Event<T> event) {
    int64_t time = scheduler_.clock();
    std::lock_guard lock(mutex_);
    events_.push_back({time, std::move(event)});
}

template <class T>
struct TestableObservable<T>::State {
    std::mutex mutex;
    std::vector<SubscriptionRecord> subscriptions;

    // Records a subscription now; the returned handle records its end and disposes `inner`.
    Disposable track(const std::shared_ptr<State>& self, const TestScheduler& scheduler, Disposable inner) {
        size_t index;
        {
            std::lock_guard lock(mutex);
            index = subscriptions.size();
            subscriptions.push_back({scheduler.clock()});
        }
        return Disposables::create([self, &scheduler, index, inner] {
            {
                std::lock_guard lock(self->mutex);
                self->subscriptions[index].unsubscribe = scheduler.clock();
            }
            inner.dispose();
        });
    }
};

template <class T>
std::vector<SubscriptionRecord> TestableObservable<T>::subscriptions() const {
    std::lock_guard lock(state_->mutex);
    return state_->subscriptions;
}

template <class T>
TestableObservable<T> TestScheduler::createHotObservable(std::vector<Recorded<Event<T>>> events) {
    using State = typename TestableObservable<T>::State;
    auto state = std::make_shared<State>();
    auto core = detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::publish);
    for (auto& recorded : events) {
        scheduleAt(recorded.time, [core, event = recorded.value] {
            if (event.isNext()) {
                core->onNext(*event.element);
            } else {
                core->onStop(event.error);
            }
        });
    }
    auto source = Observable<T>::fromSubscribe([this, state, core](const ObserverPtr<T>& observer) {
        // Record before subscribing, so a subscription that ends at once is recorded in order.
        auto inner = std::make_shared<SingleAssignmentDisposable>();
        auto handle = state->track(state, *this, Disposable(inner));
        inner->setDisposable(core->subscribe(observer));
        return handle;
    });
    return TestableObservable<T>(source.source(), state);
}

template <class T>
TestableObservable<T> TestScheduler::createColdObservable(std::vector<Recorded<Event<T>>> events) {
    using State = typename TestableObservable<T>::State;
    auto state = std::make_shared<State>();
    auto shared = std::make_shared<const std::vector<Recorded<Event<T>>>>(std::move(events));
    auto source = Observable<T>::fromSubscribe([this, state, shared](const ObserverPtr<T>& observer) {
        auto scheduled = std::make_shared<CompositeDisposable>();
        auto handle = state->track(state, *this, Disposable(scheduled));
        int64_t origin = clock();
        for (const auto& recorded : *shared) {
            scheduled->insert(scheduleAt(origin + recorded.time, [observer, event = recorded.value] {
                observer->on(event);
            }));
        }
        return handle;
    });
    return TestableObservable<T>(source.source(), state);
}

template <class F, class T>
std::shared_ptr<TestableObserver<T>> TestScheduler::start(int64_t created, int64_t subscribed, int64_t disposed,
                                                          F create) {
    auto observer = createObserver<T>();
    auto source = std::make_shared<Observable<T>>();
    auto subscription = std::make_shared<Disposable>();
    scheduleAt(created, [source, create = std::move(create)]() mutable { *source = detail::toObservable(create()); });
    scheduleAt(subscribed, [source, subscription, observer] {
        *subscription = source->subscribe([observer](const T& element) { observer->onNext(element); },
                                          [observer](std::exception_ptr error) { observer->onError(error); },
                                          [observer] { observer->onCompleted(); });
    });
    scheduleAt(disposed, [subscription] { subscription->dispose(); });
    start();
    return observer;
}

}  // namespace rx

// Readable failure messages for marble assertions (found by the test framework through ADL).
namespace rx {
template <class T>
void PrintTo(const Event<T>& event, std::ostream* os) {
    switch (event.kind) {
        case Event<T>::Kind::next:
            *os << "next(";
            if constexpr (requires { *os << *event.element; }) {
                *os << *event.element;
            } else {
                *os << detail::describe(*event.element);
            }
            *os << ")";
            break;
        case Event<T>::Kind::error: *os << "error(" << detail::describeError(event.error) << ")"; break;
        case Event<T>::Kind::completed: *os << "completed"; break;
    }
}
template <class V>
void PrintTo(const Recorded<V>& recorded, std::ostream* os) {
    *os << "@" << recorded.time << " ";
    PrintTo(recorded.value, os);
}
inline void PrintTo(const SubscriptionRecord& record, std::ostream* os) {
    *os << "(" << record.subscribe << ", ";
    if (record.unsubscribe == SubscriptionRecord::infinity) {
        *os << "inf)";
    } else {
        *os << record.unsubscribe << ")";
    }
}
}  // namespace rx
