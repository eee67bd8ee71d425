/*
 * Defines the launch commands and runs them concurrently. runStartupCommands() builds the list,
 * gives the commands their services, appends the caller's extras and waits for the whole group.
 * Commands that await a service catch its failure themselves, so one failing service does not keep
 * the others from finishing. Two things outlast the commands: entries in the user defaults, and
 * the last photo library problem, kept behind a mutex for photoLibraryStartupError().
 */
#include "Vevizor_Nimbora/Flows/Splash/StartupCommand.hpp"

#include <mutex>

#include "Platform/Foundation/Actor.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/TaskGroup.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/RxError.hpp"
#include "Platform/Rx/FirstValue.hpp"
#include "Platform/Services/AdMediation.hpp"
#include "Platform/Services/FacebookSDK.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigClientAdapter.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

namespace {

using sdk::TrackingAuthorizationStatus;

constexpr const char* idfaShownKey = "is_idfa_shown";

// Everything except authorized is reported as a discard, so denied and restricted look the same in
// analytics. The Facebook flag is only ever switched on here; the other branch leaves it as it is.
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

// A command's failure is its own and ends only that command, but it is never silent.
void logFailure(std::string_view command) {
    foundation::debugPrint(std::string(command) +
                           " failed: " + foundation::localizedDescription(std::current_exception()));
}

// The app version as its parts, from the text form: "2.4.10" is 2.4.10, which a digits form would read as
// 24.1.0. A version that does not read counts as 0.0.0, so no versioned test applies to it.
ProjectVersion appProjectVersion() {
    auto text = foundation::Bundle::main()->shortVersion().value_or("");
    if (auto version = ProjectVersion::fromText(text)) return *version;
    foundation::debugPrint("The app version \"" + text + "\" is not major.minor.patch");
    return {};
}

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
    // Creating the instance has an effect, since the constructor resets the stored flag; that
    // happens on first use and not on later calls.
    static foundation::PerEnvironment<BugFixingTrackingAuthorizer> instance;
    return instance.get([] { return std::make_shared<BugFixingTrackingAuthorizer>(); });
}

BugFixingTrackingAuthorizer::BugFixingTrackingAuthorizer() {
    // Arms the repeat in request(). A missing value counts as shown, so without this write the
    // first answer would be final even when the system has recorded none.
    foundation::UserDefaults::standard()->set(foundation::Value(false), idfaShownKey);
}

foundation::Task<TrackingAuthorizationStatus> BugFixingTrackingAuthorizer::requestTrackingAuthorization() {
    return request(true);
}

// Asks once, and once more if the first answer did not settle the matter. For example, the request
// returns denied while the system status is still notDetermined: the loop waits for the active
// scene, asks again with mayRepeat false, and the second answer is returned.
foundation::Task<TrackingAuthorizationStatus> BugFixingTrackingAuthorizer::request(bool mayRepeat) {
    // Keeps the authorizer alive while the coroutine is suspended.
    auto self = shared_from_this();
    auto status = co_await sdk::TrackingManager::requestTrackingAuthorization();
    // Restricted and authorized are taken as final, as is any answer once the flag says the prompt
    // was shown.
    if (status == TrackingAuthorizationStatus::restricted || status == TrackingAuthorizationStatus::authorized ||
        idfaShown()) {
        markIdfaShown();
        co_return status;
    }
    // The live status is compared with the returned answer: only when the system still has no
    // decision is the answer doubted.
    if (mayRepeat && sdk::TrackingManager::trackingAuthorizationStatus() == TrackingAuthorizationStatus::notDetermined) {
        // A cancelled launch ends the wait: the sleep throws, and so does this request.
        while (!self->isActiveScenePhase) co_await foundation::Task<>::sleep(0.1);
        // Passing false limits the whole exchange to two requests.
        co_return co_await self->request(false);
    }
    // Reached when the system has recorded a decision or the repeat is used up.
    markIdfaShown();
    co_return status;
}

