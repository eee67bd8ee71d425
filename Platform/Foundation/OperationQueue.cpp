/*
 * Runs operations on a concurrent dispatch queue while enforcing a concurrency limit and barriers
 * of its own. An added entry joins a first-in, first-out waiting list; pump() moves what may start
 * to the running list and dispatches it, and finished() frees the slot and pumps again. Both lists
 * sit in a shared State under one mutex, which is released before operations are dispatched or
 * waiters signalled.
 */
#include "Platform/Foundation/OperationQueue.hpp"

#include <deque>
#include <mutex>

#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation {

Operation::Operation() : finishedSignal_(std::make_shared<DispatchSemaphore>(0)) {}

Operation::~Operation() = default;

// A cancelled operation skips main() but still runs its completion block and signals, so waiters
// are released either way. The completion block runs before finished_ is set, so
// waitUntilFinished() returns only once that block is done too.
void Operation::start() {
    if (finished_ || executing_.exchange(true)) return;
    if (!cancelled_) main();
    if (completionBlock) completionBlock();
    executing_ = false;
    finished_ = true;
    finishedSignal_->signal();
}

void Operation::waitUntilFinished() {
    if (finished_) return;
    finishedSignal_->wait();
    finishedSignal_->signal();  // let every other waiter through as well
}

namespace {
struct Entry {
    std::shared_ptr<Operation> operation;
    bool barrier;
};
}  // namespace

// Every dispatched block holds a shared_ptr to this, so entries still waiting are started even
// after the OperationQueue itself is gone. The mutex guards all fields but `queue`, which is set
// once in the constructor.
struct OperationQueue::State : std::enable_shared_from_this<State> {
    mutable std::mutex mutex;
    std::shared_ptr<DispatchQueue> queue;  // concurrent; gives pool threads and the queue's label
    long maxConcurrent = defaultMaxConcurrentOperationCount;
    QualityOfService qos = QualityOfService::default_;
    std::deque<Entry> waiting;
    std::vector<std::shared_ptr<Operation>> running;
    bool barrierRunning = false;
    std::vector<std::shared_ptr<DispatchSemaphore>> idleWaiters;

    void add(Entry entry) {
        auto keepAlive = shared_from_this();  // as for dispatch queues: alive until this call is done
        detail::Activity::begin();            // counted while it waits for a slot
        {
            std::lock_guard lock(mutex);
            waiting.push_back(std::move(entry));
        }
        pump();
    }

    // Starts as many entries from the front as the rules allow. With a limit of 2 and A, B, C
    // waiting, A and B start and C stays until finished() pumps again. The mutex must not be held
    // by the caller, since it is taken here and is not recursive.
    void pump() {
        std::vector<Entry> starts;
        {
            std::lock_guard lock(mutex);
            while (!waiting.empty() && !barrierRunning) {
                bool barrier = waiting.front().barrier;
                // A barrier at the front stops the loop until nothing runs, and entries behind it
                // are not looked at. With A, barrier X, B waiting: A runs, then X alone, then B.
                if (barrier && !running.empty()) break;
                // Zero or a negative limit means no limit.
                if (!barrier && maxConcurrent > 0 && static_cast<long>(running.size()) >= maxConcurrent) break;
                starts.push_back(std::move(waiting.front()));
                waiting.pop_front();
                // Recorded under the same lock that took it off the waiting list, so the limit and
                // operationCount() never miss an entry that is about to be dispatched.
                running.push_back(starts.back().operation);
                if (barrier) {
                    barrierRunning = true;
                    break;
                }
            }
        }
        for (auto& entry : starts) {
            queue->async([self = shared_from_this(), entry] {
                entry.operation->start();
                self->finished(entry);
            });
            detail::Activity::end();  // counted by the dispatch queue from here on
        }
    }

    void finished(const Entry& entry) {
        std::vector<std::shared_ptr<DispatchSemaphore>> wake;
        {
            std::lock_guard lock(mutex);
            std::erase(running, entry.operation);
            if (entry.barrier) barrierRunning = false;
            // Idle means both lists are empty. Swapping the waiters out makes sure each is
            // signalled once.
            if (running.empty() && waiting.empty()) wake.swap(idleWaiters);
        }
        for (auto& waiter : wake) waiter->signal();
        pump();
    }
};

OperationQueue::OperationQueue(std::string name) : state_(std::make_shared<State>()), name_(std::move(name)) {
    // Uses name_ because the parameter has already been moved from.
    state_->queue = DispatchQueue::make(name_, DispatchQueue::Attributes::concurrent);
}

OperationQueue::~OperationQueue() = default;

long OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(long count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->maxConcurrent = count;
    }
    // Raising the limit can let waiting entries start at once. Lowering it stops nothing that
    // already runs; new starts wait until the count has dropped.
    state_->pump();
}

QualityOfService OperationQueue::qualityOfService() const {
    std::lock_guard lock(state_->mutex);
    return state_->qos;
}

void OperationQueue::setQualityOfService(QualityOfService qos) {
    std::lock_guard lock(state_->mutex);
    state_->qos = qos;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) { state_->add(Entry{std::move(operation), false}); }

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::addOperations(std::vector<std::shared_ptr<Operation>> operations, bool waitUntilFinished) {
    for (auto& operation : operations) addOperation(operation);
    if (waitUntilFinished)
        for (auto& operation : operations) operation->waitUntilFinished();
}

void OperationQueue::addBarrierBlock(std::function<void()> block) {
    state_->add(Entry{std::make_shared<BlockOperation>(std::move(block)), true});
}

// Only sets flags. Waiting entries keep their place and still pass through start(), so their
// completion blocks run and their waiters wake; a running operation has to check isCancelled()
// itself.
void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(state_->mutex);
    for (auto& entry : state_->waiting) entry.operation->cancel();
    for (auto& operation : state_->running) operation->cancel();
}

// Must not be called from an operation of this same queue: that operation counts as running, so
// the queue could not become idle.
void OperationQueue::waitUntilAllOperationsAreFinished() {
    auto idle = std::make_shared<DispatchSemaphore>(0);
    {
        // Checking and registering under one lock keeps the last finished() from slipping in
        // between, which would leave this waiter unsignalled.
        std::lock_guard lock(state_->mutex);
        if (state_->running.empty() && state_->waiting.empty()) return;
        state_->idleWaiters.push_back(idle);
    }
    idle->wait();
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size() + state_->running.size();
}

}  // namespace foundation
