#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Foundation/Object.hpp"

namespace foundation {

// Units of work done out of a total. The completed count may pass the total (the fraction then
// exceeds 1), as long-running work that counts its passes reports it. Thread-safe.
class Progress : public Object {
public:
    explicit Progress(std::int64_t totalUnitCount = 0) : total_(totalUnitCount) {}

    std::int64_t totalUnitCount() const { return total_.load(); }
    void setTotalUnitCount(std::int64_t count) { total_ = count; }
    std::int64_t completedUnitCount() const { return completed_.load(); }
    void setCompletedUnitCount(std::int64_t count) { completed_ = count; }
    // completed / total; 0 while the total is not positive.
    double fractionCompleted() const {
        std::int64_t total = total_.load();
        return total > 0 ? static_cast<double>(completed_.load()) / static_cast<double>(total) : 0.0;
    }

private:
    std::atomic<std::int64_t> total_;
    std::atomic<std::int64_t> completed_{0};
};

}  // namespace foundation
