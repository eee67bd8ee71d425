#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Rx/Disposable.hpp"
#include "Platform/Rx/Event.hpp"
#include "Platform/Rx/Faults.hpp"
#include "Platform/Rx/Observer.hpp"
#include "Platform/Rx/Scheduler.hpp"

namespace rx {

template <class T>
class Observable;
template <class T>
class Single;
template <class T>
class Driver;

// What an Observable wraps: subscribing makes a new subscription.
template <class T>
class Source {
public:
    virtual ~Source() = default;
    virtual Disposable subscribe(const ObserverPtr<T>& observer) const = 0;
};

namespace detail {

[[noreturn]] void unsetObservable();

template <class T>
struct IsObservable : std::false_type {};
template <class T>
struct IsObservable<Observable<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The Observable that an operator's closure returns (an Observable, or anything with asObservable()).
template <class R>
auto toObservable(R&& value) {
    if constexpr (IsObservable<std::decay_t<R>>::value) {
        return std::forward<R>(value);
    } else {
        return value.asObservable();
    }
}
template <class F, class... Args>
using ObservableResult = decltype(toObservable(std::declval<std::invoke_result_t<F, Args...>>()));

template <class T>
class FunctionSource final : public Source<T> {
public:
    using Subscribe = std::function<Disposable(const ObserverPtr<T>&)>;
    explicit FunctionSource(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}
    Disposable subscribe(const ObserverPtr<T>& observer) const override { return subscribe_(observer); }

private:
    Subscribe subscribe_;
};

// Ends a subscriber's subscription: what its handle holds. It owns the upstream subscription but not the
// observer, so a kept handle keeps no closures alive once the subscription ended.
class SubscriptionLink final : public DisposableBase {
public:
    explicit SubscriptionLink(std::function<void()> onDisposed) : onDisposed_(std::move(onDisposed)) {}
    void setUpstream(Disposable upstream) { upstream_.setDisposable(std::move(upstream)); }
    void dispose() override;
    bool isDisposed() const override { return disposed_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> disposed_{false};
    SingleAssignmentDisposable upstream_;
    std::mutex mutex_;
    std::function<void()> onDisposed_;
};

template <class T>
class ClosuresObserver final : public Observer<T> {
public:
    ClosuresObserver(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError,
                     std::function<void()> onCompleted, std::shared_ptr<SubscriptionLink> link)
        : onNext_(std::move(onNext)),
          onError_(std::move(onError)),
          onCompleted_(std::move(onCompleted)),
          link_(std::move(link)) {}

    // Subjects, serialised sinks and observeOn report what an observer throws (the element path stays
    // free of a try here); an error without a handler is reported too.
    void onNext(const T& element) override {
        if (link_->isDisposed()) return;
        if (onNext_) onNext_(element);
    }
    void onError(const std::exception_ptr& error) override {
        if (link_->isDisposed()) return;
        if (onError_) {
            guarded([&] { onError_(error); });
        } else {
            reportFault(Fault::unhandledError, error);
        }
        link_->dispose();
    }
    void onCompleted() override {
        if (link_->isDisposed()) return;
        if (onCompleted_) guarded([&] { onCompleted_(); });
        link_->dispose();
    }

private:
    std::function<void(const T&)> onNext_;
    std::function<void(std::exception_ptr)> onError_;
    std::function<void()> onCompleted_;
    std::shared_ptr<SubscriptionLink> link_;
};

}  // namespace detail

// What `doOn` runs beside the stream's own events.
template <class T>
struct Do {
    std::function<void(const T&)> onNext;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onCompleted;
    std::function<void()> onSubscribe;
    std::function<void()> onDispose;
};

// A stream of events: next*, then at most one error or completion. Cold unless a subject or share()
// makes it hot. A handle: copies are the same stream. Delivery is synchronous on the emitting thread
// unless a scheduler intervenes.
template <class T>
class Observable {
public:
    using Element = T;

    // An unset stream; subscribing to it is a programming error.
    Observable() = default;
    explicit Observable(std::shared_ptr<const Source<T>> source) : source_(std::move(source)) {}
    template <class F>
    static Observable fromSubscribe(F&& subscribe) {
        return Observable(std::make_shared<detail::FunctionSource<T>>(std::forward<F>(subscribe)));
    }

    // ---- subscribing
    Disposable subscribe(const ObserverPtr<T>& observer) const {
        if (!source_) detail::unsetObservable();
        return source_->subscribe(observer);
    }
    Disposable subscribe(const AnyObserver<T>& observer) const { return subscribe(observer.observer()); }
    // An error arriving without `onError` goes to rx::reportFault, and so does what the closures throw
    // when a subject, a serialised operator or observeOn delivers (a cold source delivering inside this
    // call lets it reach the caller).
    Disposable subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = {},
                         std::function<void()> onCompleted = {}, std::function<void()> onDisposed = {}) const {
        auto link = std::make_shared<detail::SubscriptionLink>(std::move(onDisposed));
        auto observer = std::make_shared<detail::ClosuresObserver<T>>(std::move(onNext), std::move(onError),
                                                                      std::move(onCompleted), link);
        link->setUpstream(subscribe(ObserverPtr<T>(std::move(observer))));
        return Disposable(link);
    }
    Observable asObservable() const { return *this; }

