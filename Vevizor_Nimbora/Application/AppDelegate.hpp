#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/AdMediation.hpp"
#include "Platform/Services/UserNotificationCenter.hpp"
#include "Platform/UI/Application.hpp"

namespace foundation {
class Notification;
}
namespace ui {
class NavigationController;
class Window;
}  // namespace ui

namespace vevizor {

class AnalyticsService;
class ApplicationCoordinator;
class DeviceServiceProtocol;
class NotificationPresentation;
class RouterImp;
class Storage;

// Owns the window and the root navigation stack, starts the launch chain and answers the system's
// life-cycle callbacks.
class AppDelegate final : public foundation::Object,
                          public ui::ApplicationDelegate,
                          public sdk::UserNotificationCenterDelegate,
                          public sdk::ImpressionDataDelegate {
public:
    static std::shared_ptr<AppDelegate> make();
    AppDelegate();
    ~AppDelegate() override;

    rx::DisposeBag disposeBag;
    std::shared_ptr<ui::Window> window;
    const std::shared_ptr<ui::NavigationController> navController;
    const std::shared_ptr<DeviceServiceProtocol> deviceService;
    const std::shared_ptr<AnalyticsService> analyticService;
    const std::shared_ptr<Storage> storage;

    // Made on first use: the router over the root stack, and the coordinator over it.
    const std::shared_ptr<RouterImp>& router();
    const std::shared_ptr<ApplicationCoordinator>& applicationCoordinator();

    bool didFinishLaunching(ui::Application& application, const ui::LaunchOptions& options) override;
    void didBecomeActive(ui::Application& application) override;
    void willResignActive(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    void willTerminate(ui::Application& application) override;
    void didRegisterForRemoteNotifications(ui::Application& application, const foundation::Data& deviceToken) override;
    // The charging-animation shortcut; true only when its player is scheduled.
    bool continueUserActivity(ui::Application& application, const ui::UserActivity& activity) override;
    void impressionDataDidSucceed(const sdk::ImpressionData& data) override;
    // Notifications while the app is open, and taps on them.
    void willPresent(sdk::UserNotificationCenter& center, const sdk::Notification& notification,
                     std::function<void(uint32_t presentationOptions)> completion) override;
    void didReceive(sdk::UserNotificationCenter& center, const sdk::NotificationResponse& response,
                    std::function<void()> completion) override;

    void updateBateryLevel();
    void systemVolumeDidChange(const foundation::Notification& notification);

    // The launch count after this launch's increment.
    static int64_t countSession();
    // The push token as lower-case hexadecimal, two digits a byte.
    static std::string pushTokenText(const foundation::Data& token);
    // The launch options as the analytics clients take them, under the platform's option keys.
    static foundation::Value::Dictionary launchOptionsDictionary(const ui::LaunchOptions& options);

private:
    static void setupAppearance();
    std::shared_ptr<RouterImp> router_;
    std::shared_ptr<ApplicationCoordinator> applicationCoordinator_;
    const std::shared_ptr<NotificationPresentation> notificationPresentation_;
};

// Makes the application's delegate, installs it and launches the app (the program's entry and the
// tests call this).
struct AppLaunch {
    static std::shared_ptr<AppDelegate> launch(const ui::LaunchOptions& options = {});
};

}  // namespace vevizor
