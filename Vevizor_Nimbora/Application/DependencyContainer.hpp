#pragma once

#include <functional>
#include <memory>

namespace vevizor {

class APIService;
class AnalyticsService;
class DeviceServiceProtocol;
class OnboardingConfigDecisionMaker;
class RemoteConfigServiceProtocol;
class Storage;

// The process-wide record from which launch code, coordinators and features get their shared
// services. Each resolver either makes a new object per call or hands out one shared object.
struct DependencyContainer {
    // A new analytics service per call: instances keep no state beyond their bindings.
    std::function<std::shared_ptr<AnalyticsService>()> analyticsService;
    // The shared remote-configuration service.
    std::function<std::shared_ptr<RemoteConfigServiceProtocol>()> remoteConfigService;
    // The shared device service, made on first use.
    std::function<std::shared_ptr<DeviceServiceProtocol>()> deviceService;
    // A new backend facade per call, for the e-mail cleaner's Gmail requests.
    std::function<std::shared_ptr<APIService>()> gmailService;
    // The onboarding's decision maker over the shared remote configuration: one per installed device,
    // made on first use.
    std::function<std::shared_ptr<OnboardingConfigDecisionMaker>()> onboardingConfigDecisionMaker;
    // The shared storage of the installed device (DefaultStorage::shared() at each read, so a test
    // that installs another device gets that device's store).
    std::shared_ptr<Storage> storage() const;

    // Made once, thread-safely, on first access.
    static const DependencyContainer& shared();
};

}  // namespace vevizor
