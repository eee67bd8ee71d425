#pragma once

#include <functional>
#include <memory>
#include <string>

namespace foundation {

class DispatchWorkItem;

enum class QualityOfService { userInteractive, userInitiated, default_, utility, background, unspecified };

// Serial or concurrent queues over one shared thread pool; `main()` posts to RunLoop::main().
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Work = std::function<void()>;
    enum class Attributes { serial, concurrent };

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global(QualityOfService qos = QualityOfService::default_);
    static std::shared_ptr<DispatchQueue> make(std::string label, Attributes attributes = Attributes::serial,
                                               QualityOfService qos = QualityOfService::default_);

    virtual ~DispatchQueue() = default;
    virtual const std::string& label() const = 0;
    virtual bool isSerial() const = 0;
    virtual QualityOfService qos() const = 0;

    // Never runs `work` inside the caller.
    virtual void async(Work work) = 0;
    // On a concurrent queue: runs after everything submitted before it, alone; later work waits.
    // On a serial queue the same as async.
    virtual void asyncBarrier(Work work) = 0;
    // Runs `work` once `seconds` have passed on Clock::current().
    virtual void asyncAfter(double seconds, Work work) = 0;
    // Runs `work` on the queue and waits for it. Onto the current serial queue it traps.
    virtual void sync(const Work& work) = 0;
    virtual void syncBarrier(const Work& work) = 0;

    // Work items run unless cancelled before they start.
    void async(const std::shared_ptr<DispatchWorkItem>& item);
    void asyncAfter(double seconds, const std::shared_ptr<DispatchWorkItem>& item);
};

// True on the process's main thread (the one that runs RunLoop::main()).
bool isMainThread();
// Label of the queue running the calling code: "main" on the main thread, "" on a plain thread.
std::string currentQueueLabel();
// Traps with a clear message when not on the main thread.
void assertOnMain(const char* what = nullptr);

}  // namespace foundation