foundation::Task<void> RequestTrackingIfNeededCommand::execute() const {
    // Copied before the first suspension, so the code after it does not read the command's fields.
    auto analytics = analyticsService;
    // A cancelled sleep ends early; the command still goes on to the request.
    try {
        co_await foundation::Task<>::sleep(1);
    } catch (const foundation::CancellationError&) {
    }
    // Once the user has decided there is neither a prompt nor an event, so the request event
    // counts real requests only.
    if (sdk::TrackingManager::trackingAuthorizationStatus() != TrackingAuthorizationStatus::notDetermined) co_return;
    logAnalyticsEvent("idfa_popup_access_request", {});
    if (BugFixingTrackingAuthorizer::isNeeded()) {
        // Stays empty when the request throws, and then no answer is reported at all.
        std::optional<TrackingAuthorizationStatus> answer;
        try {
            answer = co_await BugFixingTrackingAuthorizer::shared()->requestTrackingAuthorization();
        } catch (...) {
            logFailure("RequestTrackingIfNeededCommand");
        }
        if (answer) reportTrackingAnswer(*analytics, *answer);
    } else {
        // This form returns at once and the answer comes to the callback, so the command ends
        // without waiting for the user. The branch above holds the start-up until the answer is
        // there. The captured pointer keeps the service alive for the late callback.
        sdk::TrackingManager::requestTrackingAuthorization(
            [analytics](TrackingAuthorizationStatus answer) { reportTrackingAnswer(*analytics, answer); });
    }
}

// ---- remote configuration

foundation::Task<void> RemoteConfigSetupCommand::execute() const {
    auto service = remoteConfigSerice;
    auto analytics = analyticsService;
    // Defaults go in before the fetch, so there are values to read when the fetch fails.
    service->setDefaults(remoteConfigDefaults());
    service->setup(remoteConfig(), true, std::nullopt, appProjectVersion());
    try {
        co_await rx::firstValue(service->fetchRemoteValues());
    } catch (...) {
        logFailure("RemoteConfigSetupCommand");
    }
    // Also runs after a failed fetch. Test "paywall" with group "b" would be stored as
    // "paywall_b".
    for (const auto& [test, group] : service->getABTestsValues()) appendABTestEntry(test + "_" + group);
    if (auto entries = foundation::UserDefaults::standard()->stringArrayForKey("abtest")) {
        std::string joined;
        // The comma goes before each entry but the first: "a_1" and "b_2" become "a_1,b_2". With
        // no stored array the property is left untouched.
        for (const auto& entry : *entries) joined += (joined.empty() ? "" : ",") + entry;
        analytics->setUserProperty(UserProperty::ab_test, foundation::Value(joined));
    }
}

// ---- ads, backend user, theme, photos, sign-in

foundation::Task<void> AdsConfigurationCommand::execute() const {
    auto key = net::BuildSettings::shared()->value(SettingKey::adMediationAppKey).value_or("");
    sdk::AdMediation::shared()->initialize(key, {"interstitial", "banner"});
    // Nothing is awaited here, so this statement is what makes the function a coroutine and gives
    // the caller its task.
    co_return;
}

foundation::Task<void> UpdateUserWithCapiIfNeededCommand::execute() const {
    auto service = deviceService;
    try {
        // Waits for the first value only to know that the update has ended; the value itself is
        // not used.
        co_await rx::firstValue(service->updateUserWithCapiIfNeeded());
    } catch (...) {
        logFailure("UpdateUserWithCapiIfNeededCommand");
    }
}

// The theme's subscribers recolour views, so the theme changes on main.
foundation::Task<void> UpdateSystemThemeCommand::execute() const {
    auto analytics = analyticsService;
    auto* manager = themeManager;
    // What follows runs on the main actor, including the read of the screen's style.
    co_await foundation::MainActor::run();
    const bool dark = ui::Screen::main().userInterfaceStyle() == ui::UserInterfaceStyle::dark;
    analytics->setUserProperty(UserProperty::system_theme, foundation::Value(dark ? "dark" : "light"));
    // The device's style is only reported to analytics; the app's theme becomes dark in either
    // case.
    manager->setTheme(Theme::dark);
}

