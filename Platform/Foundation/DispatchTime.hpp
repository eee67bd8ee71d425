#pragma once

namespace foundation {

// A deadline on the current clock's monotonic scale, as the waits of semaphores and groups take it.
struct DispatchTime {
    double uptime = 0;

    static DispatchTime now();
    // Never reached: a wait with this deadline waits without limit.
    static constexpr DispatchTime distantFuture() { return DispatchTime{1e300}; }
    bool isDistantFuture() const { return uptime >= 1e300; }

    DispatchTime operator+(double seconds) const { return DispatchTime{uptime + seconds}; }
    auto operator<=>(const DispatchTime&) const = default;
};

enum class DispatchTimeoutResult { success, timedOut };

}  // namespace foundation
