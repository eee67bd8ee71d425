/*
 * Runs side effects alongside a stream without changing its elements, and builds debug logging on
 * top of that. `doOn` wraps the observer in a sink that calls the matching callback first and then
 * passes the event on, while the subscribe and dispose callbacks are handled around the
 * subscription itself. `debug` is just a set of such callbacks, which turn elements into text
 * through `describe`.
 */
#pragma once

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

void debugLine(const std::string& identifier, const std::string& text);
std::string describeError(const std::exception_ptr& error);
std::string describeInteger(long long value);
std::string describeUnsigned(unsigned long long value);
std::string describeFloating(double value);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// A readable text for an element in debug output.
template <class T>
std::string describe(const T& value) {
    // Branch order matters. `bool` also counts as an unsigned integral type, so it has to be
    // caught before the integer branches to print as a word.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return describeInteger(value);
    } else if constexpr (std::is_integral_v<T>) {
        return describeUnsigned(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return describeFloating(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<T, Unit>) {
        // Optionals are tested ahead of the `->description()` branch, which they could also match;
        // that would lose the `Optional(...)` wrapper.
        return "()";
    } else if constexpr (IsOptional<T>::value) {
        return value ? "Optional(" + describe(*value) + ")" : "nil";
    } else if constexpr (IsVector<T>::value) {
        std::string text = "[";
        // The separator goes before every element but the first, so an empty vector gives `[]` and
        // two true values give `[true, true]`. Nested vectors and optionals recurse.
        for (size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + describe(value[i]);
        return text + "]";
    } else if constexpr (requires { value.description(); }) {
        return value.description();
    } else if constexpr (requires { value->description(); }) {
        return value ? value->description() : "nil";
    } else {
        return "(value)";
    }
}

// Calls each callback ahead of the downstream observer. Callbacks are optional, so each is tested
// before use, and none runs once the sink has stopped.
template <class T>
class DoSink final : public PassSink<T, T> {
public:
    DoSink(ObserverPtr<T> downstream, std::shared_ptr<const Do<T>> callbacks)
        : PassSink<T, T>(std::move(downstream)), callbacks_(std::move(callbacks)) {}
    void onNext(const T& element) override {
        if (this->stopped_) return;
        if (callbacks_->onNext) {
            try {
                callbacks_->onNext(element);
            } catch (...) {
                // A throwing callback turns into the stream's error, and the element that caused
                // it is not forwarded.
                return this->failWithCurrent();
            }
        }
        this->downstream_->onNext(element);
    }
    void onError(const std::exception_ptr& error) override {
        if (!this->stopped_ && callbacks_->onError) callbacks_->onError(error);
        PassSink<T, T>::onError(error);
    }
    void onCompleted() override {
        if (!this->stopped_ && callbacks_->onCompleted) callbacks_->onCompleted();
        PassSink<T, T>::onCompleted();
    }

private:
    std::shared_ptr<const Do<T>> callbacks_;
};

}  // namespace detail

template <class T>
Observable<T> Observable<T>::doOn(Do<T> callbacks) const {
    // One callback set serves all subscriptions to the result, so any state captured in the
    // callbacks is shared between them.
    auto shared = std::make_shared<const Do<T>>(std::move(callbacks));
    return fromSubscribe([source = *this, shared](const ObserverPtr<T>& observer) {
        // Comes before the source is subscribed, so it precedes even events that the source emits
        // synchronously.
        if (shared->onSubscribe) shared->onSubscribe();
        Disposable upstream = source.subscribe(ObserverPtr<T>(std::make_shared<detail::DoSink<T>>(observer, shared)));
        if (!shared->onDispose) return upstream;
        return Disposables::create(
            std::vector<Disposable>{upstream, Disposables::create([shared] { shared->onDispose(); })});
    });
}

template <class T>
Observable<T> Observable<T>::debug(std::string identifier) const {
    // Shared so that the five closures refer to one string instead of holding a copy each.
    auto id = std::make_shared<const std::string>(std::move(identifier));
    return doOn(Do<T>{
        .onNext = [id](const T& element) { detail::debugLine(*id, "Event next(" + detail::describe(element) + ")"); },
        .onError = [id](std::exception_ptr error) {
            detail::debugLine(*id, "Event error(" + detail::describeError(error) + ")");
        },
        .onCompleted = [id] { detail::debugLine(*id, "Event completed"); },
        .onSubscribe = [id] { detail::debugLine(*id, "subscribed"); },
        .onDispose = [id] { detail::debugLine(*id, "isDisposed"); },
    });
}

}  // namespace rx
