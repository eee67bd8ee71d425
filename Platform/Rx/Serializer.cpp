#include "Platform/Rx/Serializer.hpp"

namespace rx::detail {

namespace {
// The address of a thread-local stands for the calling thread.
const void* currentThreadToken() {
    static thread_local char token;
    return &token;
}
}  // namespace

Serializer::Entry Serializer::enter() {
    const void* me = currentThreadToken();
    if (owner_ == nullptr) {
        owner_ = me;
        return Entry::owner;
    }
    return owner_ == me ? Entry::nested : Entry::busy;
}

void Serializer::finish() {
    std::unique_lock lock(mutex_);
    while (!pending_.empty()) {
        auto job = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        guarded(job);
        job = nullptr;  // what the job held goes before the lock is taken again
        lock.lock();
    }
    owner_ = nullptr;
}

void Serializer::drainNested(std::unique_lock<std::mutex>& lock) {
    while (!pending_.empty()) {
        auto job = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        guarded(job);
        job = nullptr;  // what the job held goes before the lock is taken again
        lock.lock();
    }
    lock.unlock();
}

}  // namespace rx::detail
