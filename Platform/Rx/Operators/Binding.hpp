/*
 * Feeds one stream into several targets through a single subscription. bind hands its targets to
 * bindAll, which passes each event to them in argument order, while bindNext, bindError and
 * bindCompleted pick at compile time how a target takes it.
 */
#pragma once

#include <tuple>

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// How an element, an error and the completion reach one binding target. Relays (accept) take only
// elements; observers and subjects (onNext) take every event; callables take elements. Targets may be
// held by value (handles) or by pointer.
template <class Target, class T>
void bindNext(Target& target, const T& element) {
    // The first form that compiles wins: a target offering both accept and onNext gets accept, and
    // members of the target itself go before those reached through ->.
    if constexpr (requires { target.accept(element); }) {
        target.accept(element);
    } else if constexpr (requires { target.onNext(element); }) {
        target.onNext(element);
    } else if constexpr (requires { target->accept(element); }) {
        target->accept(element);
    } else if constexpr (requires { target->onNext(element); }) {
        target->onNext(element);
    } else {
        static_assert(std::is_invocable_v<Target&, const T&>, "not a binding target for this element type");
        target(element);
    }
}

template <class Target>
void bindError(Target& target, const std::exception_ptr& error) {
    if constexpr (requires { target.onError(error); }) {
        target.onError(error);
    } else if constexpr (requires { target->onError(error); }) {
        target->onError(error);
    } else {
        // Reached once per target without onError, so an error bound to two relays is reported
        // twice.
        reportFault(Fault::bindingError, error);
    }
}

template <class Target>
void bindCompleted(Target& target) {
    if constexpr (requires { target.onCompleted(); }) {
        target.onCompleted();
    } else if constexpr (requires { target->onCompleted(); }) {
        target->onCompleted();
    }
}

template <class T, class... Targets>
Disposable bindAll(const Observable<T>& source, Targets&&... targets) {
    // decay_t makes the tuple own its targets: lvalues are copied and rvalues moved. A raw pointer
    // is copied only as a pointer, so its pointee must outlive the subscription. The three
    // closures share this one tuple, so a target keeps the same state across them.
    auto held = std::make_shared<std::tuple<std::decay_t<Targets>...>>(std::forward<Targets>(targets)...);
    return source.subscribe(
        [held](const T& element) { std::apply([&](auto&... each) { (bindNext(each, element), ...); }, *held); },
        [held](std::exception_ptr error) { std::apply([&](auto&... each) { (bindError(each, error), ...); }, *held); },
        [held] { std::apply([](auto&... each) { (bindCompleted(each), ...); }, *held); });
}

}  // namespace detail

template <class T>
template <class... Targets>
Disposable Observable<T>::bind(Targets&&... targets) const {
    static_assert(sizeof...(Targets) > 0, "bind needs a target");
    return detail::bindAll(*this, std::forward<Targets>(targets)...);
}

}  // namespace rx