    // ---- creation
    static Observable just(T element);
    static Observable empty();
    static Observable never();
    static Observable error(std::exception_ptr error);
    template <class E>
    static Observable error(E error) {
        return Observable::error(std::make_exception_ptr(std::move(error)));
    }
    // Cold: `subscribe` runs for each subscriber; its Disposable runs when the subscription ends.
    static Observable create(std::function<Disposable(AnyObserver<T>)> subscribe);
    static Observable deferred(std::function<Observable()> factory);
    // 0, 1, 2, ... every `period` seconds on `scheduler`.
    static Observable interval(double period, SchedulerPtr scheduler)
        requires std::is_integral_v<T>;
    // A resource made per subscription and disposed when the subscription ends.
    template <class ResourceFactory, class ObservableFactory>
    static Observable using_(ResourceFactory resourceFactory, ObservableFactory observableFactory);

    // ---- transform
    template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
    Observable<U> map(F transform) const;
    template <class F, class U = typename std::decay_t<std::invoke_result_t<F, const T&>>::value_type>
    Observable<U> compactMap(F transform) const;
    template <class F, class U = typename detail::ObservableResult<F, const T&>::Element>
    Observable<U> flatMap(F selector) const;
    template <class F, class U = typename detail::ObservableResult<F, const T&>::Element>
    Observable<U> flatMapLatest(F selector) const;
    Observable<Event<T>> materialize() const;
    template <class... More>
    Observable startWith(T first, More... more) const;

    // ---- filter
    Observable filter(std::function<bool(const T&)> predicate) const;
    Observable distinctUntilChanged() const;
    // By a key (f(element)) or by a comparer (f(a, b) true when equal).
    template <class F>
    Observable distinctUntilChanged(F keyOrComparer) const;
    Observable take(size_t count) const;
    Observable skip(size_t count) const;
    Observable takeLast(size_t count) const;
    template <class U>
    Observable takeUntil(const Observable<U>& other) const;
    Single<std::optional<T>> first() const;
    auto filterNil() const
        requires detail::IsOptional<T>::value;
    Observable filterEmpty() const
        requires requires(const T& value) { value.empty(); };

    // ---- combine
    template <class U>
    Observable<U> withLatestFrom(const Observable<U>& other) const;
    template <class U, class F, class R = std::decay_t<std::invoke_result_t<F, const T&, const U&>>>
    Observable<R> withLatestFrom(const Observable<U>& other, F selector) const;

    // ---- sharing
    // One upstream subscription for all current subscribers; `replay` latest elements are handed to
    // new subscribers while connected. The last subscriber leaving disconnects.
    Observable share(size_t replay = 0) const;

    // ---- time
    Observable throttle(double dueTime, SchedulerPtr scheduler, bool latest = true) const;
    Observable debounce(double dueTime, SchedulerPtr scheduler) const;
    Observable delay(double dueTime, SchedulerPtr scheduler) const;
    Observable delaySubscription(double dueTime, SchedulerPtr scheduler) const;
    Observable timeout(double dueTime, SchedulerPtr scheduler) const;
    Observable timeout(double dueTime, Observable other, SchedulerPtr scheduler) const;

    // ---- threads
    Observable subscribeOn(SchedulerPtr scheduler) const;
    Observable observeOn(SchedulerPtr scheduler) const;

    // ---- errors
    Observable catchError(std::function<Observable(std::exception_ptr)> handler) const;
    Observable catchAndReturn(T element) const;

    // ---- side effects
    Observable doOn(Do<T> callbacks) const;
    // Prints subscription, events and disposal to the debug console.
    Observable debug(std::string identifier) const;

    // ---- traits and binding
    Single<T> asSingle() const;
    Driver<T> asDriver(T onErrorJustReturn) const;
    // Feeds every target: observers and subjects get every event; relays get the elements (an error is
    // reported on the debug console and dropped, completion ignored).
    template <class... Targets>
    Disposable bind(Targets&&... targets) const;

    const std::shared_ptr<const Source<T>>& source() const { return source_; }

private:
    std::shared_ptr<const Source<T>> source_;
};

}  // namespace rx

#include "Platform/Rx/Operators/Creation.hpp"
#include "Platform/Rx/Operators/Transform.hpp"
#include "Platform/Rx/Operators/Filter.hpp"
#include "Platform/Rx/Operators/Combine.hpp"
#include "Platform/Rx/Operators/Share.hpp"
#include "Platform/Rx/Operators/Time.hpp"
#include "Platform/Rx/Operators/Threads.hpp"
#include "Platform/Rx/Operators/Errors.hpp"
#include "Platform/Rx/Operators/Effects.hpp"
#include "Platform/Rx/Single.hpp"
#include "Platform/Rx/Operators/Binding.hpp"
#include "Platform/Rx/Driver.hpp"
#include "Platform/Rx/Operators/Instances.hpp"
