#pragma once

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Observable.hpp"

namespace rx {

// A UI stream: delivers on the main thread (through MainScheduler::instance()), never fails, shares one
// upstream subscription among its subscribers and hands a new subscriber the latest element.
template <class T>
class Driver {
public:
    using Element = T;

    Driver() = default;
    // Makes a driver of a stream that cannot fail.
    static Driver fromObservable(const Observable<T>& source) {
        return Driver(source.observeOn(MainScheduler::instance()).share(1));
    }
    static Driver just(T element) { return fromObservable(Observable<T>::just(std::move(element))); }
    static Driver empty() { return fromObservable(Observable<T>::empty()); }

    const Observable<T>& asObservable() const { return source_; }

    template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
    Driver<U> map(F transform) const {
        return Driver<U>::wrap(source_.map(std::move(transform)));
    }
    template <class F, class U = typename std::decay_t<std::invoke_result_t<F, const T&>>::value_type>
    Driver<U> compactMap(F transform) const {
        return Driver<U>::wrap(source_.compactMap(std::move(transform)));
    }
    Driver filter(std::function<bool(const T&)> predicate) const { return wrap(source_.filter(std::move(predicate))); }
    Driver distinctUntilChanged() const { return wrap(source_.distinctUntilChanged()); }
    template <class F>
    Driver distinctUntilChanged(F keyOrComparer) const {
        return wrap(source_.distinctUntilChanged(std::move(keyOrComparer)));
    }
    template <class U = T>
    Driver<typename U::value_type> filterNil() const
        requires detail::IsOptional<U>::value
    {
        return Driver<typename U::value_type>::wrap(source_.filterNil());
    }
    template <class... More>
    Driver startWith(T first, More... more) const {
        return wrap(source_.startWith(std::move(first), std::move(more)...));
    }
    // The selector returns a driver; a newer element replaces the previous inner driver.
    template <class F, class U = typename std::invoke_result_t<F, const T&>::Element>
    Driver<U> flatMapLatest(F selector) const {
        return Driver<U>::wrap(source_.flatMapLatest(std::move(selector)));
    }

    // Feeds the targets (observers, relays, subjects, callables) on the main thread. Called on main only.
    template <class... Targets>
    Disposable drive(Targets&&... targets) const;

    // A driver of a stream that already delivers on main and never fails: shared, as every driver is, so
    // each operator of a driver runs once per element whatever the number of subscribers.
    static Driver wrap(const Observable<T>& source) { return Driver(source.share(1)); }

private:
    explicit Driver(Observable<T> source) : source_(std::move(source)) {}
    Observable<T> source_;
};

template <class T>
Driver<T> Observable<T>::asDriver(T onErrorJustReturn) const {
    return Driver<T>::fromObservable(catchAndReturn(std::move(onErrorJustReturn)));
}

template <class T>
template <class... Targets>
Disposable Driver<T>::drive(Targets&&... targets) const {
    static_assert(sizeof...(Targets) > 0, "drive needs a target");
    foundation::assertOnMain("Driver::drive");
    return detail::bindAll(source_, std::forward<Targets>(targets)...);
}

}  // namespace rx
