#pragma once

#include <atomic>
#include <thread>

namespace nimbora::testing {

// Counts how many pieces of work run at once, and the most seen: call enter() first and leave() last.
struct Overlap {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
    void enter() {
        int value = ++now;
        int seen = most.load();
        while (value > seen && !most.compare_exchange_weak(seen, value)) {
        }
    }
    void leave() { --now; }
};

// Checks a barrier: submit `count` pieces of before(), one barrier(), then `count` pieces of after();
// once all ran, holds() says whether the barrier saw every earlier piece done, no later one started,
// and nothing beside it.
struct BarrierProbe {
    explicit BarrierProbe(int count) : count(count) {}

    void before() {
        overlap.enter();
        std::this_thread::yield();
        ++beforeDone;
        overlap.leave();
    }
    void barrier() {
        overlap.enter();
        sawAllBefore = beforeDone == count;
        sawNoneAfter = afterStarted == 0;
        std::this_thread::yield();
        alone = overlap.now == 1;
        overlap.leave();
    }
    void after() {
        ++afterStarted;
        overlap.enter();
        overlap.leave();
    }
    bool holds() const { return sawAllBefore && sawNoneAfter && alone && afterStarted == count; }

    const int count;
    Overlap overlap;
    std::atomic<int> beforeDone{0}, afterStarted{0};
    std::atomic<bool> sawAllBefore{false}, sawNoneAfter{false}, alone{false};
};

}  // namespace nimbora::testing
