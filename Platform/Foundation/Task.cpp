/*
 * Carries the non-template half of the coroutine tasks: cancellation contexts, moving frames
 * between queues, and the timed sleep. A frame resumed here goes through a queue, which publishes
 * it as the thread's running frame, and cancellation checks and inherited priority are read from
 * there. Cancelling a context runs its handlers and then descends into its children. A sleep ties
 * these together by racing a clock deadline against a cancel handler, and whichever claims the
 * shared state first resumes the frame on its home queue.
 */
#include "Platform/Foundation/Task.hpp"

#include "Platform/Foundation/CheckedContinuation.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation {

CancellationError::CancellationError() : Error("foundation.CancellationError", 0, "The task was cancelled.") {}

namespace {
// Moves only for tasks begun through Task::start; a coroutine awaited inline is part of its caller
// and is not counted.
std::atomic<std::size_t> liveTasks{0};
thread_local detail::FrameBase* runningFrame = nullptr;
}  // namespace

TaskReport taskReport() { return TaskReport{liveTasks.load(), Clock::current().deadlines().parkedCount()}; }

namespace detail {

// Registering the child and reading the parent's flag under one lock closes the gap with a
// concurrent cancel(): either that call finds the child in the list, or the flag is already set
// here. If both happen, the second cancel() returns early. Expired siblings are pruned on each
// call, so a long-lived parent doesn't accumulate dead entries.
std::shared_ptr<TaskContext> TaskContext::make(TaskPriority priority, const std::shared_ptr<TaskContext>& parent) {
    auto context = std::make_shared<TaskContext>(priority);
    if (parent) {
        bool parentCancelled;
        {
            std::lock_guard lock(parent->mutex_);
            parentCancelled = parent->cancelled_;
            std::erase_if(parent->children_, [](const auto& child) { return child.expired(); });
            parent->children_.push_back(context);
        }
        if (parentCancelled) context->cancel();
    }
    return context;
}

bool TaskContext::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

// Handlers and children are taken out under the lock but called after it is released, since the
// mutex is not recursive and a handler may call back into this context.
void TaskContext::cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers;
    std::vector<std::weak_ptr<TaskContext>> children;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        handlers.swap(handlers_);
        children = children_;
    }
    for (auto& [id, handler] : handlers) handler();
    for (auto& child : children)
        if (auto context = child.lock()) context->cancel();
}

// Ids start at 1, which leaves 0 to mean the handler has already run and there is nothing to
// remove.
std::uint64_t TaskContext::onCancel(std::function<void()> handler) {
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            auto id = nextHandler_++;
            handlers_.emplace_back(id, std::move(handler));
            return id;
        }
    }
    handler();
    return 0;
}

void TaskContext::removeCancelHandler(std::uint64_t id) {
    if (id == 0) return;
    std::function<void()> removed;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    auto found = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& entry) { return entry.first == id; });
    if (found == handlers_.end()) return;
    removed = std::move(found->second);
    handlers_.erase(found);
}

FrameBase*& currentFrame() { return runningFrame; }

void resumeOn(const std::shared_ptr<DispatchQueue>& queue, std::coroutine_handle<> frame, FrameBase* base) {
    queue->async([frame, base] {
        // The frame may finish and be destroyed, or continue on another thread, before resume()
        // returns, so afterwards only the thread-local is touched, never base.
        runningFrame = base;
        frame.resume();
        runningFrame = nullptr;
    });
}

bool runsOn(const DispatchQueue* queue) { return queue && currentQueue() == queue; }

std::shared_ptr<DispatchQueue> executorFor(TaskPriority priority) {
    switch (priority) {
        case TaskPriority::high: return DispatchQueue::global(QualityOfService::userInitiated);
        case TaskPriority::medium: return DispatchQueue::global(QualityOfService::default_);
        case TaskPriority::low: return DispatchQueue::global(QualityOfService::utility);
        case TaskPriority::background: return DispatchQueue::global(QualityOfService::background);
    }
    // Reached only by a value cast from outside the enumerators.
    return DispatchQueue::global();
}

std::shared_ptr<DispatchQueue> mainExecutor() { return DispatchQueue::main(); }

TaskPriority inheritedPriority() {
    if (runningFrame && runningFrame->context) return runningFrame->context->priority();
    return TaskPriority::medium;
}

void reportDroppedContinuation() {
    debugPrint("CheckedContinuation dropped without being resumed: its task stays suspended");
}

void taskStarted() { ++liveTasks; }
void taskEnded() { --liveTasks; }

// Held jointly by the awaiter and both callbacks, so a callback that loses the race can still read
// it after the frame is gone.
struct SleepAwaiter::State {
    std::atomic<bool> claimed{false};  // by the deadline or by cancellation, whichever comes first
    std::atomic<bool> cancelled{false};
    std::atomic<DeadlineRegistry::Id> deadline{0};
    std::shared_ptr<Clock> clock;
    std::shared_ptr<TaskContext> context;
    std::mutex mutex;  // guards cancelHandler against the frame resuming before it is stored
    std::uint64_t cancelHandler = 0;
};

bool SleepAwaiter::await_ready() {
    if (Task<>::isCancelled()) {
        // This state has no context, so await_resume skips handler removal and goes straight to
        // the throw.
        state = std::make_shared<State>();
        state->cancelled = true;
        return true;
    }
    return false;
}

void SleepAwaiter::suspend(std::coroutine_handle<> handle, FrameBase& frame) {
    // Once the deadline or the cancellation can resume the frame, this awaiter may be gone: only
    // locals are used from then on.
    auto shared = std::make_shared<State>();
    state = shared;
    shared->clock = Clock::currentShared();
    shared->context = frame.context;
    auto home = frame.home;
    auto* base = &frame;
    // A negative duration counts as zero: at clock time 10, sleeping 1.5 gives 11.5 and sleeping
    // -2 gives 10.
    const double at = shared->clock->monotonic() + std::max(0.0, seconds);

    // Held to the end of the function, so a frame resumed early on another thread waits in
    // await_resume until the handler id is stored.
    std::lock_guard lock(shared->mutex);
    if (shared->context) {
        shared->cancelHandler = shared->context->onCancel([shared, handle, home, base] {
            if (shared->claimed.exchange(true)) return;
            shared->cancelled = true;
            if (auto id = shared->deadline.load()) shared->clock->deadlines().cancel(id);
            resumeOn(home, handle, base);
        });
    }
    if (shared->claimed) return;  // cancelled while registering
    auto id = shared->clock->deadlines().schedule(
        at, DeadlineTarget::immediate,
        [shared, handle, home, base] {
            if (!shared->claimed.exchange(true)) resumeOn(home, handle, base);
        },
        /*parked=*/true);
    // Store the id first, then test the flag; the handler sets the flag first, then loads the id.
    // Whatever the interleaving, at least one side sees the other's write and cancels the
    // deadline.
    shared->deadline = id;
    if (shared->cancelled) shared->clock->deadlines().cancel(id);  // the handler ran before the id was known
}

void SleepAwaiter::await_resume() {
    if (!state) return;
    if (state->context) {
        std::uint64_t handler;
        {
            std::lock_guard lock(state->mutex);
            handler = state->cancelHandler;
        }
        // Also breaks an ownership cycle after a normal wake-up: the context holds the handler,
        // which holds the state, which holds the context.
        state->context->removeCancelHandler(handler);
    }
    if (state->cancelled) throw CancellationError();
}

}  // namespace detail

}  // namespace foundation
