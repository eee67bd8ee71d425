/*
 * Shapes a stream by the clock: thins it out, shifts it in time or ends it when it stays silent.
 * Each subscription builds its own sink, whose run() subscribes to the source and returns the
 * sink's resources; delaySubscription needs no sink and only schedules the subscribing. Upstream
 * events and timer callbacks change the sink's state under one lock, and each forward releases
 * that lock, so code that goes on afterwards must lock again. Timers are started with the lock
 * released, because a scheduler may run the action at once and the action takes the same
 * non-recursive mutex.
 */
#pragma once

#include <deque>

#include "Platform/Rx/Operators/Sink.hpp"
#include "Platform/Rx/Operators/Threads.hpp"
#include "Platform/Rx/RxError.hpp"

namespace rx {

namespace detail {

// Clock readings are floating point; a deadline reached within this much counts as reached.
constexpr double timeSlack = 1e-9;

// Timed operators: events come from the upstream and from the scheduler, serialised by SerialSink.
template <class T>
class TimedSink : public SerialSink<T> {
public:
    TimedSink(ObserverPtr<T> downstream, SchedulerPtr scheduler)
        : SerialSink<T>(std::move(downstream)), scheduler_(std::move(scheduler)) {}

protected:
    // Both the clock and the source of timers, so due times, now() and the delays passed to
    // scheduleAfter must share one unit.
    SchedulerPtr scheduler_;
};

// throttle(latest): an element at least dueTime after the last delivery passes at once, on the sending
// thread; a closer one is held (the latest wins) and delivered at the end of the window on the
// scheduler, which starts a new window. A completion while an element is held waits for that delivery;
// an error passes at once and drops the held element.
template <class T>
class ThrottleSink final : public TimedSink<T>, public std::enable_shared_from_this<ThrottleSink<T>> {
public:
    ThrottleSink(ObserverPtr<T> downstream, SchedulerPtr scheduler, double dueTime, bool latest)
        : TimedSink<T>(std::move(downstream), std::move(scheduler)),
          dueTime_(dueTime),
          latest_(latest),
          timer_(std::make_shared<SerialDisposable>()) {
        // Kept among the resources so that a terminal event, or the subscriber disposing its
        // handle, also disposes the pending window timer.
        this->resources_->insert(Disposable(timer_));
    }

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &ThrottleSink::next, &ThrottleSink::completed);
        return this->resources();
    }

private:
    void next(const T& element) {
        auto lock = this->lock();
        if (this->stopped_) return;
        double now = this->scheduler_->now();
        // The slack absorbs rounding: with dueTime 0.2, a delivery at 0.1 and an element at 0.3,
        // the difference computes to 0.19999999999999998, and the element would otherwise count as
        // too early. While a timer is active nothing passes directly, or a new element could
        // overtake the held one.
        if (!timerActive_ && (!lastSent_ || now - *lastSent_ >= dueTime_ - timeSlack)) {
            lastSent_ = now;
            return this->forwardNext(lock, element);
        }
        if (!latest_) return;
        // With dueTime 1, elements at 0, 0.3 and 0.6 go like this: the first passes, the second is
        // held and starts a timer of 0.7, the third replaces it without touching the timer, and at
        // 1.0 the third is delivered. timerActive_ and held_ are set and cleared together under
        // the lock, so a held element has a timer to deliver it.
        held_ = element;
        if (timerActive_) return;
        timerActive_ = true;
        double wait = *lastSent_ + dueTime_ - now;
        lock.unlock();
        timer_->setDisposable(this->scheduler_->scheduleAfter(
            wait > 0 ? wait : 0, [self = this->shared_from_this()] { self->windowEnded(); }));
    }

    void windowEnded() {
        auto lock = this->lock();
        timerActive_ = false;
        if (held_) {
            // The new window counts from the actual delivery, not from the planned end, so a timer
            // that runs late still leaves a full dueTime before the next element.
            lastSent_ = this->scheduler_->now();
            // Moved out and cleared before the forward releases the lock, so an element arriving
            // during the delivery can be held anew without being overwritten.
            T element = std::move(*held_);
            held_.reset();
            this->forwardNext(lock, std::move(element));
            lock.lock();
        }
        // Set when the upstream completed during the window; it is checked after the held element
        // was forwarded, so the completion follows that element.
        if (completedPending_) return this->forwardCompleted(lock);
    }

