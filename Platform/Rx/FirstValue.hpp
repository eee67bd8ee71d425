#pragma once

#include <coroutine>
#include <cstdint>
#include <type_traits>

#include "Platform/Foundation/Task.hpp"
#include "Platform/Rx/Single.hpp"

namespace rx {

namespace detail {

// Awaits the first element of a stream from any coroutine: resumes with the element, with "no value"
// when the stream completes without one, or by throwing its error. Resumes on the thread that delivered
// the outcome (at once, without suspending, when the stream answers during the subscription). Inside a
// foundation::Task the wait honours the task's cancellation: it ends the subscription and throws
// CancellationError, resuming on the task's executor.
template <class T>
class FirstValueAwaiter {
public:
    explicit FirstValueAwaiter(Observable<T> source) : source_(std::move(source)), state_(std::make_shared<State>()) {}

    bool await_ready() {
        if (!foundation::Task<>::isCancelled()) return false;
        state_->cancelled = true;
        return true;
    }

    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle) {
        // Once the outcome can resume the frame, this awaiter may be gone: only `state` is used then.
        auto state = state_;
        state->handle = handle;
        if constexpr (std::is_base_of_v<foundation::detail::FrameBase, Promise>) {
            foundation::detail::FrameBase& frame = handle.promise();
            if (frame.context) {
                state->context = frame.context;
                state->resumeCancelled = [home = frame.home, handle, base = &frame] {
                    foundation::detail::resumeOn(home, handle, base);
                };
                auto id = frame.context->onCancel([state] { cancel(state); });
                std::lock_guard lock(state->mutex);
                state->cancelHandler = id;
                if (state->done) return false;  // cancelled already
            }
        }
        auto subscription = source_.take(1).subscribe(
            [state](const T& element) {
                std::lock_guard lock(state->mutex);
                if (!state->done) state->value = element;
            },
            [state](std::exception_ptr error) {
                {
                    std::lock_guard lock(state->mutex);
                    if (!state->done) state->error = error;
                }
                finish(state);
            },
            [state] { finish(state); });
        std::unique_lock lock(state->mutex);
        if (state->done) {
            lock.unlock();
            if (state->cancelled) subscription.dispose();  // cancelled while subscribing
            return false;
        }
        state->subscription = subscription;
        state->suspended = true;
        return true;
    }

    std::optional<T> await_resume() {
        Disposable subscription;
        {
            std::lock_guard lock(state_->mutex);
            subscription = std::move(state_->subscription);
        }
        if (state_->context) state_->context->removeCancelHandler(state_->cancelHandler);
        if (state_->cancelled) {
            subscription.dispose();
            throw foundation::CancellationError();
        }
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
        bool cancelled = false;
        std::coroutine_handle<> handle;
        Disposable subscription;
        std::shared_ptr<foundation::detail::TaskContext> context;
        std::uint64_t cancelHandler = 0;
        std::function<void()> resumeCancelled;  // hands the frame to its task's executor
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

    // Runs on the cancelling thread, so it only hands the frame on.
    static void cancel(const std::shared_ptr<State>& state) {
        bool resume;
        {
            std::lock_guard lock(state->mutex);
            if (state->done) return;
            state->done = true;
            state->cancelled = true;
            resume = state->suspended;
        }
        if (resume) state->resumeCancelled();
    }

    Observable<T> source_;
    std::shared_ptr<State> state_;
};

template <class T>
class SingleValueAwaiter {
public:
    explicit SingleValueAwaiter(Observable<T> source) : first_(std::move(source)) {}
    bool await_ready() { return first_.await_ready(); }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle) {
        return first_.await_suspend(handle);
    }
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
