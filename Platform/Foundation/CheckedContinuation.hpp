#pragma once

#include "Platform/Foundation/Task.hpp"

namespace foundation {

namespace detail {
template <class T>
struct ContinuationState {
    std::mutex mutex;
    bool resumed = false;
    Outcome<T> outcome;
    Waiting waiting;
};

void reportDroppedContinuation();
}  // namespace detail

// Resumes a task suspended in withCheckedContinuation, from any thread, exactly once: a second resume
// traps. One dropped without being resumed leaves its task suspended for ever, and says so.
template <class T>
class CheckedContinuation {
public:
    explicit CheckedContinuation(std::shared_ptr<detail::ContinuationState<T>> state)
        : handle_(std::make_shared<Handle>(std::move(state))) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    void resume(U value) const {
        finish([&](detail::Outcome<T>& outcome) { outcome.value.template emplace<1>(std::move(value)); });
    }
    void resume() const
        requires std::is_void_v<T>
    {
        finish([](detail::Outcome<T>& outcome) { outcome.value.template emplace<1>(); });
    }
    void resumeThrowing(std::exception_ptr error) const {
        finish([&](detail::Outcome<T>& outcome) { outcome.fail(std::move(error)); });
    }
    template <class E>
    void resumeThrowing(E error) const {
        resumeThrowing(std::make_exception_ptr(std::move(error)));
    }

private:
    struct Handle {
        std::shared_ptr<detail::ContinuationState<T>> state;
        explicit Handle(std::shared_ptr<detail::ContinuationState<T>> s) : state(std::move(s)) {}
        ~Handle() {
            std::lock_guard lock(state->mutex);
            if (!state->resumed) detail::reportDroppedContinuation();
        }
    };

    template <class Set>
    void finish(Set&& set) const {
        auto& state = handle_->state;
        {
            std::lock_guard lock(state->mutex);
            if (state->resumed) fatalError("CheckedContinuation resumed more than once");
            state->resumed = true;
            set(state->outcome);
        }
        state->waiting.resume();
    }

    std::shared_ptr<Handle> handle_;
};

namespace detail {
template <class T, class F>
struct ContinuationAwaiter {
    F body;
    std::shared_ptr<ContinuationState<T>> state = std::make_shared<ContinuationState<T>>();

    bool await_ready() { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        state->waiting = Waiting::of(handle);
        // The body may resume at once on another thread, ending this awaiter: work from locals only.
        auto run = std::move(body);
        auto shared = state;
        run(CheckedContinuation<T>(std::move(shared)));
    }
    T await_resume() { return state->outcome.get(); }
};
}  // namespace detail

// Suspends the calling task and hands `body` a continuation that resumes it with a value (or, with
// resumeThrowing, an error that the await rethrows). The task resumes on its own executor.
template <class T, class F>
detail::ContinuationAwaiter<T, F> withCheckedContinuation(F body) {
    return detail::ContinuationAwaiter<T, F>{std::move(body)};
}
template <class T, class F>
detail::ContinuationAwaiter<T, F> withCheckedThrowingContinuation(F body) {
    return detail::ContinuationAwaiter<T, F>{std::move(body)};
}

}  // namespace foundation
