#include "Platform/Declarative/State.hpp"

#include <algorithm>

namespace declarative::detail {

namespace {
thread_local std::shared_ptr<Invalidation> currentInvalidation;
}

void ChangeSignal::track() const {
    auto current = currentInvalidation;
    if (!current) return;
    std::erase_if(readers_, [](const auto& weak) { return weak.expired(); });
    for (const auto& reader : readers_)
        if (reader.lock() == current) return;
    readers_.push_back(current);
}

void ChangeSignal::fire() const {
    auto readers = readers_;
    for (const auto& weak : readers)
        if (auto reader = weak.lock()) reader->invalidate();
}

TrackingScope::TrackingScope(std::shared_ptr<Invalidation> invalidation)
    : previous_(std::exchange(currentInvalidation, std::move(invalidation))) {}

TrackingScope::~TrackingScope() { currentInvalidation = std::move(previous_); }

std::shared_ptr<Invalidation> TrackingScope::current() { return currentInvalidation; }

}  // namespace declarative::detail
