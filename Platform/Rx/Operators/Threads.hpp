#pragma once

#include <deque>

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// observeOn: every event is delivered through the scheduler, in order. On a serial scheduler each event
// is its own action (so the main scheduler's "at once when allowed" holds per event); on a concurrent
// one a single drain at a time keeps the order. Disposal drops what has not been delivered yet.
template <class T>
class ObserveOnSink final : public Observer<T>, public std::enable_shared_from_this<ObserveOnSink<T>> {
public:
    ObserveOnSink(ObserverPtr<T> downstream, SchedulerPtr scheduler)
        : downstream_(std::move(downstream)),
          scheduler_(std::move(scheduler)),
          serial_(scheduler_->isSerial()),
          resources_(std::make_shared<CompositeDisposable>()) {}

    Disposable run(const Observable<T>& source) {
        auto upstream = std::make_shared<SingleAssignmentDisposable>();
        resources_->insert(Disposable(upstream));
        upstream->setDisposable(source.subscribe(ObserverPtr<T>(this->shared_from_this())));
        return Disposable(resources_);
    }

    void onNext(const T& element) override { enqueue(Event<T>::makeNext(element)); }
    void onError(const std::exception_ptr& error) override { enqueue(Event<T>::makeError(error)); }
    void onCompleted() override { enqueue(Event<T>::makeCompleted()); }

private:
    void enqueue(Event<T> event) {
        auto self = this->shared_from_this();
        if (serial_) {
            scheduler_->schedule([self, event = std::move(event)] { self->deliver(event); });
            return;
        }
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(event));
            if (draining_) return;
            draining_ = true;
        }
        scheduler_->schedule([self] { self->drain(); });
    }

    void drain() {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            auto event = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            deliver(event);
            lock.lock();
        }
        draining_ = false;
    }

    // What the observer throws is reported, never left to the scheduler.
    void deliver(const Event<T>& event) {
        if (resources_->isDisposed()) return;
        guarded([&] { downstream_->on(event); });
        if (event.isStop()) resources_->dispose();
    }

    ObserverPtr<T> downstream_;
    SchedulerPtr scheduler_;
    bool serial_;
    std::shared_ptr<CompositeDisposable> resources_;
    std::mutex mutex_;
    std::deque<Event<T>> queue_;
    bool draining_ = false;
};

// Subscribes `observer` to `source` from an action that `schedule` runs (perhaps at once, inside it).
template <class T, class Schedule>
Disposable subscribeLater(const Observable<T>& source, const ObserverPtr<T>& observer, Schedule&& schedule) {
    auto subscription = std::make_shared<SingleAssignmentDisposable>();
    auto all = std::make_shared<CompositeDisposable>();
    all->insert(Disposable(subscription));
    all->insert(schedule([source, observer, subscription] {
        if (subscription->isDisposed()) return;
        subscription->setDisposable(source.subscribe(observer));
    }));
    return Disposable(all);
}

}  // namespace detail

template <class T>
Observable<T> Observable<T>::subscribeOn(SchedulerPtr scheduler) const {
    return fromSubscribe([source = *this, scheduler = std::move(scheduler)](const ObserverPtr<T>& observer) {
        return detail::subscribeLater(source, observer,
                                      [&scheduler](Scheduler::Action action) { return scheduler->schedule(std::move(action)); });
    });
}

template <class T>
Observable<T> Observable<T>::observeOn(SchedulerPtr scheduler) const {
    return fromSubscribe([source = *this, scheduler = std::move(scheduler)](const ObserverPtr<T>& observer) {
        return std::make_shared<detail::ObserveOnSink<T>>(observer, scheduler)->run(source);
    });
}

}  // namespace rx
