#pragma once

#include <deque>

#include "Platform/Foundation/Task.hpp"

namespace foundation {

// A stream of values from any thread to one consuming task. A value yielded while the consumer waits
// goes straight to it; otherwise it is buffered under the stream's policy. The stream ends when
// finished or when the consuming task is cancelled; values yielded after that are dropped.
template <class T>
class AsyncStream {
public:
    struct Buffering {
        std::optional<std::size_t> newest;  // nullopt: keep everything
        static Buffering unbounded() { return {}; }
        static Buffering bufferingNewest(std::size_t count) { return {count}; }
    };

private:
    struct State {
        std::mutex mutex;
        Buffering buffering;
        std::deque<T> buffer;
        std::optional<T> handedOver;
        bool terminated = false;
        std::optional<detail::Waiting> waiter;
        // The consuming task, watched for cancellation from its first wait until the stream ends.
        std::shared_ptr<detail::TaskContext> watched;
        std::uint64_t watchHandler = 0;
        std::function<void()> onTermination;

        // Under no lock.
        void terminate() {
            std::optional<detail::Waiting> waiting;
            std::function<void()> terminationHandler;
            std::shared_ptr<detail::TaskContext> context;
            std::uint64_t handler;
            {
                std::lock_guard lock(mutex);
                if (terminated) return;
                terminated = true;
                waiting = std::exchange(waiter, std::nullopt);
                terminationHandler = std::move(onTermination);
                context = std::move(watched);
                handler = std::exchange(watchHandler, 0);
            }
            if (context) context->removeCancelHandler(handler);
            if (terminationHandler) terminationHandler();
            if (waiting) waiting->resume();
        }
    };

public:
    class Continuation {
    public:
        void yield(T value) const {
            std::optional<detail::Waiting> waiting;
            {
                std::lock_guard lock(state_->mutex);
                if (state_->terminated) return;
                if (state_->waiter) {
                    state_->handedOver.emplace(std::move(value));
                    waiting = std::exchange(state_->waiter, std::nullopt);
                } else {
                    state_->buffer.push_back(std::move(value));
                    auto limit = state_->buffering.newest;
                    while (limit && state_->buffer.size() > *limit) state_->buffer.pop_front();
                }
            }
            if (waiting) waiting->resume();
        }
        // Ends the stream: the consumer still gets what is buffered, then the end.
        void finish() const { state_->terminate(); }
        // Called once when the stream ends, by finish or by the consumer's cancellation.
        void setOnTermination(std::function<void()> handler) const {
            std::lock_guard lock(state_->mutex);
            state_->onTermination = std::move(handler);
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    static std::pair<AsyncStream, Continuation> makeStream(Buffering buffering = Buffering::unbounded()) {
        auto state = std::make_shared<State>();
        state->buffering = buffering;
        return {AsyncStream(state), Continuation(state)};
    }

    // The next value; nullopt when the stream has ended. One consumer at a time.
    auto next() const { return NextAwaiter{state_}; }

private:
    explicit AsyncStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

    struct NextAwaiter {
        std::shared_ptr<State> state;

        bool await_ready() {
            if (Task<>::isCancelled()) {
                state->terminate();
                return true;
            }
            std::lock_guard lock(state->mutex);
            return !state->buffer.empty() || state->terminated;
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> handle) {
            auto context = handle.promise().context;
            bool watch = false;
            {
                std::lock_guard lock(state->mutex);
                if (!state->buffer.empty() || state->terminated) return false;
                if (state->waiter) fatalError("AsyncStream iterated by two tasks at once");
                state->waiter = detail::Waiting::of(handle);
                watch = context && state->watched != context;
                if (watch) state->watched = context;
            }
            // Only the shared state is used from here on: the awaiter may already be gone. The handler
            // runs at once if the task is already cancelled, so no lock is held around it.
            if (watch) {
                auto shared = state;
                auto id = context->onCancel([weak = std::weak_ptr<State>(shared)] {
                    if (auto s = weak.lock()) s->terminate();
                });
                std::lock_guard lock(shared->mutex);
                if (shared->watched == context) shared->watchHandler = id;
            }
            return true;
        }
        std::optional<T> await_resume() {
            std::lock_guard lock(state->mutex);
            std::optional<T> value;
            if (state->handedOver) {
                value = std::move(state->handedOver);
                state->handedOver.reset();
            } else if (!state->buffer.empty()) {
                value.emplace(std::move(state->buffer.front()));
                state->buffer.pop_front();
            }
            return value;
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace foundation
