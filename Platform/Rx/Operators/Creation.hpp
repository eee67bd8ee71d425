/*
 * Builds streams from scratch: fixed values, a user closure, a timer, or a resource tied to a
 * subscription. Each factory stores its arguments in a closure passed to `fromSubscribe`, and the
 * work happens when that closure is run with an observer. The simple factories emit before they
 * return a handle, whereas `create` and `interval` set up a sink per subscription that outlives
 * the call. In `create`, the sink and its link refer to each other, so that either a terminal
 * event or disposal through the handle can end the subscription.
 */
#pragma once

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// Something a subscription's handle can cut loose from its observer.
class Releasable {
public:
    virtual ~Releasable() = default;
    virtual void release() = 0;
};

// The handle of a `create` subscription: ends the user's resource and cuts the observer handed to the
// user's closure loose from the subscriber, so a closure that keeps that observer keeps nothing else.
class CreateLink final : public DisposableBase {
public:
    void setSink(std::weak_ptr<Releasable> sink) { sink_ = std::move(sink); }
    void setResource(Disposable resource) { resource_.setDisposable(std::move(resource)); }
    void dispose() override;
    bool isDisposed() const override { return resource_.isDisposed(); }

private:
    // Weak because the sink holds the link strongly; a strong pointer here would form a cycle. The
    // `Releasable` base also keeps this class free of the element type.
    std::weak_ptr<Releasable> sink_;
    SingleAssignmentDisposable resource_;
};

// Passes the closure's events on until the first terminal event or a release. A null `downstream_`
// is the ended state, so events arriving afterwards find nothing to call.
template <class T>
class CreateSink final : public Observer<T>, public Releasable {
public:
    CreateSink(ObserverPtr<T> downstream, std::shared_ptr<CreateLink> link)
        : downstream_(std::move(downstream)), link_(std::move(link)) {}

    void onNext(const T& element) override {
        if (auto downstream = current()) downstream->onNext(element);
    }
    void onError(const std::exception_ptr& error) override {
        if (auto downstream = take()) {
            // The observer hears of the end before the resource is torn down. If the closure ends
            // the stream synchronously, this runs before `create` has called `setResource`.
            downstream->onError(error);
            link_->dispose();
        }
    }
    void onCompleted() override {
        if (auto downstream = take()) {
            downstream->onCompleted();
            link_->dispose();
        }
    }
    void release() override { take(); }

private:
    // Returns a copy so the lock is dropped before the observer is called. The mutex is not
    // recursive, so an observer that re-entered the sink under the lock would deadlock.
    ObserverPtr<T> current() {
        std::lock_guard lock(mutex_);
        return downstream_;
    }
    // Moving a shared pointer out leaves null behind, so of several competing terminal events or
    // releases only one gets the observer.
    ObserverPtr<T> take() {
        std::lock_guard lock(mutex_);
        return std::move(downstream_);
    }

    std::mutex mutex_;
    ObserverPtr<T> downstream_;
    std::shared_ptr<CreateLink> link_;
};

// Emits 0, 1, 2 and so on, the first after one full period. The pending timer action holds the
// sink, while the returned handle holds just the timer.
template <class T>
class IntervalSink final : public std::enable_shared_from_this<IntervalSink<T>> {
public:
    IntervalSink(ObserverPtr<T> downstream, double period, SchedulerPtr scheduler)
        : downstream_(std::move(downstream)),
          period_(period),
          scheduler_(std::move(scheduler)),
          timer_(std::make_shared<SerialDisposable>()) {}

    Disposable start() {
        start_ = scheduler_->now();
        scheduleTick();
        return Disposable(timer_);
    }

private:
    void scheduleTick() {
        // Due times are counted from the start, so delays don't add up. With start 10 and period
        // 0.5, the second tick is due at 11; if the first runs late at 10.7, the wait is 0.3. A
        // tick already overdue gets a wait of 0.
        double due = start_ + period_ * static_cast<double>(count_ + 1);
        double wait = due - scheduler_->now();
        timer_->setDisposable(scheduler_->scheduleAfter(wait > 0 ? wait : 0, [self = this->shared_from_this()] {
            // Disposal can come before the action runs or from inside `onNext`, hence a check on
            // both sides of the emission.
            if (self->timer_->isDisposed()) return;
            T value = static_cast<T>(self->count_++);
            self->downstream_->onNext(value);
            if (!self->timer_->isDisposed()) self->scheduleTick();
        }));
    }

