/*
 * Keeps a count of running work and derives a yes-or-no stream from it, which changes only when
 * the count leaves zero or returns to it.
 */
#include "Vevizor_Nimbora/Views/ActivityIndicator.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

namespace vevizor {

ActivityIndicator::ActivityIndicator() : counter_(std::make_shared<Counter>()) {
    loading_ = counter_->variable.asDriver().map([](const int64_t& count) { return count > 0; }).distinctUntilChanged();
}

void ActivityIndicator::Counter::increment() {
    // Makes reading, changing and publishing one step; being recursive, the lock lets a listener
    // notified here change the count on the same thread.
    std::lock_guard guard(lock);
    int64_t next = 0;
    if (__builtin_add_overflow(variable.value(), int64_t{1}, &next)) foundation::fatalError("Activity count overflow");
    variable.accept(next);
}

void ActivityIndicator::Counter::decrement() {
    std::lock_guard guard(lock);
    int64_t next = 0;
    if (__builtin_sub_overflow(variable.value(), int64_t{1}, &next)) foundation::fatalError("Activity count overflow");
    variable.accept(next);
}

}  // namespace vevizor
