#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/Value.hpp"
#include "Platform/UI/Responder.hpp"

namespace device {
class Device;
}

namespace ui {

class Application;
class SystemAlertPresenter;
class ViewController;
class Window;

enum class ApplicationState { active, inactive, background };

// What the system hands the app at launch and when continuing an activity.
struct LaunchOptions {
    std::optional<foundation::URL> url;
    foundation::Value::Dictionary remoteNotification;
    std::optional<std::string> shortcutItemType;
};

struct UserActivity {
    std::string activityType;
    std::optional<foundation::URL> webpageURL;
    foundation::Value::Dictionary userInfo;
    // The class name of the intent the activity's interaction carries (a shortcut run), if any.
    std::optional<std::string> interactionIntent;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const LaunchOptions&) { return true; }
    virtual void didBecomeActive(Application&) {}
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual void didRegisterForRemoteNotifications(Application&, const foundation::Data& deviceToken) { (void)deviceToken; }
    virtual void didFailToRegisterForRemoteNotifications(Application&, const foundation::Error& error) { (void)error; }
    virtual bool continueUserActivity(Application&, const UserActivity&) { return false; }
    virtual bool openURL(Application&, const foundation::URL&) { return false; }
};

// One scene with its activation state, enough for the code that looks up the key window by scene.
struct WindowScene {
    ApplicationState activationState = ApplicationState::inactive;
    std::vector<std::shared_ptr<Window>> windows() const;
};

// The running app: its delegate and life cycle (driven by the device or a test), the URLs it asked
// to open, the badge, remote-notification registration, and its windows.
class Application : public Responder {
public:
    static Application& shared();
    static const std::string openSettingsURLString;  // "app-settings:"

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    ApplicationState applicationState() const { return state_; }

    // Life cycle, each with its notification, in the platform's order.
    bool launch(const LaunchOptions& options = {});
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    bool continueUserActivity(const UserActivity& activity);

    // URLs: what the device says it can open; what was opened, in order.
    bool canOpenURL(const foundation::URL& url) const;
    void open(const foundation::URL& url, std::function<void(bool)> completion = {});
    std::vector<foundation::URL> openedURLs() const { return opened_; }

    int64_t applicationIconBadgeNumber = 0;

    // Asks for a push token: the delegate hears on main, with the device's token or an error.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registered_; }

    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    std::vector<WindowScene> connectedScenes() const;
    // The front-most controller: presented ones first, then the visible child of containers.
    static std::shared_ptr<ViewController> topMostViewController(std::shared_ptr<ViewController> from = nullptr);

    // Back to a fresh app (tests).
    void reset();

private:
    void post(const std::string& name);
    void installSystemAlerts();
    void removeSystemAlerts();
    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::inactive;
    std::vector<foundation::URL> opened_;
    bool registered_ = false;
    bool launched_ = false;
    // The device whose waiting prompts this app shows as alerts, and the presenter doing it.
    std::weak_ptr<device::Device> alertDevice_;
    std::shared_ptr<SystemAlertPresenter> alertPresenter_;
};

// Makes the shared application with `delegate`, launches it, makes it active and runs the main loop.
int applicationMain(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});

}  // namespace ui
