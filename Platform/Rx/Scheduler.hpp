#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Rx/Disposable.hpp"

namespace foundation {
class DispatchQueue;
enum class QualityOfService;
}  // namespace foundation

namespace rx {

// Where and when work runs. Every scheduler reads time from foundation::Clock, so a test that installs
// the manual clock puts every scheduler on virtual time.
class Scheduler {
public:
    using Action = std::function<void()>;
    virtual ~Scheduler() = default;

    // Seconds on the clock's monotonic time line.
    virtual double now() const;
    // Runs `action` as soon as the scheduler allows. Disposing the result before it ran cancels it and
    // releases the action.
    virtual Disposable schedule(Action action) = 0;
    // Runs `action` once `seconds` have passed on the clock.
    virtual Disposable scheduleAfter(double seconds, Action action) = 0;
    // True when actions run one at a time in the order they were scheduled.
    virtual bool isSerial() const = 0;
};

using SchedulerPtr = std::shared_ptr<Scheduler>;

// The main thread. `instance()` runs an action at once when called on the main thread while no other
// main-scheduler action is pending or running, otherwise on a later turn of the main run loop (so it
// never overtakes work scheduled before it). `asyncInstance()` always runs on a later turn.
class MainScheduler final : public Scheduler {
public:
    static std::shared_ptr<MainScheduler> instance();
    static std::shared_ptr<MainScheduler> asyncInstance();

    Disposable schedule(Action action) override;
    Disposable scheduleAfter(double seconds, Action action) override;
    bool isSerial() const override { return true; }

    explicit MainScheduler(bool async) : async_(async) {}

private:
    bool async_;
};

// A dispatch queue: a global queue of a quality of service, or a serial queue given or made by label.
class DispatchQueueScheduler : public Scheduler {
public:
    explicit DispatchQueueScheduler(std::shared_ptr<foundation::DispatchQueue> queue);
    Disposable schedule(Action action) override;
    Disposable scheduleAfter(double seconds, Action action) override;
    bool isSerial() const override;
    const std::shared_ptr<foundation::DispatchQueue>& queue() const { return queue_; }

private:
    std::shared_ptr<foundation::DispatchQueue> queue_;
};

class ConcurrentDispatchQueueScheduler final : public DispatchQueueScheduler {
public:
    explicit ConcurrentDispatchQueueScheduler(foundation::QualityOfService qos);
    static std::shared_ptr<ConcurrentDispatchQueueScheduler> make(foundation::QualityOfService qos) {
        return std::make_shared<ConcurrentDispatchQueueScheduler>(qos);
    }
};

class SerialDispatchQueueScheduler final : public DispatchQueueScheduler {
public:
    explicit SerialDispatchQueueScheduler(std::shared_ptr<foundation::DispatchQueue> queue);
    explicit SerialDispatchQueueScheduler(const std::string& label);
    static std::shared_ptr<SerialDispatchQueueScheduler> make(const std::string& label) {
        return std::make_shared<SerialDispatchQueueScheduler>(label);
    }
    static std::shared_ptr<SerialDispatchQueueScheduler> make(std::shared_ptr<foundation::DispatchQueue> queue) {
        return std::make_shared<SerialDispatchQueueScheduler>(std::move(queue));
    }
};

// The calling thread, as a trampoline: an action scheduled while another one of this scheduler runs on
// the same thread waits until that one returns. A delayed action cannot park the calling thread on
// virtual time, so it runs on a global queue once its time has come.
class CurrentThreadScheduler final : public Scheduler {
public:
    static std::shared_ptr<CurrentThreadScheduler> instance();
    Disposable schedule(Action action) override;
    Disposable scheduleAfter(double seconds, Action action) override;
    bool isSerial() const override { return true; }
};

namespace detail {
// A scheduled action that can be cancelled: disposing it drops the action (and what it captured).
class ScheduledAction final : public DisposableBase {
public:
    explicit ScheduledAction(Scheduler::Action action) : action_(std::move(action)) {}
    // Runs the action unless cancelled; each action runs at most once.
    void run();
    void dispose() override;
    bool isDisposed() const override;

private:
    mutable std::mutex mutex_;
    bool disposed_ = false;
    Scheduler::Action action_;
};
}  // namespace detail

}  // namespace rx