// Ends when the first load ends, fails, completes empty or takes longer than the limit.
foundation::Task<void> LoadAssetsCommand::execute() const {
    auto load = initialLoad;
    // Without an injected load the cache is restored. The facade is captured by value, so the
    // function does not depend on the command's field.
    if (!load) load = [facade = assetsFacade] { return facade->restoreCache(); };
    // One line in the device's log per problem, the failed load's naming the command as the other
    // commands' failures do.
    auto report = [reportError = reportError](std::exception_ptr error, std::string_view what) {
        // With an empty `what` the line is just the prefix and the error, as for a library
        // problem; a failed load adds the command's name in between.
        foundation::systemLog("Photo library: " + std::string(what) + foundation::localizedDescription(error));
        if (reportError) reportError(error);
    };
    if (libraryProblem) {
        // A problem found here is reported but does not stop the load, so one launch can report
        // twice.
        if (auto problem = libraryProblem()) report(problem, "");
    }
    try {
        co_await rx::firstValue(load().timeout(timeLimit, rx::MainScheduler::instance()));
    } catch (const rx::RxError&) {
        // The limit passed or the stream ended without a value: the launch goes on.
    } catch (...) {
        report(std::current_exception(), "LoadAssetsCommand failed: ");
    }
}

namespace {
// Guards startupError, which a start-up task writes and other threads may read at the same time.
std::mutex startupErrorMutex;
std::exception_ptr startupError;
}  // namespace

std::exception_ptr photoLibraryStartupError() {
    // The pointer is copied under the lock, so the caller can inspect or rethrow the error after
    // it is released.
    std::lock_guard lock(startupErrorMutex);
    return startupError;
}

foundation::Task<void> GoogleSetupCommand::execute() const {
    auto authorizer = googleAuthorizer;
    try {
        // A sign-in that cannot be restored is logged and the launch goes on.
        co_await authorizer->restoreSignIn();
    } catch (...) {
        logFailure("GoogleSetupCommand");
    }
}

foundation::Task<void> CreateUserIfNeededCommand::execute() const {
    auto service = deviceService;
    try {
        co_await rx::firstValue(service->authorize());
    } catch (...) {
        logFailure("CreateUserIfNeededCommand");
    }
}

}  // namespace vevizor

namespace vevizor {

// Takes the extras by value, since they are moved into the list. It returns once every command has
// ended, or after logging an error that came out of the group.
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
        // Handed over as a factory, so the adapter is made when the command executes and not while
        // the list is built.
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
        // A plain pointer: the command uses the manager without owning it.
        theme->themeManager = &ThemeManager::shared();
        commands.push_back(theme);
    }
    {
        auto assets = std::make_shared<LoadAssetsCommand>();
        assets->assetsFacade = AssetsFacade::shared();
        // Turns both outcomes into a returned error: one recorded by an index recovery, and one
        // thrown while reaching the library. LoadAssetsCommand calls this outside its try block,
        // so an exception escaping from here would skip the load.
        assets->libraryProblem = []() -> std::exception_ptr {
            try {
                if (auto recovery = photos::Library::shared()->indexRecovery()) return std::make_exception_ptr(recovery->error());
            } catch (...) {
                return std::current_exception();
            }
            return nullptr;
        };
        assets->reportError = [](std::exception_ptr error) {
            std::lock_guard lock(startupErrorMutex);
            // The later report wins: a failed load replaces a library problem noted just before
            // it.
            startupError = error;
        };
        commands.push_back(assets);
    }
    {
        auto google = std::make_shared<GoogleSetupCommand>();
        google->googleAuthorizer = GoogleAuthorizer::shared();
        commands.push_back(google);
    }
    for (auto& command : extra) commands.push_back(std::move(command));

    foundation::TaskGroup<void> group;
    // The commands run side by side, so the list order promises nothing about which one finishes
    // first; a command must not rely on another's result.
    for (const auto& command : commands)
        group.addTask([command]() -> foundation::Task<void> { co_await command->execute(); });
    try {
        // An exception from the group is logged below and goes no further, so the splash still
        // gets its finished signal.
        co_await group.waitForAll();
    } catch (...) {
        logFailure("The start-up");
    }
}

}  // namespace vevizor
