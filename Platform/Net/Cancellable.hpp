#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace net {

// A request in flight. Cancelling ends it with a cancelled transport error unless it has ended.
class Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

// Runs its action on the first cancel only.
class CancellableToken final : public Cancellable {
public:
    explicit CancellableToken(std::function<void()> action = {}) : action_(std::move(action)) {}
    void cancel() override {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return;
            cancelled_ = true;
            action = std::move(action_);
        }
        if (action) action();
    }
    bool isCancelled() const override {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::function<void()> action_;
};

}  // namespace net
