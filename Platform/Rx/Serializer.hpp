#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "Platform/Rx/Faults.hpp"

namespace rx::detail {

// Serialises the deliveries of one stream that may be fed from several threads, without ever making a
// sender wait for another's observers (which could deadlock two streams feeding each other):
// - nobody delivering: the sender delivers at once, on its own thread, then runs what others queued;
// - the sender is the thread already delivering (a nested emission): delivered nested, at once, after
//   anything other threads queued before it;
// - another thread is delivering: the delivery is queued and made by that thread, in order.
// The mutex also guards the stream's own state: a caller updates its state and submits its delivery
// under one lock, so deliveries happen in the order the state changed. A delivery that throws is
// reported (rx::Fault::observerThrew) and the others go on.
class Serializer {
public:
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

    // `lock` must be held (it is released on return). `now()` delivers with data borrowed from the
    // caller; `later()` returns a job owning copies of it, made only when the delivery must be queued.
    template <class Now, class Later>
    void submit(std::unique_lock<std::mutex>& lock, Now&& now, Later&& later) {
        switch (enter()) {
            case Entry::owner:
                lock.unlock();
                guarded(now);
                finish();
                return;
            case Entry::nested:
                drainNested(lock);
                guarded(now);
                return;
            case Entry::busy:
                pending_.push_back(later());
                lock.unlock();
                return;
        }
    }

private:
    enum class Entry { owner, nested, busy };
    Entry enter();
    void finish();
    void drainNested(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    const void* owner_ = nullptr;
    std::deque<std::function<void()>> pending_;
};

}  // namespace rx::detail
