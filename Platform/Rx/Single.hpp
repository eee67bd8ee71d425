/*
 * Wraps an Observable as a stream that gives one value or an error. Operators pass through to the
 * wrapped source and wrap the result again, and create() turns a reported SingleEvent into stream
 * events. Only asSingle() checks the count, by putting an AsSingleSink between source and
 * observer; fromObservable() takes its argument on trust, so the caller must keep the one-element
 * rule.
 */
#pragma once

#include "Platform/Rx/Observable.hpp"
#include "Platform/Rx/RxError.hpp"

namespace rx {

// The outcome a Single's creator reports: one value or an error.
template <class T>
struct SingleEvent {
    std::optional<T> value;
    std::exception_ptr error;

    static SingleEvent success(T value) { return SingleEvent{std::move(value), nullptr}; }
    static SingleEvent failure(std::exception_ptr error) { return SingleEvent{std::nullopt, std::move(error)}; }
};

namespace detail {

// asSingle: exactly one element, then the completion; anything else is an error.
template <class T>
class AsSingleSink final : public SerialSink<T>, public std::enable_shared_from_this<AsSingleSink<T>> {
public:
    using SerialSink<T>::SerialSink;

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &AsSingleSink::next, &AsSingleSink::completed);
        return this->resources();
    }

private:
    void next(const T& element) {
        auto lock = this->lock();
        // The first element is only stored, because a second may still follow. For a source
        // sending 1 then 2, the 1 is held back and the 2 produces moreThanOneElement, so the
        // observer never receives 1.
        if (element_) {
            return this->forwardError(lock, std::make_exception_ptr(RxError(RxError::Kind::moreThanOneElement)));
        }
        element_ = element;
    }
    void completed() {
        auto lock = this->lock();
        if (!element_) return this->forwardError(lock, std::make_exception_ptr(RxError(RxError::Kind::noElements)));
        // Completion proves that the stored element was the only one, so it goes out here,
        // followed by the end. A source that never completes therefore never delivers its element.
        this->forwardNext(lock, *element_);
        this->forwardCompleted();
    }

    std::optional<T> element_;
};

}  // namespace detail

// One element or an error.
template <class T>
class Single {
public:
    using Element = T;
    using Observer = std::function<void(SingleEvent<T>)>;

    Single() = default;
    // `source` must emit one element then complete, or fail.
    static Single fromObservable(Observable<T> source) { return Single(std::move(source)); }

    static Single create(std::function<Disposable(Observer)> subscribe) {
        return Single(Observable<T>::create([subscribe = std::move(subscribe)](AnyObserver<T> observer) {
            return subscribe([observer](SingleEvent<T> event) {
                // The value decides the outcome, and error is read only when there is none. A
                // success must also complete the stream, as an element alone does not end it.
                if (event.value) {
                    observer.onNext(*event.value);
                    observer.onCompleted();
                } else {
                    observer.onError(event.error);
                }
            });
        }));
    }
    static Single just(T value) { return Single(Observable<T>::just(std::move(value))); }
    static Single error(std::exception_ptr error) { return Single(Observable<T>::error(std::move(error))); }

    Disposable subscribe(std::function<void(const T&)> onSuccess, std::function<void(std::exception_ptr)> onFailure = {},
                         std::function<void()> onDisposed = {}) const {
        // The empty third argument is the completion callback, left out because onSuccess already
        // reports the successful outcome.
        return source_.subscribe(std::move(onSuccess), std::move(onFailure), {}, std::move(onDisposed));
    }
    Disposable subscribe(const ObserverPtr<T>& observer) const { return source_.subscribe(observer); }
    const Observable<T>& asObservable() const { return source_; }

    template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
    Single<U> map(F transform) const {
        return Single<U>::fromObservable(source_.map(std::move(transform)));
    }
    // U is read from the Element alias of the selector's result, so a selector returning
    // Single<int> gives a Single<int>, and one returning a plain value does not compile here.
    template <class F, class U = typename std::invoke_result_t<F, const T&>::Element>
    Single<U> flatMap(F selector) const {
        return Single<U>::fromObservable(source_.flatMap(std::move(selector)));
    }
    Single observeOn(SchedulerPtr scheduler) const { return Single(source_.observeOn(std::move(scheduler))); }
    Single subscribeOn(SchedulerPtr scheduler) const { return Single(source_.subscribeOn(std::move(scheduler))); }
    Single catchAndReturn(T value) const { return Single(source_.catchAndReturn(std::move(value))); }
    Single catchError(std::function<Single(std::exception_ptr)> handler) const {
        // The handler answers with a Single, while the source's catchError works on observables,
        // so its result is unwrapped before being handed on.
        return Single(source_.catchError(
            [handler = std::move(handler)](std::exception_ptr error) { return handler(error).asObservable(); }));
    }
    Single doOn(Do<T> callbacks) const { return Single(source_.doOn(std::move(callbacks))); }
    Single debug(std::string identifier) const { return Single(source_.debug(std::move(identifier))); }

private:
    explicit Single(Observable<T> source) : source_(std::move(source)) {}
    Observable<T> source_;
};

template <class T>
Single<T> Observable<T>::asSingle() const {
    // The lambda holds a copy of the Observable, so it does not depend on the object asSingle()
    // was called on. Each run makes a new sink, which keeps one subscriber's stored element apart
    // from another's. The sink must be owned by a shared_ptr, since run() calls
    // shared_from_this().
    return Single<T>::fromObservable(Observable<T>::fromSubscribe([source = *this](const ObserverPtr<T>& observer) {
        return std::make_shared<detail::AsSingleSink<T>>(observer)->run(source);
    }));
}

}  // namespace rx
