#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Object.hpp"

namespace foundation {

class DispatchSemaphore;

// One unit of work for an OperationQueue. Subclasses override main(); cancelling is cooperative: a
// cancelled operation that has not started finishes without running main().
class Operation : public Object {
public:
    Operation();
    ~Operation() override;

    virtual void main() {}
    // Runs the operation on the calling thread (what a queue does on one of its pool threads).
    void start();
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    // Blocks until the operation has finished.
    void waitUntilFinished();

    QualityOfService qualityOfService = QualityOfService::default_;
    // Runs after main(), on the same thread.
    std::function<void()> completionBlock;

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::shared_ptr<DispatchSemaphore> finishedSignal_;
};

class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) { blocks_.push_back(std::move(block)); }
    // Blocks run one after another on the operation's thread.
    void addExecutionBlock(std::function<void()> block) { blocks_.push_back(std::move(block)); }
    void main() override {
        for (auto& block : blocks_) block();
    }

private:
    std::vector<std::function<void()>> blocks_;
};

// Runs operations on pool threads, at most maxConcurrentOperationCount at a time (unbounded by default),
// in the order added as far as the limit allows. A barrier block waits for everything added before it
// and holds back everything added after it.
class OperationQueue : public Object {
public:
    static constexpr long defaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(std::string name = "OperationQueue");
    ~OperationQueue() override;

    const std::string& name() const { return name_; }
    long maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(long count);
    QualityOfService qualityOfService() const;
    void setQualityOfService(QualityOfService qos);

    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);
    void addOperations(std::vector<std::shared_ptr<Operation>> operations, bool waitUntilFinished);
    void addBarrierBlock(std::function<void()> block);

    // Cancels every operation queued or running; queued ones finish without running.
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    // Operations added and not yet finished.
    std::size_t operationCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::string name_;
};

}  // namespace foundation
