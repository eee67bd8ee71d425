#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/Task.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/TrackingManager.hpp"

namespace vevizor {

class AnalyticStorage;
class AnalyticsService;
class AssetsFacade;
class DeviceServiceProtocol;
class GoogleAuthorizer;
class RemoteConfigCoreProtocol;
class RemoteConfigServiceProtocol;
class ThemeManager;

// One independent piece of launch work done behind the splash. It handles its own failures: from
// the runner's side it always ends, and never throws.
class StartupCommand {
public:
    virtual ~StartupCommand() = default;
    virtual foundation::Task<void> execute() const = 0;
};
using StartupCommands = std::vector<std::shared_ptr<const StartupCommand>>;

// Runs the launch commands and the given extra ones concurrently in one task group and returns when
// every one has ended.
foundation::Task<void> runStartupCommands(StartupCommands extra = {});

// Repeats a tracking request the system answered "not determined" while the app was not active.
class BugFixingTrackingAuthorizer : public std::enable_shared_from_this<BugFixingTrackingAuthorizer> {
public:
    // Made on first use (per device); making it writes false to "is_idfa_shown".
    static std::shared_ptr<BugFixingTrackingAuthorizer> shared();
    // Whether the system needs it (17.4 and later): there the prompt is asked only while the app is
    // active, which the app delegate reports into isActiveScenePhase.
    static bool isNeeded();

    std::atomic<bool> isActiveScenePhase{false};

    // The answer of the tracking prompt. A request answered "not determined" before the prompt was
    // ever shown in this run is asked once more as soon as the app is active; a second such answer
    // is final, so the launch never spins on a system that keeps answering it.
    foundation::Task<sdk::TrackingAuthorizationStatus> requestTrackingAuthorization();

    BugFixingTrackingAuthorizer();

private:
    foundation::Task<sdk::TrackingAuthorizationStatus> request(bool mayRepeat);
};

struct RequestTrackingIfNeededCommand final : StartupCommand {
    std::shared_ptr<AnalyticsService> analyticsService;
    foundation::Task<void> execute() const override;
};

struct RemoteConfigSetupCommand final : StartupCommand {
    std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigSerice;
    std::shared_ptr<AnalyticsService> analyticsService;
    std::shared_ptr<AnalyticStorage> storage;
    // The remote-configuration client the service is set up with.
    std::function<std::shared_ptr<RemoteConfigCoreProtocol>()> remoteConfig;
    foundation::Task<void> execute() const override;
};

struct AdsConfigurationCommand final : StartupCommand {
    foundation::Task<void> execute() const override;
};

struct UpdateUserWithCapiIfNeededCommand final : StartupCommand {
    std::shared_ptr<DeviceServiceProtocol> deviceService;
    foundation::Task<void> execute() const override;
};

struct UpdateSystemThemeCommand final : StartupCommand {
    std::shared_ptr<AnalyticsService> analyticsService;
    ThemeManager* themeManager = nullptr;
    foundation::Task<void> execute() const override;
};

struct LoadAssetsCommand final : StartupCommand {
    // How long the first load of the photo library may hold the launch.
    static constexpr double timeLimit = 5;
    // The classic engine whose initial-load stream (its cache restore) the command waits for.
    std::shared_ptr<const AssetsFacade> assetsFacade;
    // Stands in for the facade's stream where a test needs a load that fails, lags or never answers.
    std::function<rx::Observable<rx::Unit>()> initialLoad;
    // What the photo library has to report at launch (its index was unreadable and rebuilt), or why it
    // cannot be opened at all; null when there is nothing.
    std::function<std::exception_ptr()> libraryProblem;
    // Every such problem and every failure of the load, logged first: the launch shows it, never drops it.
    std::function<void(std::exception_ptr)> reportError;
    foundation::Task<void> execute() const override;
};

// What the photo library's first load reported at this launch, for the app to show; null when nothing.
std::exception_ptr photoLibraryStartupError();

struct GoogleSetupCommand final : StartupCommand {
    std::shared_ptr<GoogleAuthorizer> googleAuthorizer;
    foundation::Task<void> execute() const override;
};

struct CreateUserIfNeededCommand final : StartupCommand {
    std::shared_ptr<DeviceServiceProtocol> deviceService;
    foundation::Task<void> execute() const override;
};

}  // namespace vevizor
