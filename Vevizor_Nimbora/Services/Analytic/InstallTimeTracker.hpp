#pragma once

#include <memory>
#include <optional>

namespace vevizor {

class AnalyticsServiceProtocol;

// Measures launch to first screen once per process and logs it as "app_loaded". Main thread only.
class InstallTimeTracker {
public:
    // Made on first use with the analytics service the dependency container resolves.
    static InstallTimeTracker& shared();

    // Called when the first screen of the process is built; only the first call after `startTime` is
    // set has an effect.
    void trackLoadingTime();

    bool isEventTracked = false;
    // Seconds of absolute time (since 2001), stored by the app delegate after the analytics set-up.
    std::optional<double> startTime;
    std::shared_ptr<AnalyticsServiceProtocol> analyticService;
};

// A stopwatch: begin stores the current time, finish gives the seconds since then and clears it.
class TimeTracker {
public:
    virtual ~TimeTracker() = default;
    virtual void begin() = 0;
    virtual std::optional<double> finish() = 0;
};

// The Gmail scanner's stopwatch. No lock: one user at a time.
class LoadingTimeTracker final : public TimeTracker {
public:
    static const std::shared_ptr<LoadingTimeTracker>& shared();
    void begin() override;
    std::optional<double> finish() override;

    std::optional<double> startTime;
};

}  // namespace vevizor
