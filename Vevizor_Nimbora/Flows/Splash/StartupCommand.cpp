#include "Vevizor_Nimbora/Flows/Splash/StartupCommand.hpp"

#include "Platform/Foundation/Actor.hpp"
#include "Platform/Foundation/TaskGroup.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Rx/FirstValue.hpp"
#include "Platform/Services/AdMediation.hpp"
#include "Platform/Services/FacebookSDK.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Extensions/AppDeviceInfo.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigClientAdapter.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {

using sdk::TrackingAuthorizationStatus;

constexpr const char* idfaShownKey = "is_idfa_shown";

void reportTrackingAnswer(AnalyticsService& analytics, TrackingAuthorizationStatus status) {
    if (status == TrackingAuthorizationStatus::authorized) {
        logAnalyticsEvent("idfa_popup_accessAllow", {});
        analytics.setUserProperty(UserProperty::idfa_status, foundation::Value("allow"));
        sdk::FacebookSDK::shared()->setAdvertiserTrackingEnabled(true);
    } else {
        logAnalyticsEvent("idfa_popup_acess_discard", {});
        analytics.setUserProperty(UserProperty::idfa_status, foundation::Value("discard"));
    }
}

void markIdfaShown() { foundation::UserDefaults::standard()->set(foundation::Value(true), idfaShownKey); }

// A missing or non-Boolean value counts as shown.
bool idfaShown() {
    auto value = foundation::UserDefaults::standard()->objectForKey(idfaShownKey);
    return !value || value->boolValue().value_or(true);
}

}  // namespace

// ---- tracking

bool BugFixingTrackingAuthorizer::isNeeded() {
    return foundation::SystemInfo::shared()->isOperatingSystemAtLeast({17, 4, 0});
}

std::shared_ptr<BugFixingTrackingAuthorizer> BugFixingTrackingAuthorizer::shared() {
    static foundation::PerEnvironment<BugFixingTrackingAuthorizer> instance;
    return instance.get([] { return std::make_shared<BugFixingTrackingAuthorizer>(); });
}

BugFixingTrackingAuthorizer::BugFixingTrackingAuthorizer() {
    foundation::UserDefaults::standard()->set(foundation::Value(false), idfaShownKey);
}

foundation::Task<TrackingAuthorizationStatus> BugFixingTrackingAuthorizer::requestTrackingAuthorization() {
    return request(true);
}

foundation::Task<TrackingAuthorizationStatus> BugFixingTrackingAuthorizer::request(bool mayRepeat) {
    auto self = shared_from_this();
    auto status = co_await sdk::TrackingManager::requestTrackingAuthorization();
    if (status == TrackingAuthorizationStatus::restricted || status == TrackingAuthorizationStatus::authorized ||
        idfaShown()) {
        markIdfaShown();
        co_return status;
    }
    if (mayRepeat && sdk::TrackingManager::trackingAuthorizationStatus() == TrackingAuthorizationStatus::notDetermined) {
        while (!self->isActiveScenePhase) {
            try {
                co_await foundation::Task<>::sleep(0.1);
            } catch (const foundation::CancellationError&) {
            }
        }
        co_return co_await self->request(false);
    }
    markIdfaShown();
    co_return status;
}

foundation::Task<void> RequestTrackingIfNeededCommand::execute() const {
    auto analytics = analyticsService;
    try {
        co_await foundation::Task<>::sleep(1);
    } catch (const foundation::CancellationError&) {
    }
    if (sdk::TrackingManager::trackingAuthorizationStatus() != TrackingAuthorizationStatus::notDetermined) co_return;
    logAnalyticsEvent("idfa_popup_access_request", {});
    if (BugFixingTrackingAuthorizer::isNeeded()) {
        auto answer = co_await BugFixingTrackingAuthorizer::shared()->requestTrackingAuthorization();
        reportTrackingAnswer(*analytics, answer);
    } else {
        sdk::TrackingManager::requestTrackingAuthorization(
            [analytics](TrackingAuthorizationStatus answer) { reportTrackingAnswer(*analytics, answer); });
    }
}

// ---- remote configuration

