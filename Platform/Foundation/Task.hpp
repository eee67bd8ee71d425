#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"

// Tasks: C++20 coroutines over the shared pool. A coroutine returning Task<T> is an async function:
// calling it runs nothing; `co_await` runs it inside the awaiting task (same cancellation, priority
// and executor), and Task<T>::run / runOnMain start one as a task of its own. After every await a task
// continues on its executor: the pool, the main run loop, or the actor it last moved to.
namespace foundation {

class DispatchQueue;

// Labels only; each maps to the pool's quality of service of the same rank.
enum class TaskPriority : int { background = 1, utility = 2, low = 2, medium = 3, userInitiated = 4, high = 4 };

// Thrown by Task::checkCancellation and by sleeps of a cancelled task.
class CancellationError : public Error {
public:
    CancellationError();
};

template <class T = void>
class Task;

// What tasks are doing, for checks at the end of a test: tasks started and not finished, and how many
// of them are parked on the clock (sleeping) rather than runnable.
struct TaskReport {
    std::size_t live = 0;
    std::size_t parkedOnClock = 0;
};
TaskReport taskReport();

namespace detail {

// Cancellation and priority shared by every frame of one task; a child task's context hangs off its
// parent's, so cancelling the parent cancels it too.
class TaskContext {
public:
    static std::shared_ptr<TaskContext> make(TaskPriority priority, const std::shared_ptr<TaskContext>& parent);
    TaskPriority priority() const { return priority_; }
    bool isCancelled() const;
    void cancel();
    // Runs `handler` once when the task is cancelled, on the cancelling thread; at once (returning 0) if
    // it already is. The handler must only hand work on.
    std::uint64_t onCancel(std::function<void()> handler);
    void removeCancelHandler(std::uint64_t id);

    explicit TaskContext(TaskPriority priority) : priority_(priority) {}

private:
    const TaskPriority priority_;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::uint64_t nextHandler_ = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers_;
    std::vector<std::weak_ptr<TaskContext>> children_;
};

// What every frame of a task knows: where it continues after an await, and its task.
struct FrameBase {
    std::shared_ptr<DispatchQueue> home;
    std::shared_ptr<TaskContext> context;
};

// The frame running on this thread (nullptr outside tasks).
FrameBase*& currentFrame();
// Resumes `frame` (whose promise is `base`) on `queue`, never inside the caller.
void resumeOn(const std::shared_ptr<DispatchQueue>& queue, std::coroutine_handle<> frame, FrameBase* base);
bool runsOn(const DispatchQueue* queue);
std::shared_ptr<DispatchQueue> executorFor(TaskPriority priority);
std::shared_ptr<DispatchQueue> mainExecutor();
TaskPriority inheritedPriority();
void taskStarted();
void taskEnded();

template <class T>
struct Stored {
    using type = T;
};
template <>
struct Stored<void> {
    using type = std::monostate;
};

template <class T>
struct Outcome {
    std::variant<std::monostate, typename Stored<T>::type, std::exception_ptr> value;

    void fail(std::exception_ptr error) { value.template emplace<2>(std::move(error)); }
    T get() const {
        if (value.index() == 2) std::rethrow_exception(std::get<2>(value));
        if constexpr (!std::is_void_v<T>) return std::get<1>(value);
    }
};

// A suspended frame and where it continues.
struct Waiting {
    std::coroutine_handle<> frame;
    std::shared_ptr<DispatchQueue> home;
    FrameBase* base = nullptr;

    template <class P>
    static Waiting of(std::coroutine_handle<P> handle) {
        return Waiting{handle, handle.promise().home, &handle.promise()};
    }
    void resume() const { resumeOn(home, frame, base); }
};

template <class T>
struct TaskPromise;

template <class T>
struct TaskCore {
    std::mutex mutex;
    std::coroutine_handle<TaskPromise<T>> unstarted;  // owned until started
    bool started = false;
    bool finished = false;
    Outcome<T> outcome;
    std::vector<Waiting> waiters;
    std::optional<Waiting> caller;  // an async-function call: the frame awaiting it inline
    std::shared_ptr<TaskContext> context;
    std::shared_ptr<void> keepAlive;  // the callable a task was started from
    bool counted = false;             // a task of its own, in the live report