    void completed() {
        auto lock = this->lock();
        // Without latest nothing is ever held, so the completion is forwarded straight away.
        if (held_) {
            completedPending_ = true;
            return;
        }
        this->forwardCompleted(lock);
    }

    double dueTime_;
    bool latest_;
    std::shared_ptr<SerialDisposable> timer_;
    std::optional<double> lastSent_;
    std::optional<T> held_;
    bool timerActive_ = false;
    bool completedPending_ = false;
};

// debounce: an element passes once dueTime went by without a newer one, on the scheduler. The
// completion delivers a waiting element at once, then completes; an error drops it.
template <class T>
class DebounceSink final : public TimedSink<T>, public std::enable_shared_from_this<DebounceSink<T>> {
public:
    DebounceSink(ObserverPtr<T> downstream, SchedulerPtr scheduler, double dueTime)
        : TimedSink<T>(std::move(downstream), std::move(scheduler)),
          dueTime_(dueTime),
          timer_(std::make_shared<SerialDisposable>()) {
        this->resources_->insert(Disposable(timer_));
    }

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &DebounceSink::next, &DebounceSink::completed);
        return this->resources();
    }

private:
    void next(const T& element) {
        uint64_t id;
        {
            auto lock = this->lock();
            if (this->stopped_) return;
            held_ = element;
            // The id ties the timer to this element. Replacing the timer cannot call back an
            // action that has already begun, so fire() compares ids under the lock.
            id = ++id_;
        }
        timer_->setDisposable(
            this->scheduler_->scheduleAfter(dueTime_, [self = this->shared_from_this(), id] { self->fire(id); }));
    }

    void fire(uint64_t id) {
        auto lock = this->lock();
        // With elements 1 and 2 in quick succession, a late fire(1) finds id_ at 2 and leaves the
        // newer element to fire(2). An empty held_ means completed() has already delivered the
        // element.
        if (id != id_ || !held_) return;
        T element = std::move(*held_);
        held_.reset();
        this->forwardNext(lock, std::move(element));
    }

    void completed() {
        auto lock = this->lock();
        if (held_) {
            T element = std::move(*held_);
            held_.reset();
            this->forwardNext(lock, std::move(element));
            // forwardNext released the lock, and forwardCompleted expects it held.
            lock.lock();
        }
        this->forwardCompleted(lock);
    }

    double dueTime_;
    std::shared_ptr<SerialDisposable> timer_;
    std::optional<T> held_;
    uint64_t id_ = 0;
};

// delay: every element and the completion arrive dueTime later, on the scheduler, in order. An error is
// not delayed: it drops what still waits and is delivered on the scheduler as soon as it allows.
template <class T>
class DelaySink final : public TimedSink<T>, public std::enable_shared_from_this<DelaySink<T>> {
public:
    DelaySink(ObserverPtr<T> downstream, SchedulerPtr scheduler, double dueTime)
        : TimedSink<T>(std::move(downstream), std::move(scheduler)), dueTime_(dueTime) {}

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &DelaySink::next, &DelaySink::completed,
                          &DelaySink::error);
        return this->resources();
    }

