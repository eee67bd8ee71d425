#pragma once

#include <deque>

#include "Platform/Foundation/Task.hpp"

namespace foundation {

// Child tasks of the task that made the group. Children run on the pool, inherit the parent's priority
// unless given one, and are cancelled with it. Results come back in completion order.
template <class T>
class TaskGroup {
public:
    using Value = typename detail::Stored<T>::type;

    TaskGroup() : state_(std::make_shared<State>()) {
        if (auto* frame = detail::currentFrame()) state_->parent = frame->context;
    }

    template <class F>
    void addTask(F body, std::optional<TaskPriority> priority = std::nullopt) {
        auto& parent = state_->parent;
        auto context = detail::TaskContext::make(
            priority.value_or(parent ? parent->priority() : detail::inheritedPriority()), parent);
        {
            std::lock_guard lock(state_->mutex);
            ++state_->pending;
            state_->children.push_back(context);
            if (state_->cancelled) context->cancel();
        }
        auto executor = detail::executorFor(context->priority());
        (void)Task<void>::start(Child<F>{state_, std::make_shared<F>(std::move(body))}, std::move(executor),
                                std::move(context));
    }

    // The next child to finish: its value, or its error rethrown; nullopt once every child has ended.
    auto next() { return NextAwaiter{state_}; }

    // Awaits every remaining child; rethrows the first error among them after all have ended.
    Task<void> waitForAll() {
        std::exception_ptr first;
        for (;;) {
            try {
                if (!co_await next()) break;
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

    void cancelAll() {
        std::vector<std::weak_ptr<detail::TaskContext>> children;
        {
            std::lock_guard lock(state_->mutex);
            state_->cancelled = true;
            children = state_->children;
        }
        for (auto& child : children)
            if (auto context = child.lock()) context->cancel();
    }
    bool isCancelled() const {
        std::lock_guard lock(state_->mutex);
        return state_->cancelled || (state_->parent && state_->parent->isCancelled());
    }
    // No child is running and no result is waiting to be taken.
    bool isEmpty() const {
        std::lock_guard lock(state_->mutex);
        return state_->pending == 0 && state_->done.empty();
    }

private:
    struct State {
        std::mutex mutex;
        std::shared_ptr<detail::TaskContext> parent;
        std::vector<std::weak_ptr<detail::TaskContext>> children;
        std::deque<detail::Outcome<T>> done;
        std::size_t pending = 0;
        bool cancelled = false;
        std::optional<detail::Waiting> waiter;

        void complete(detail::Outcome<T> outcome) {
            std::optional<detail::Waiting> waiting;
            {
                std::lock_guard lock(mutex);
                done.push_back(std::move(outcome));
                --pending;
                waiting = std::exchange(waiter, std::nullopt);
            }
            if (waiting) waiting->resume();
        }
    };

    template <class F>
    struct Child {
        std::shared_ptr<State> state;
        std::shared_ptr<F> body;
        Task<void> operator()() const {
            detail::Outcome<T> outcome;
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await (*body)();
                    outcome.value.template emplace<1>();
                } else {
                    outcome.value.template emplace<1>(co_await (*body)());
                }
            } catch (...) {
                outcome.fail(std::current_exception());
            }
            state->complete(std::move(outcome));
        }
    };

    struct NextAwaiter {
        std::shared_ptr<State> state;
        bool await_ready() {
            std::lock_guard lock(state->mutex);
            return !state->done.empty() || state->pending == 0;
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> handle) {
            std::lock_guard lock(state->mutex);
            if (!state->done.empty() || state->pending == 0) return false;
            state->waiter = detail::Waiting::of(handle);
            return true;
        }
        std::optional<Value> await_resume() {
            detail::Outcome<T> outcome;
            {
                std::lock_guard lock(state->mutex);
                if (state->done.empty()) return std::nullopt;
                outcome = std::move(state->done.front());
                state->done.pop_front();
            }
            if (outcome.value.index() == 2) std::rethrow_exception(std::get<2>(outcome.value));
            return std::move(std::get<1>(outcome.value));
        }
    };

    std::shared_ptr<State> state_;
};

// Runs `body(group)` (returning a Task) and then awaits every child it left running, dropping their
// results. If the body throws, the remaining children are cancelled and awaited before the error
// goes on.
template <class T, class Body>
auto withTaskGroup(Body body) -> Task<typename std::invoke_result_t<Body&, TaskGroup<T>&>::value_type> {
    using R = typename std::invoke_result_t<Body&, TaskGroup<T>&>::value_type;
    TaskGroup<T> group;
    std::exception_ptr error;
    std::optional<typename detail::Stored<R>::type> result;
    try {
        if constexpr (std::is_void_v<R>) {
            co_await body(group);
        } else {
            result.emplace(co_await body(group));
        }
    } catch (...) {
        error = std::current_exception();
        group.cancelAll();
    }
    for (;;) {
        try {
            if (!co_await group.next()) break;
        } catch (...) {
        }
    }
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result);
}

}  // namespace foundation