    ~TaskCore() {
        if (unstarted) unstarted.destroy();
    }
};

// Wraps every awaiter inside a task so that the resumed frame is known to the thread running it.
template <class A>
struct Resuming {
    A inner;
    FrameBase* frame;
    bool await_ready() { return inner.await_ready(); }
    template <class H>
    auto await_suspend(H handle) {
        return inner.await_suspend(handle);
    }
    decltype(auto) await_resume() {
        currentFrame() = frame;
        return inner.await_resume();
    }
};

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskCore<T>> core;

    bool await_ready() {
        std::lock_guard lock(core->mutex);
        return core->finished;
    }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) {
        FrameBase& frame = handle.promise();
        std::unique_lock lock(core->mutex);
        if (core->finished) return handle;
        if (!core->started) {
            core->started = true;
            auto child = std::exchange(core->unstarted, {});
            core->caller = Waiting::of(handle);
            core->context = frame.context;
            lock.unlock();
            child.promise().home = frame.home;
            child.promise().context = frame.context;
            return child;
        }
        core->waiters.push_back(Waiting::of(handle));
        return std::noop_coroutine();
    }
    T await_resume() { return core->outcome.get(); }
};

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

template <class T>
TaskAwaiter<T> awaiterOf(const Task<T>& task);
template <class A>
    requires(!IsTask<std::remove_cvref_t<A>>::value)
A&& awaiterOf(A&& awaiter) {
    return std::forward<A>(awaiter);
}

template <class T>
struct PromiseBase : FrameBase {
    std::shared_ptr<TaskCore<T>> core;

    struct Initial {
        FrameBase* frame;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept {}
        void await_resume() noexcept { currentFrame() = frame; }
    };

    struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise<T>> handle) noexcept {
            auto core = std::move(handle.promise().core);
            std::vector<Waiting> waiters;
            std::optional<Waiting> caller;
            std::shared_ptr<void> keepAlive;
            bool counted;
            {
                std::lock_guard lock(core->mutex);
                core->finished = true;
                waiters.swap(core->waiters);
                caller = std::move(core->caller);
                keepAlive = std::move(core->keepAlive);
                counted = core->counted;
            }
            handle.destroy();  // nothing of the frame (this awaiter included) is touched after this
            keepAlive.reset();
            currentFrame() = nullptr;
            for (auto& waiter : waiters) waiter.resume();
            if (counted) taskEnded();
            if (caller) {
                if (runsOn(caller->home.get())) {
                    currentFrame() = caller->base;
                    return caller->frame;
                }
                caller->resume();
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    Initial initial_suspend() noexcept { return Initial{this}; }
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() { core->outcome.fail(std::current_exception()); }

    template <class A>
    auto await_transform(A&& awaitable) {
        using Awaiter = std::remove_cvref_t<decltype(awaiterOf(std::forward<A>(awaitable)))>;
        return Resuming<Awaiter>{Awaiter(awaiterOf(std::forward<A>(awaitable))), this};
    }
};

template <class T>
struct TaskPromise : PromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& value) {
        this->core->outcome.value.template emplace<1>(std::forward<U>(value));
    }
};

template <>
struct TaskPromise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() { core->outcome.value.emplace<1>(); }
};

// Task::sleep's awaiter: a deadline on the clock raced against the task's cancellation.
struct SleepAwaiter {
    double seconds;
    struct State;
    std::shared_ptr<State> state;

    bool await_ready();
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        suspend(handle, handle.promise());
    }
    void await_resume();

private:
    void suspend(std::coroutine_handle<> handle, FrameBase& frame);
};