private:
    struct Waiting {
        double due;
        std::optional<T> element;  // none: the completion
    };

    void next(const T& element) { enqueue(element); }
    void completed() { enqueue(std::nullopt); }

    void enqueue(std::optional<T> element) {
        {
            auto lock = this->lock();
            if (this->stopped_ || failed_) return;
            // The due time is taken on arrival under the lock, so the queue keeps arrival order.
            // With dueTime 2, elements arriving at 0 and 0.5 are due at 2 and 2.5, which preserves
            // the gap between them. The completion queues behind them as an item without an
            // element.
            waiting_.push_back(Waiting{this->scheduler_->now() + dueTime_, std::move(element)});
        }
        schedule(this->scheduler_->scheduleAfter(dueTime_, [self = this->shared_from_this()] { self->drain(); }));
    }

    // Keeps the timer's key so that drain() can remove it later. The error's action is stored the
    // same way, which lets disposal cancel it too.
    void schedule(Disposable timer) {
        size_t key = this->resources_->insert(std::move(timer));
        auto lock = this->lock();
        timers_.push_back(key);
    }

    void drain() {
        auto lock = this->lock();
        double now = this->scheduler_->now();
        // One timer may deliver several items that are due, and a later timer may then find
        // nothing to do. The slack covers a clock reading just short of the due time. Each item
        // leaves the queue before the lock is released, so two drains cannot deliver it twice, and
        // the check of stopped_ ends the loop after the completion.
        while (!waiting_.empty() && waiting_.front().due <= now + timeSlack && !this->stopped_) {
            auto item = std::move(waiting_.front());
            waiting_.pop_front();
            if (item.element) {
                this->forwardNext(lock, std::move(*item.element));
            } else {
                this->forwardCompleted(lock);
            }
            lock.lock();
        }
        // The timer that ran is done; forget the oldest key so the resources do not grow.
        if (!timers_.empty()) {
            size_t key = timers_.front();
            timers_.pop_front();
            lock.unlock();
            this->resources_->remove(key);
        }
    }

    void error(const std::exception_ptr& e) {
        {
            auto lock = this->lock();
            if (this->stopped_ || failed_) return;
            // A flag apart from stopped_: it turns away further events at once, while stopped_
            // must stay false until the scheduled forwardError runs, since that call does nothing
            // on a stopped sink.
            failed_ = true;
            waiting_.clear();
        }
        auto self = this->shared_from_this();
        schedule(this->scheduler_->schedule([self, e] { self->forwardError(e); }));
    }

    double dueTime_;
    std::deque<Waiting> waiting_;
    std::deque<size_t> timers_;
    bool failed_ = false;
};

// timeout: fails (or switches to `other`) when dueTime passes after the subscription or the last
// element without a new element. The timer runs on the scheduler.
template <class T>
class TimeoutSink final : public TimedSink<T>, public std::enable_shared_from_this<TimeoutSink<T>> {
public:
    TimeoutSink(ObserverPtr<T> downstream, SchedulerPtr scheduler, double dueTime, std::optional<Observable<T>> other)
        : TimedSink<T>(std::move(downstream), std::move(scheduler)),
          dueTime_(dueTime),
          other_(std::move(other)),
          timer_(std::make_shared<SerialDisposable>()),
          subscription_(std::make_shared<SerialDisposable>()) {
        this->resources_->insert(Disposable(timer_));
        this->resources_->insert(Disposable(subscription_));
    }

    Disposable run(const Observable<T>& source) {
        auto self = this->shared_from_this();
        // Must come before the subscription. A source that emits while being subscribed to starts
        // timer 1; starting timer 0 after that would replace it, and timedOut(0) would then be
        // ignored as stale.
        restartTimer(0);
        auto upstream = std::make_shared<SingleAssignmentDisposable>();
        // The upstream sits in a replaceable slot instead of going through subscribeTo, so that
        // timedOut() can put the other stream in its place.
        subscription_->setDisposable(Disposable(upstream));
        upstream->setDisposable(source.subscribe(makeObserver<T>(
            [self](const T& element) { self->next(element); },
            [self](const std::exception_ptr& e) { self->stop(Event<T>::makeError(e)); },
            [self] { self->stop(Event<T>::makeCompleted()); })));
        return this->resources();
    }

private:
    void restartTimer(uint64_t id) {
        timer_->setDisposable(this->scheduler_->scheduleAfter(
            dueTime_, [self = this->shared_from_this(), id] { self->timedOut(id); }));
    }

