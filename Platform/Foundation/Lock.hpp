#pragma once

#include <mutex>
#include <utility>

namespace foundation {

template <class Mutex>
class BasicLock {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool tryLock() { return mutex_.try_lock(); }
    template <class F>
    decltype(auto) withLock(F&& body) {
        std::lock_guard guard(mutex_);
        return std::forward<F>(body)();
    }

private:
    Mutex mutex_;
};

// A mutual-exclusion lock. Unlocking from a thread that does not hold it is undefined, as on the platform.
class Lock : public BasicLock<std::mutex> {};

// A lock the holding thread may take again; each lock needs its unlock.
class RecursiveLock : public BasicLock<std::recursive_mutex> {};

// Runs a block once per token, whichever thread comes first; the others wait until it has run.
class Once {
public:
    template <class F>
    void perform(F&& body) {
        std::call_once(flag_, std::forward<F>(body));
    }

private:
    std::once_flag flag_;
};

}  // namespace foundation
