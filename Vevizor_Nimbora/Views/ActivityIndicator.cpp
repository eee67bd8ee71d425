#include "Vevizor_Nimbora/Views/ActivityIndicator.hpp"

namespace vevizor {

ActivityIndicator::ActivityIndicator() : counter_(std::make_shared<Counter>()) {
    loading_ = counter_->variable.asDriver().map([](const int64_t& count) { return count > 0; }).distinctUntilChanged();
}

void ActivityIndicator::Counter::increment() {
    std::lock_guard guard(lock);
    variable.accept(variable.value() + 1);
}

void ActivityIndicator::Counter::decrement() {
    std::lock_guard guard(lock);
    variable.accept(variable.value() - 1);
}

}  // namespace vevizor
