#pragma once

#include <atomic>
#include <functional>

#include "Platform/Foundation/Object.hpp"

namespace foundation {

// A block that can be cancelled before it runs. Cancelling does not stop a block already running.
class DispatchWorkItem : public Object {
public:
    explicit DispatchWorkItem(std::function<void()> block) : block_(std::move(block)) {}

    // Runs the block on the calling thread unless cancelled.
    void perform() {
        if (!cancelled_) block_();
    }
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    std::function<void()> block_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace foundation
