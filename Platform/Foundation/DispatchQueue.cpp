#include "Platform/Foundation/DispatchQueue.hpp"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchWorkItem.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation {

namespace {

// The queues whose work this thread is running, innermost last (sync nests them).
thread_local std::vector<const DispatchQueue*> heldQueues;

class QueueScope {
public:
    explicit QueueScope(const DispatchQueue* queue) { heldQueues.push_back(queue); }
    ~QueueScope() { heldQueues.pop_back(); }
    QueueScope(const QueueScope&) = delete;
    QueueScope& operator=(const QueueScope&) = delete;
};

bool holds(const DispatchQueue* queue) {
    return std::find(heldQueues.begin(), heldQueues.end(), queue) != heldQueues.end();
}

double deadlineAfter(double seconds) { return Clock::current().monotonic() + std::max(0.0, seconds); }

// A caller of sync waiting for its turn and then for the queue to take the work back.
struct SyncTurn {
    std::mutex mutex;
    std::condition_variable changed;
    bool go = false;
};

// Serial and concurrent queues alike: a FIFO where exclusive items (every item of a serial queue,
// barriers of a concurrent one) run alone and in order, and the others run side by side.
class PoolQueue final : public DispatchQueue {
public:
    PoolQueue(std::string label, bool serial, QualityOfService qos)
        : label_(std::move(label)), serial_(serial), qos_(qos) {}

    const std::string& label() const override { return label_; }
    bool isSerial() const override { return serial_; }
    QualityOfService qos() const override { return qos_; }

    using DispatchQueue::async;
    using DispatchQueue::asyncAfter;
    void async(Work work) override { enqueue(std::move(work), serial_); }
    void asyncBarrier(Work work) override { enqueue(std::move(work), true); }

    void asyncAfter(double seconds, Work work) override {
        auto self = std::static_pointer_cast<PoolQueue>(shared_from_this());
        Clock::current().deadlines().schedule(deadlineAfter(seconds), detail::DeadlineTarget::immediate,
                                              [self, work = std::move(work)]() mutable { self->async(std::move(work)); });
    }

    void sync(const Work& work) override { runSync(work, serial_); }
    void syncBarrier(const Work& work) override { runSync(work, true); }

private:
    struct Item {
        Work work;
        bool exclusive;
        SyncTurn* turn;  // set for sync callers, who run the work on their own thread
    };

    void enqueue(Work work, bool exclusive) {
        // Another thread's pump may start and finish this work before ours runs, and its owner may then
        // let the queue go: hold it until this call is done.
        auto keepAlive = shared_from_this();
        detail::Activity::begin();  // counted from submission, also while waiting behind a barrier
        {
            std::lock_guard lock(mutex_);
            items_.push_back(Item{std::move(work), exclusive, nullptr});
        }
        pump();
    }

    void runSync(const Work& work, bool exclusive) {
        if (holds(this) && (serial_ || exclusive))
            fatalError("DispatchQueue.sync onto the queue already running this code would deadlock: " + label_);
        auto keepAlive = shared_from_this();  // the work may drop the caller's last reference
        SyncTurn turn;
        {
            std::lock_guard lock(mutex_);
            items_.push_back(Item{nullptr, exclusive, &turn});
        }
        pump();
        {
            std::unique_lock lock(turn.mutex);
            turn.changed.wait(lock, [&] { return turn.go; });
        }
        struct Finish {
            PoolQueue* queue;
            bool exclusive;
            ~Finish() { queue->finish(exclusive); }
        } finish{this, exclusive};
        QueueScope scope(this);
        work();
    }

    // Starts whatever the head of the FIFO allows.
    void pump() {
        std::vector<Item> starts;
        {
            std::lock_guard lock(mutex_);
            while (!items_.empty() && !exclusiveRunning_) {
                bool exclusive = items_.front().exclusive;
                if (exclusive && running_ > 0) break;
                starts.push_back(std::move(items_.front()));
                items_.pop_front();
                ++running_;
                if (exclusive) {
                    exclusiveRunning_ = true;
                    break;
                }
            }
        }
        for (auto& item : starts) {
            if (item.turn) {
                std::lock_guard lock(item.turn->mutex);
                item.turn->go = true;
                item.turn->changed.notify_one();
                continue;
            }
            auto self = std::static_pointer_cast<PoolQueue>(shared_from_this());
            detail::ThreadPool::shared().submit([self, work = std::move(item.work), exclusive = item.exclusive]() mutable {
                {
                    QueueScope scope(self.get());
                    work();
                    work = nullptr;
                }
                self->finish(exclusive);
            });
            detail::Activity::end();  // the pool counts it from here on: one count per piece of work
        }
    }