// Moves the awaiting task onto `target`; it continues there after every later await.
struct HopAwaiter {
    std::shared_ptr<DispatchQueue> target;
    bool await_ready() { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        handle.promise().home = target;
        if (runsOn(target.get())) return false;
        resumeOn(target, handle, &handle.promise());
        return true;
    }
    void await_resume() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskCore<T>> core) : core_(std::move(core)) {}

    // Starts `body()` (a callable returning Task<T>) as a task on the pool. The priority defaults to
    // the calling task's, else medium.
    template <class F>
    static Task run(F body, std::optional<TaskPriority> priority = std::nullopt) {
        auto context = detail::TaskContext::make(priority.value_or(detail::inheritedPriority()), nullptr);
        auto executor = detail::executorFor(context->priority());
        return start(std::move(body), std::move(executor), std::move(context));
    }
    // The same on the main actor: every step runs on the main run loop.
    template <class F>
    static Task runOnMain(F body, std::optional<TaskPriority> priority = std::nullopt) {
        auto context = detail::TaskContext::make(priority.value_or(detail::inheritedPriority()), nullptr);
        return start(std::move(body), detail::mainExecutor(), std::move(context));
    }
    // Starts `body()` on `executor` under `context` (task groups start their children this way).
    template <class F>
    static Task start(F body, std::shared_ptr<DispatchQueue> executor, std::shared_ptr<detail::TaskContext> context) {
        auto holder = std::make_shared<F>(std::move(body));
        Task task = (*holder)();
        std::coroutine_handle<promise_type> frame;
        {
            std::lock_guard lock(task.core_->mutex);
            frame = std::exchange(task.core_->unstarted, {});
            task.core_->started = true;
            task.core_->context = context;
            task.core_->keepAlive = holder;
            task.core_->counted = true;
        }
        frame.promise().home = executor;
        frame.promise().context = std::move(context);
        detail::taskStarted();
        detail::resumeOn(executor, frame, &frame.promise());
        return task;
    }

    // Asks a started task to stop; it notices at its next check or sleep.
    void cancel() const {
        std::shared_ptr<detail::TaskContext> context;
        {
            std::lock_guard lock(core_->mutex);
            context = core_->context;
        }
        if (context) context->cancel();
    }
    bool isFinished() const {
        std::lock_guard lock(core_->mutex);
        return core_->finished;
    }
    // The value of a finished task, or its error rethrown. Traps when it has not finished.
    T result() const;

    // Inside a task: whether it was cancelled; throws CancellationError if so.
    static bool isCancelled() {
        auto* frame = detail::currentFrame();
        return frame && frame->context && frame->context->isCancelled();
    }
    static void checkCancellation() {
        if (isCancelled()) throw CancellationError();
    }
    static TaskPriority currentPriority() { return detail::inheritedPriority(); }
    // Suspends the calling task for `seconds` on the clock; throws CancellationError when the task is
    // cancelled before or during the sleep.
    static detail::SleepAwaiter sleep(double seconds) { return detail::SleepAwaiter{seconds, nullptr}; }

private:
    template <class U>
    friend detail::TaskAwaiter<U> detail::awaiterOf(const Task<U>& task);
    std::shared_ptr<detail::TaskCore<T>> core_;
};

template <class T>
T Task<T>::result() const {
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->finished) fatalError("Task.result read before the task finished");
    }
    return core_->outcome.get();
}

namespace detail {

template <class T>
TaskAwaiter<T> awaiterOf(const Task<T>& task) {
    return TaskAwaiter<T>{task.core_};
}

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    this->core = std::make_shared<TaskCore<T>>();
    this->core->unstarted = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
    return Task<T>(this->core);
}

inline Task<void> TaskPromise<void>::get_return_object() {
    core = std::make_shared<TaskCore<void>>();
    core->unstarted = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
    return Task<void>(core);
}

}  // namespace detail

}  // namespace foundation
