/*
 * Lists a thread's id once per entry, under the mutex, so that close() can refuse newcomers and
 * then wait until only its own thread's entries are left.
 */
#include "Platform/Foundation/CallbackGate.hpp"

#include <algorithm>

namespace foundation {

bool CallbackGate::enter() {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    inside_.push_back(std::this_thread::get_id());
    return true;
}

void CallbackGate::leave() {
    std::lock_guard lock(mutex_);
    // Only one entry goes, so a thread that entered twice still counts as inside.
    auto it = std::find(inside_.begin(), inside_.end(), std::this_thread::get_id());
    if (it != inside_.end()) inside_.erase(it);
    left_.notify_all();
}

void CallbackGate::close() {
    std::unique_lock lock(mutex_);
    open_ = false;
    auto self = std::this_thread::get_id();
    left_.wait(lock, [&] { return std::all_of(inside_.begin(), inside_.end(), [&](auto id) { return id == self; }); });
}

bool CallbackGate::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace foundation