foundation::Task<void> RemoteConfigSetupCommand::execute() const {
    auto service = remoteConfigSerice;
    auto analytics = analyticsService;
    service->setDefaults(remoteConfigDefaults());
    service->setup(remoteConfig(), true, std::nullopt, ProjectVersion::fromDigits(appVersionNumber()));
    try {
        co_await rx::firstValue(service->fetchRemoteValues());
    } catch (...) {
    }
    for (const auto& [test, group] : service->getABTestsValues()) appendABTestEntry(test + "_" + group);
    if (auto entries = foundation::UserDefaults::standard()->stringArrayForKey("abtest")) {
        std::string joined;
        for (const auto& entry : *entries) joined += (joined.empty() ? "" : ",") + entry;
        analytics->setUserProperty(UserProperty::ab_test, foundation::Value(joined));
    }
}

// ---- ads, backend user, theme, photos, sign-in

foundation::Task<void> AdsConfigurationCommand::execute() const {
    auto key = net::BuildSettings::shared()->value(net::BuildSettings::Key::adMediationAppKey).value_or("");
    sdk::AdMediation::shared()->initialize(key, {"interstitial", "banner"});
    co_return;
}

foundation::Task<void> UpdateUserWithCapiIfNeededCommand::execute() const {
    auto service = deviceService;
    try {
        co_await rx::firstValue(service->updateUserWithCapiIfNeeded());
    } catch (...) {
    }
}

// The theme's subscribers recolour views, so the theme changes on main.
foundation::Task<void> UpdateSystemThemeCommand::execute() const {
    auto analytics = analyticsService;
    auto* manager = themeManager;
    co_await foundation::MainActor::run();
    const bool dark = ui::Screen::main().userInterfaceStyle() == ui::UserInterfaceStyle::dark;
    analytics->setUserProperty(UserProperty::system_theme, foundation::Value(dark ? "dark" : "light"));
    manager->setTheme(Theme::dark);
}

// Ends when the first load ends, fails, completes empty or takes longer than the limit.
foundation::Task<void> LoadAssetsCommand::execute() const {
    auto load = initialLoad;
    try {
        co_await rx::firstValue(load().timeout(timeLimit, rx::MainScheduler::instance()));
    } catch (...) {
    }
}

foundation::Task<void> GoogleSetupCommand::execute() const {
    auto authorizer = googleAuthorizer;
    try {
        co_await authorizer->restorePreviousSignIn();
    } catch (...) {
    }
}

foundation::Task<void> CreateUserIfNeededCommand::execute() const {
    auto service = deviceService;
    try {
        co_await rx::firstValue(service->authorize());
    } catch (...) {
    }
}

}  // namespace vevizor

namespace vevizor {

foundation::Task<void> runStartupCommands(StartupCommands extra) {
    const auto& container = DependencyContainer::shared();
    StartupCommands commands;
    {
        auto tracking = std::make_shared<RequestTrackingIfNeededCommand>();
        tracking->analyticsService = container.analyticsService();
        commands.push_back(tracking);
    }
    {
        auto remote = std::make_shared<RemoteConfigSetupCommand>();
        remote->remoteConfigSerice = container.remoteConfigService();
        remote->analyticsService = container.analyticsService();
        remote->storage = container.storage();
        remote->remoteConfig = [] { return std::make_shared<RemoteConfigClientAdapter>(); };
        commands.push_back(remote);
    }
    commands.push_back(std::make_shared<AdsConfigurationCommand>());
    {
        auto capi = std::make_shared<UpdateUserWithCapiIfNeededCommand>();
        capi->deviceService = container.deviceService();
        commands.push_back(capi);
    }
    {
        auto theme = std::make_shared<UpdateSystemThemeCommand>();
        theme->analyticsService = container.analyticsService();
        theme->themeManager = &ThemeManager::shared();
        commands.push_back(theme);
    }
    {
        auto assets = std::make_shared<LoadAssetsCommand>();
        auto facade = AssetsFacade::shared();
        assets->initialLoad = [facade] { return facade->restoreCache(); };
        commands.push_back(assets);
    }
    {
        auto google = std::make_shared<GoogleSetupCommand>();
        google->googleAuthorizer = GoogleAuthorizer::shared();
        commands.push_back(google);
    }
    for (auto& command : extra) commands.push_back(std::move(command));

    foundation::TaskGroup<void> group;
    for (const auto& command : commands)
        group.addTask([command]() -> foundation::Task<void> { co_await command->execute(); });
    try {
        co_await group.waitForAll();
    } catch (...) {
    }
}

}  // namespace vevizor
