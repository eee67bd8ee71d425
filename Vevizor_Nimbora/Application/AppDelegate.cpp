/*
 * Runs the app from launch to exit: it prepares stored data, permissions, analytics, bar styling
 * and system observers, then starts the root coordinator, which brings up the window. AppLaunch
 * installs the delegate before launching, and didFinishLaunching does the set-up in a fixed order
 * with the coordinator last. The router and coordinator are built on first use over one navigation
 * controller, so both work on the same root stack. Later callbacks keep the active-phase flag
 * current, log events, and pass push tokens, notifications and ad impressions on to their
 * services. The observers added at launch stay registered until willTerminate removes them.
 */
#include "Vevizor_Nimbora/Application/AppDelegate.hpp"

#include <cstdio>
#include <limits>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/AudioSession.hpp"
#include "Platform/Services/FacebookSDK.hpp"
#include "Platform/Services/UserNotificationCenter.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageCache.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/Toolbar.hpp"
#include "Platform/UI/Window.hpp"
#include "Platform/Widgets/WidgetCenter.hpp"
#include "Widgets/WidgetProvider.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Application/ApplicationCoordinator.hpp"
#include "Vevizor_Nimbora/Application/ChargingAnimationIntent.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/FullScreenAnimationController.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingPrompt.hpp"
#include "Vevizor_Nimbora/Flows/Splash/StartupCommand.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {

// The isNeeded() check comes first, so shared() is not touched when the authorizer is not needed.
// Setting the same value twice in a row is harmless, which matters because resigning active and
// entering the background both pass false.
void setActiveScenePhase(bool active) {
    if (BugFixingTrackingAuthorizer::isNeeded()) BugFixingTrackingAuthorizer::shared()->isActiveScenePhase = active;
}

// Callers get a non-null image: a missing asset stops the app here, with its name in the message,
// and not later as a bar without its icon.
std::shared_ptr<ui::Image> requiredImage(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) foundation::fatalError("Unable to load image asset named " + name + ".");
    return image;
}

// The photo library answers the app's photo permission, the address book its contacts permission.
void connectPermissions() {
    // Taken so that the contacts handlers can be carried over unchanged into the system installed
    // below; just the photo and logging handlers are supplied here.
    auto device = Permissions::deviceSystem();
    // The photo handlers cast the library's status by its numeric value, so the two status enums
    // must keep the same numbers for the same meanings. Reordering one of them would compile and
    // silently report the wrong permission.
    Permissions::setSystem({
        .photoStatus =
            [] { return static_cast<PhotoAuthorizationStatus>(photos::Library::shared()->authorizationStatus()); },
        .requestPhotoAccess =
            [](std::function<void(PhotoAuthorizationStatus)> answer) {
                // The inner lambda copies answer, so the callback is still valid if the reply
                // arrives after requestPhotoAccess has returned.
                photos::Library::shared()->requestAuthorization(
                    photos::AccessLevel::readWrite,
                    [answer](photos::AuthorizationStatus status) { answer(static_cast<PhotoAuthorizationStatus>(status)); });
            },
        .contactsStatus = device.contactsStatus,
        .requestContactsAccess = device.requestContactsAccess,
        .logEvent = [](const std::string& name, const Permissions::Parameters& parameters) {
            logAnalyticsEvent(name, parameters);
        },
    });
}

}  // namespace

// The delegate has to be owned by a shared_ptr, because didFinishLaunching asks it for shared and
// weak pointers to itself.
std::shared_ptr<AppDelegate> AppDelegate::make() { return std::make_shared<AppDelegate>(); }

AppDelegate::AppDelegate()
    : navController(ui::NavigationController::make()),
      deviceService(DependencyContainer::shared().deviceService()),
      analyticService(DependencyContainer::shared().analyticsService()),
      storage(DependencyContainer::shared().storage()),
      notificationPresentation_(std::make_shared<NotificationPresentation>()) {}

AppDelegate::~AppDelegate() = default;

const std::shared_ptr<RouterImp>& AppDelegate::router() {
    if (!router_) router_ = RouterImp::make(navController);
    return router_;
}

// The first call has a visible side effect: it creates the window, puts the root stack in it and
// makes it key. Later calls return the same coordinator and leave the window alone.
const std::shared_ptr<ApplicationCoordinator>& AppDelegate::applicationCoordinator() {
    if (!applicationCoordinator_) {
        window = ui::Window::make();
        window->setRootViewController(navController);
        window->makeKeyAndVisible();
        applicationCoordinator_ = std::make_shared<ApplicationCoordinator>(
            router(), std::make_shared<CoordinatorFactory>(), Reachabilit::shared());
    }
    return applicationCoordinator_;
}

// Reads, increments and stores in one go, so it must run once per launch. With no stored value the
// read gives 0, so the first launch stores and returns 1; a stored 4 becomes 5.
int64_t AppDelegate::countSession() {
    auto defaults = foundation::UserDefaults::standard();
    const int64_t current = defaults->integerForKey("currentSession");
    // Adding 1 to the largest int64_t would be undefined behaviour, so the app stops before the
    // addition.
    if (current == std::numeric_limits<int64_t>::max()) foundation::fatalError("Session count overflow");
    defaults->set(foundation::Value(current + 1), "currentSession");
    return current + 1;
}