    void next(const T& element) {
        auto lock = this->lock();
        if (switched_) return;
        // Raised before the delivery, so an older timer that fires meanwhile no longer matches and
        // cannot time the stream out.
        uint64_t id = ++id_;
        this->forwardNext(lock, element);
        restartTimer(id);
    }

    void stop(const Event<T>& event) {
        auto lock = this->lock();
        if (switched_) return;
        // Makes the pending timer stale, so the end of the source wins over a timeout that is
        // waiting for the lock.
        ++id_;
        if (event.error) return this->forwardError(lock, event.error);
        this->forwardCompleted(lock);
    }

    void timedOut(uint64_t id) {
        auto lock = this->lock();
        if (id != id_ || switched_ || this->stopped_) return;
        // Decided under the lock: from here on next() and stop() drop what the source still sends,
        // even before its subscription is replaced.
        switched_ = true;
        if (!other_) return this->forwardError(lock, std::make_exception_ptr(RxError(RxError::Kind::timeout)));
        // The other stream may emit while being subscribed to, and its handlers take this lock.
        // Its events go straight to the forwards, so it runs without any timeout of its own.
        lock.unlock();
        auto self = this->shared_from_this();
        subscription_->setDisposable(other_->subscribe(makeObserver<T>(
            [self](const T& element) {
                auto held = self->lock();
                self->forwardNext(held, element);
            },
            [self](const std::exception_ptr& e) { self->forwardError(e); },
            [self] { self->forwardCompleted(); })));
    }

    double dueTime_;
    std::optional<Observable<T>> other_;
    std::shared_ptr<SerialDisposable> timer_;
    std::shared_ptr<SerialDisposable> subscription_;
    uint64_t id_ = 0;
    bool switched_ = false;
};

}  // namespace detail

template <class T>
Observable<T> Observable<T>::throttle(double dueTime, SchedulerPtr scheduler, bool latest) const {
    // The sink is made inside the closure, so each subscription has its own window and held
    // element; the same holds for the other operators that build a sink.
    return fromSubscribe([source = *this, dueTime, scheduler = std::move(scheduler), latest](const ObserverPtr<T>& o) {
        return std::make_shared<detail::ThrottleSink<T>>(o, scheduler, dueTime, latest)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::debounce(double dueTime, SchedulerPtr scheduler) const {
    return fromSubscribe([source = *this, dueTime, scheduler = std::move(scheduler)](const ObserverPtr<T>& o) {
        return std::make_shared<detail::DebounceSink<T>>(o, scheduler, dueTime)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::delay(double dueTime, SchedulerPtr scheduler) const {
    return fromSubscribe([source = *this, dueTime, scheduler = std::move(scheduler)](const ObserverPtr<T>& o) {
        return std::make_shared<detail::DelaySink<T>>(o, scheduler, dueTime)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::delaySubscription(double dueTime, SchedulerPtr scheduler) const {
    return fromSubscribe([source = *this, dueTime, scheduler = std::move(scheduler)](const ObserverPtr<T>& o) {
        // Capturing by reference works because subscribeLater calls this closure before it
        // returns. Only the subscribing is delayed: once subscribed, elements arrive at the
        // source's own pace.
        return detail::subscribeLater(source, o, [&](Scheduler::Action action) {
            return scheduler->scheduleAfter(dueTime, std::move(action));
        });
    });
}

template <class T>
Observable<T> Observable<T>::timeout(double dueTime, SchedulerPtr scheduler) const {
    return fromSubscribe([source = *this, dueTime, scheduler = std::move(scheduler)](const ObserverPtr<T>& o) {
        return std::make_shared<detail::TimeoutSink<T>>(o, scheduler, dueTime, std::nullopt)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::timeout(double dueTime, Observable<T> other, SchedulerPtr scheduler) const {
    return fromSubscribe(
        [source = *this, dueTime, other = std::move(other), scheduler = std::move(scheduler)](const ObserverPtr<T>& o) {
            // other is copied into each sink, and is subscribed to only if that sink times out.
            return std::make_shared<detail::TimeoutSink<T>>(o, scheduler, dueTime, other)->run(source);
        });
}

}  // namespace rx
