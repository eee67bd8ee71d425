#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Platform/Rx/Rx.hpp"

// Counts heap allocations, to show which paths allocate per element. The replaced operators pair
// malloc with free, which the compiler cannot see through the inlined new-expressions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<size_t> allocations{0};
}
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Reports allocations per iteration of the timed loop.
struct AllocationCounter {
    benchmark::State& state;
    size_t start = allocations.load();
    ~AllocationCounter() {
        state.counters["allocs/iter"] =
            static_cast<double>(allocations.load() - start) / static_cast<double>(state.iterations());
    }
};

// Subscribing and disposing a subscriber of a subject through one operator.
void BM_SubscribeAndDispose(benchmark::State& state) {
    rx::PublishSubject<int> subject;
    auto mapped = subject.map([](int x) { return x + 1; });
    AllocationCounter counter{state};
    for (auto _ : state) {
        auto subscription = mapped.subscribe([](int value) { benchmark::DoNotOptimize(value); });
        subscription.dispose();
    }
}
BENCHMARK(BM_SubscribeAndDispose);

// One element through five operators to one subscriber (the allocation-free path).
void BM_NextThroughFiveOperators(benchmark::State& state) {
    rx::PublishSubject<int> subject;
    int64_t sum = 0;
    auto subscription = subject.map([](int x) { return x + 1; })
                            .filter([](int x) { return x % 2 == 0 || x % 2 == 1; })
                            .map([](int x) { return x * 2; })
                            .filter([](int x) { return x >= 0; })
                            .map([](int x) { return static_cast<int64_t>(x); })
                            .subscribe([&](int64_t value) { sum += value; });
    int value = 0;
    {
        AllocationCounter counter{state};
        for (auto _ : state) subject.onNext(value++ & 0xffff);
    }
    benchmark::DoNotOptimize(sum);
    subscription.dispose();
}
BENCHMARK(BM_NextThroughFiveOperators);

// One element from a subject to 100 subscribers.
void BM_SubjectFanOutTo100(benchmark::State& state) {
    rx::PublishSubject<int> subject;
    rx::DisposeBag bag;
    int64_t sum = 0;
    for (int i = 0; i < 100; ++i) subject.subscribe([&](int value) { sum += value; }).disposed(bag);
    int value = 0;
    {
        AllocationCounter counter{state};
        for (auto _ : state) subject.onNext(value++ & 0xffff);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SubjectFanOutTo100);

}  // namespace
