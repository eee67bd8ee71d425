#pragma once

#include <coroutine>

#include "Platform/Rx/Single.hpp"

namespace rx {

namespace detail {

// Awaits the first element of a stream from any coroutine: resumes with the element, with "no value"
// when the stream completes without one, or by throwing its error. Resumes on the thread that delivered
// the outcome (at once, without suspending, when the stream answers during the subscription).
template <class T>
class FirstValueAwaiter {
public:
    explicit FirstValueAwaiter(Observable<T> source) : source_(std::move(source)), state_(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> handle) {
        auto state = state_;
        state->handle = handle;
        auto subscription = source_.take(1).subscribe(
            [state](const T& element) {
                std::lock_guard lock(state->mutex);
                state->value = element;
            },
            [state](std::exception_ptr error) {
                {
                    std::lock_guard lock(state->mutex);
                    state->error = error;
                }
                finish(state);
            },
            [state] { finish(state); });
        std::lock_guard lock(state->mutex);
        state->subscription = subscription;
        if (state->done) return false;
        state->suspended = true;
        return true;
    }

    std::optional<T> await_resume() {
        std::lock_guard lock(state_->mutex);
        state_->subscription = Disposable();
        if (state_->error) std::rethrow_exception(state_->error);
        return std::move(state_->value);
    }

private:
    struct State {
        std::mutex mutex;
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        bool suspended = false;
        std::coroutine_handle<> handle;
        Disposable subscription;
    };

    static void finish(const std::shared_ptr<State>& state) {
        std::coroutine_handle<> resume;
        {
            std::lock_guard lock(state->mutex);
            if (state->done) return;
            state->done = true;
            if (state->suspended) resume = state->handle;
        }
        if (resume) resume.resume();
    }

    Observable<T> source_;
    std::shared_ptr<State> state_;
};

template <class T>
class SingleValueAwaiter {
public:
    explicit SingleValueAwaiter(Observable<T> source) : first_(std::move(source)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) { return first_.await_suspend(handle); }
    T await_resume() {
        auto value = first_.await_resume();
        if (!value) throw RxError(RxError::Kind::noElements);
        return std::move(*value);
    }

private:
    FirstValueAwaiter<T> first_;
};

}  // namespace detail

// `co_await rx::firstValue(stream)`: the first element, or std::nullopt when the stream completed
// without one; the stream's error is thrown.
template <class T>
detail::FirstValueAwaiter<T> firstValue(const Observable<T>& source) {
    return detail::FirstValueAwaiter<T>(source);
}

// `co_await rx::value(single)`: the single's element; its error is thrown.
template <class T>
detail::SingleValueAwaiter<T> value(const Single<T>& single) {
    return detail::SingleValueAwaiter<T>(single.asObservable());
}

}  // namespace rx