    ObserverPtr<T> downstream_;
    double period_;
    SchedulerPtr scheduler_;
    std::shared_ptr<SerialDisposable> timer_;
    double start_ = 0;
    int64_t count_ = 0;
};

inline Disposable toDisposable(Disposable disposable) { return disposable; }
// Shares ownership of the resource with the handle; an `R` unrelated to `DisposableBase` fails to
// compile.
template <class R>
Disposable toDisposable(const std::shared_ptr<R>& resource) {
    return Disposable(std::static_pointer_cast<DisposableBase>(resource));
}

}  // namespace detail

template <class T>
Observable<T> Observable<T>::just(T element) {
    return fromSubscribe([element = std::move(element)](const ObserverPtr<T>& observer) {
        observer->onNext(element);
        observer->onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::empty() {
    return fromSubscribe([](const ObserverPtr<T>& observer) {
        observer->onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::never() {
    return fromSubscribe([](const ObserverPtr<T>&) { return Disposable(); });
}

template <class T>
Observable<T> Observable<T>::error(std::exception_ptr error) {
    return fromSubscribe([error = std::move(error)](const ObserverPtr<T>& observer) {
        observer->onError(error);
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::create(std::function<Disposable(AnyObserver<T>)> subscribe) {
    return fromSubscribe([subscribe = std::move(subscribe)](const ObserverPtr<T>& observer) {
        auto link = std::make_shared<detail::CreateLink>();
        auto sink = std::make_shared<detail::CreateSink<T>>(observer, link);
        link->setSink(sink);
        try {
            link->setResource(subscribe(AnyObserver<T>(sink)));
        } catch (...) {
            // If the closure had already ended the stream before throwing, the sink has no
            // observer left and this exception is dropped.
            sink->onError(std::current_exception());
        }
        return Disposable(link);
    });
}

// Calls the factory anew for each subscription, so subscribers don't share a stream unless the
// factory returns the same one. A throwing factory becomes an error event.
template <class T>
Observable<T> Observable<T>::deferred(std::function<Observable<T>()> factory) {
    return fromSubscribe([factory = std::move(factory)](const ObserverPtr<T>& observer) {
        Observable<T> made;
        try {
            made = factory();
        } catch (...) {
            observer->onError(std::current_exception());
            return Disposable();
        }
        return made.subscribe(observer);
    });
}

template <class T>
Observable<T> Observable<T>::interval(double period, SchedulerPtr scheduler)
    requires std::is_integral_v<T>
{
    return fromSubscribe([period, scheduler = std::move(scheduler)](const ObserverPtr<T>& observer) {
        return std::make_shared<detail::IntervalSink<T>>(observer, period, scheduler)->start();
    });
}

template <class T>
template <class ResourceFactory, class ObservableFactory>
Observable<T> Observable<T>::using_(ResourceFactory resourceFactory, ObservableFactory observableFactory) {
    return fromSubscribe([resourceFactory = std::move(resourceFactory),
                          observableFactory = std::move(observableFactory)](const ObserverPtr<T>& observer) {
        Disposable resource;
        Disposable subscription;
        try {
            auto made = resourceFactory();
            // Stored before the second factory runs, so that the catch block can dispose the
            // resource if that factory or the subscription throws.
            resource = detail::toDisposable(made);
            subscription = detail::toObservable(observableFactory(made)).subscribe(observer);
        } catch (...) {
            resource.dispose();
            observer->onError(std::current_exception());
            return Disposable();
        }
        return Disposables::create(std::vector<Disposable>{subscription, resource});
    });
}

}  // namespace rx