    void finish(bool exclusive) {
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (exclusive) exclusiveRunning_ = false;
        }
        pump();
    }

    const std::string label_;
    const bool serial_;
    const QualityOfService qos_;
    std::mutex mutex_;
    std::deque<Item> items_;
    int running_ = 0;
    bool exclusiveRunning_ = false;
};

class MainQueue final : public DispatchQueue {
public:
    const std::string& label() const override { return label_; }
    bool isSerial() const override { return true; }
    QualityOfService qos() const override { return QualityOfService::userInteractive; }

    using DispatchQueue::async;
    using DispatchQueue::asyncAfter;
    void async(Work work) override { RunLoop::main().perform(std::move(work)); }
    void asyncBarrier(Work work) override { async(std::move(work)); }
    void asyncAfter(double seconds, Work work) override {
        Clock::current().deadlines().schedule(deadlineAfter(seconds), detail::DeadlineTarget::main, std::move(work));
    }

    void sync(const Work& work) override {
        if (isMainThread()) fatalError("DispatchQueue.main.sync called on the main thread would deadlock");
        SyncTurn done;
        std::exception_ptr error;
        RunLoop::main().perform([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(done.mutex);
            done.go = true;
            done.changed.notify_one();
        });
        std::unique_lock lock(done.mutex);
        done.changed.wait(lock, [&] { return done.go; });
        if (error) std::rethrow_exception(error);
    }
    void syncBarrier(const Work& work) override { sync(work); }

private:
    const std::string label_ = "main";
};

const char* qosName(QualityOfService qos) {
    switch (qos) {
        case QualityOfService::userInteractive: return "userInteractive";
        case QualityOfService::userInitiated: return "userInitiated";
        case QualityOfService::default_: return "default";
        case QualityOfService::utility: return "utility";
        case QualityOfService::background: return "background";
        case QualityOfService::unspecified: return "unspecified";
    }
    return "default";
}

}  // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(QualityOfService qos) {
    static auto* queues = [] {
        auto* all = new std::vector<std::shared_ptr<DispatchQueue>>;
        for (int i = 0; i <= static_cast<int>(QualityOfService::unspecified); ++i) {
            auto q = static_cast<QualityOfService>(i);
            all->push_back(std::make_shared<PoolQueue>(std::string("global.") + qosName(q), false, q));
        }
        return all;
    }();
    return (*queues)[static_cast<std::size_t>(qos)];
}

std::shared_ptr<DispatchQueue> DispatchQueue::make(std::string label, Attributes attributes, QualityOfService qos) {
    return std::make_shared<PoolQueue>(std::move(label), attributes == Attributes::serial, qos);
}

void DispatchQueue::async(const std::shared_ptr<DispatchWorkItem>& item) {
    async([item] { item->perform(); });
}

void DispatchQueue::asyncAfter(double seconds, const std::shared_ptr<DispatchWorkItem>& item) {
    asyncAfter(seconds, [item] { item->perform(); });
}

namespace {
// The calling thread's id, asked of the kernel once per thread (layout asks on every pass). A forked
// child's one thread has a new id: the child forgets the one its parent's thread cached.
thread_local pid_t cachedThreadId = 0;
}  // namespace

bool isMainThread() {
    static const pid_t process = [] {
        pthread_atfork(nullptr, nullptr, [] { cachedThreadId = 0; });
        return getpid();
    }();
    if (cachedThreadId == 0) cachedThreadId = static_cast<pid_t>(syscall(SYS_gettid));
    return cachedThreadId == process;
}

namespace detail {
const DispatchQueue* currentQueue() {
    if (!heldQueues.empty()) return heldQueues.back();
    return isMainThread() ? DispatchQueue::main().get() : nullptr;
}
}  // namespace detail

std::string currentQueueLabel() {
    if (!heldQueues.empty()) return heldQueues.back()->label();
    return isMainThread() ? "main" : "";
}

void assertOnMain(const char* what) {
    if (isMainThread()) return;
    std::string message = "Must be called on the main thread";
    if (what) message += std::string(": ") + what;
    fatalError(message);
}

}  // namespace foundation