std::string AppDelegate::pushTokenText(const foundation::Data& token) {
    std::string text;
    // Room for two hexadecimal digits and the terminating zero that snprintf writes. The zero
    // padding keeps each byte at two digits: bytes 10 and 255 give "0aff", not "aff".
    char digits[3];
    for (uint8_t byte : token.bytes()) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

void AppDelegate::setupAppearance() {
    const auto& white = ColorAssets::white().color();
    ui::BarAppearance appearance;
    appearance.configureWithTransparentBackground();
    appearance.backIndicatorImage = requiredImage("arrowBack");
    appearance.backIndicatorTransitionMaskImage = requiredImage("arrowBack");
    appearance.largeTitleTextAttributes = {.font = ui::Font::systemFont(34, ui::FontWeight::bold), .foregroundColor = white};
    appearance.titleTextAttributes = {.font = ui::Font::systemFont(17, ui::FontWeight::medium), .foregroundColor = white};
    auto& bars = ui::NavigationBar::appearance();
    // The same appearance serves both states, so the bar does not change its look when content
    // scrolls under it or returns to the top edge.
    bars.standardAppearance = appearance;
    bars.scrollEdgeAppearance = appearance;
    bars.tintColor = white;
    auto& toolbars = ui::Toolbar::appearance();
    toolbars.isTranslucent = false;
    toolbars.barTintColor = ColorAssets::dark().color();
    toolbars.tintColor = white;
    ui::SearchBar::textFieldAppearance().textColor = ui::Color::whiteColor();
}

// A key is present only when the launch carried that option, so a plain launch gives an empty
// dictionary, and an empty notification payload counts as absent.
foundation::Value::Dictionary AppDelegate::launchOptionsDictionary(const ui::LaunchOptions& options) {
    foundation::Value::Dictionary dictionary;
    if (options.url) dictionary["UIApplicationLaunchOptionsURLKey"] = foundation::Value(options.url->absoluteString());
    if (!options.remoteNotification.empty())
        dictionary["UIApplicationLaunchOptionsRemoteNotificationKey"] = foundation::Value(options.remoteNotification);
    if (options.shortcutItemType)
        dictionary["UIApplicationLaunchOptionsShortcutItemKey"] = foundation::Value(*options.shortcutItemType);
    return dictionary;
}

// The coordinator starts last, so the first screens find the permission handlers, image cache
// limits, bar styling and observers already in place.
bool AppDelegate::didFinishLaunching(ui::Application& application, const ui::LaunchOptions& options) {
    DefaultStorage::shared()->moveSecretsToKeychain();
    SecretStorageController::removePicturesEarlierBuildsCached(*foundation::UserDefaults::standard());
    WidgetProvider::shared()->removeInterruptedRequests();
    // Signs out of Google only when the counter had no earlier launch recorded, that is when it
    // goes from 0 to 1.
    if (countSession() == 1) GoogleAuthorizer::shared()->signOut();
    connectPermissions();
    analyticService->application(application.shared_from_this(), launchOptionsDictionary(options));
    // Set again on each launch, not just the first one.
    InstallTimeTracker::shared().startTime = foundation::Clock::current().now();
    // Passes a weak pointer, so this registration does not by itself keep the delegate alive.
    sdk::AdMediation::shared()->setImpressionDataDelegate(weakAs<AppDelegate>());
    ui::ImageCache::shared().setTotalCostLimit(314'572'800);
    ui::ImageCache::shared().setCountLimit(100);
    // Must come before the window is made below: UIKit applies appearance settings to a view as it
    // enters a window, so bars already on screen would keep their old look.
    setupAppearance();
    SwipeRatingPrompt::install();
    ChargingAnimationIntent::playerMaker() = [](Animation animation) {
        return std::make_shared<FullScreenAnimationController>(animation);
    };

    // The platform posts battery level changes only while monitoring is on; without this the
    // observer added below would never fire.
    device::Device::current()->setBatteryMonitoringEnabled(true);
    auto self = sharedAs<AppDelegate>();
    sdk::UserNotificationCenter::current()->setDelegate(std::static_pointer_cast<sdk::UserNotificationCenterDelegate>(self));
    auto center = foundation::NotificationCenter::defaultCenter();
    center->addObserver(self, &AppDelegate::updateBateryLevel, foundation::UIDeviceBatteryLevelDidChangeNotification);
    center->addObserver(self, &AppDelegate::systemVolumeDidChange, std::string("SystemVolumeDidChange"));

    // The subscription lives in disposeBag and so ends with the delegate; the emitted value itself
    // is ignored.
    applicationCoordinator()->start().subscribe([](const rx::Unit&) {}).disposed(disposeBag);
    return true;
}

void AppDelegate::didBecomeActive(ui::Application& application) {
    sdk::FacebookSDK::shared()->activateApp();
    sdk::AppsFlyer::shared()->start();
    setActiveScenePhase(true);
    application.applicationIconBadgeNumber = 0;
}

void AppDelegate::willResignActive(ui::Application&) { setActiveScenePhase(false); }

void AppDelegate::didEnterBackground(ui::Application&) {
    setActiveScenePhase(false);
    logAnalyticsEvent("move_to_background", {});
}

// The token refresh runs as its own main-thread task, and the phase change and event do not wait
// for it to finish. The lambda captures nothing, so the task does not depend on the delegate's
// lifetime.
void AppDelegate::willEnterForeground(ui::Application&) {
    (void)foundation::Task<void>::runOnMain([]() -> foundation::Task<void> {
        // Any failure ends here as a debug message, so a failed refresh does not disturb the
        // return to the foreground.
        try {
            co_await GoogleAuthorizer::shared()->refreshTokens();
        } catch (...) {
            foundation::debugPrint("Google token refresh failed: " +
                                   foundation::localizedDescription(std::current_exception()));
        }
    });
    setActiveScenePhase(true);
    logAnalyticsEvent("move_to_foreground", {});
}

// Drops both the battery and the volume observer, since removal is by observer and not by
// notification name.
void AppDelegate::willTerminate(ui::Application&) { foundation::NotificationCenter::defaultCenter()->removeObserver(this); }

void AppDelegate::didRegisterForRemoteNotifications(ui::Application&, const foundation::Data& deviceToken) {
    // The token goes to the API only if both casts succeed; otherwise that step is skipped without
    // an error. AppsFlyer receives the raw token in either case.
    if (auto service = std::dynamic_pointer_cast<DeviceService>(deviceService))
        if (auto api = std::dynamic_pointer_cast<API>(service->api()))
            (void)api->provider().request(VevizorEndpoint::registerPush(pushTokenText(deviceToken)), [](auto&&) {});
    sdk::AppsFlyer::shared()->registerUninstall(deviceToken);
}

// Absent fields are still sent: texts become "(none)" and revenue becomes 0, so in the event a
// missing revenue looks the same as a zero one. Revenue is narrowed to float.
void AppDelegate::impressionDataDidSucceed(const sdk::ImpressionData& data) {
    logAnalyticsEvent("ad_conversion_success",
                      {{"ad_network", foundation::Value(data.adNetwork.value_or("(none)"))},
                       {"ad_unit", foundation::Value(data.adUnit.value_or("(none)"))},
                       {"instance_name", foundation::Value(data.instanceName.value_or("(none)"))},
                       {"revenue", foundation::Value(static_cast<float>(data.revenue.value_or(0)))}});
}

// The completion handler is moved on, so calling it becomes the helper's job and it must not be
// used here afterwards. didReceive works the same way.
void AppDelegate::willPresent(sdk::UserNotificationCenter& center, const sdk::Notification& notification,
                              std::function<void(uint32_t presentationOptions)> completion) {
    notificationPresentation_->willPresent(center, notification, std::move(completion));
}

void AppDelegate::didReceive(sdk::UserNotificationCenter& center, const sdk::NotificationResponse& response,
                             std::function<void()> completion) {
    notificationPresentation_->didReceive(center, response, std::move(completion));
}

// The device widget shows the battery level.
void AppDelegate::updateBateryLevel() {
    // The string must equal the kind the device widget is declared with, as WidgetKit reloads
    // timelines by that kind.
    widgets::WidgetCenter::shared().reloadTimelines("gen.halvren.app.vevizor.device.widget");
}

bool AppDelegate::continueUserActivity(ui::Application&, const ui::UserActivity& activity) {
    return ChargingAnimationIntent::handle(activity);
}

// A volume press lets the app's clips play sound despite the silent switch.
void AppDelegate::systemVolumeDidChange(const foundation::Notification& notification) {
    // Three cases leave the audio session untouched: no reason in the notification, a reason that
    // is not text, and a text other than an explicit volume change.
    auto reason = notification.userInfo.find("Reason");
    if (reason == notification.userInfo.end() || !reason->second.stringValue() ||
        *reason->second.stringValue() != "ExplicitVolumeChange")
        return;
    auto session = sdk::AudioSession::sharedInstance();
    // Once the category is playback, further volume presses end here and do not set it again.
    if (session->category() == sdk::AudioSessionCategory::playback) return;
    try {
        // A failure is printed and the old category stays, so the next volume press passes the
        // check above and tries again.
        session->setCategory(sdk::AudioSessionCategory::playback);
    } catch (const foundation::Error&) {
        foundation::print("AVAudioSession.sharedInstance() can't setCategory as .playback");
    }
}

// The delegate is set before launch() so that it is in place to receive the launch callbacks.
std::shared_ptr<AppDelegate> AppLaunch::launch(const ui::LaunchOptions& options) {
    auto delegate = AppDelegate::make();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().launch(options);
    return delegate;
}

}  // namespace vevizor
