/*
 * Keeps the application's life cycle state and carries its events to the delegate and the
 * notification center. The methods that become or resign active and enter background or foreground
 * store the new state first, then call the delegate, then post, so both listeners read the new
 * state. URL opening and push registration answer through the main queue instead of calling back
 * inline. While launched, the app also supplies the presenter for the device's prompts, unless one
 * is already there. reset puts the shared instance back for another launch.
 */
#include "Platform/UI/Application.hpp"

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/SystemAlertPresenter.hpp"
#include "Platform/UI/SystemApps.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

namespace {

// The device keeps its push token as hex text; the system hands out its bytes.
std::optional<foundation::Data> bytesOfHex(const std::string& hex) {
    // An odd number of digits cannot be split into whole bytes, and the pairwise loop below relies
    // on an even one.
    if (hex.empty() || hex.size() % 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        // Each pair is one byte, high digit first: "4f" gives 4 * 16 + 15 = 79.
        int high = digit(hex[i]), low = digit(hex[i + 1]);
        // One bad digit rejects the whole text, so a shortened token is not handed out.
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return foundation::Data(std::move(bytes));
}

}  // namespace

const std::string Application::openSettingsURLString = "app-settings:";

Application& Application::shared() {
    // Owned by a shared_ptr because post calls shared_from_this, which needs such an owner.
    static std::shared_ptr<Application> app = std::make_shared<Application>();
    return *app;
}

void Application::post(const std::string& name) {
    foundation::NotificationCenter::defaultCenter()->post(name, shared_from_this());
}

bool Application::launch(const LaunchOptions& options) {
    foundation::assertOnMain("Application::launch");
    // Set before the delegate runs, so connectedScenes and open already treat the app as launched
    // inside didFinishLaunching.
    launched_ = true;
    // Comes before the delegate too, so a prompt raised by its launch code finds a presenter in
    // place.
    installSystemAlerts();
    bool result = delegate_ ? delegate_->didFinishLaunching(*this, options) : true;
    post(foundation::UIApplicationDidFinishLaunchingNotification);
    // The URL follows didFinishLaunching, once the delegate has had its chance to set up, and
    // comes before the app turns active. It is delivered whatever the delegate returned.
    if (options.url && delegate_) delegate_->openURL(*this, *options.url);
    becomeActive();
    return result;
}

// The app on screen is where the device's waiting prompts are answered. A presenter someone else
// installed on the device (a harness of its own) is left in place.
void Application::installSystemAlerts() {
    auto device = device::Device::current();
    if (!device || device->promptPresenter()) return;
    // The current device may differ from the one served before, so the old presenter is taken off
    // before alertDevice_ is overwritten.
    removeSystemAlerts();
    auto presenter = std::make_shared<SystemAlertPresenter>(device);
    device->setPromptPresenter(presenter);
    alertDevice_ = device;
    alertPresenter_ = presenter;
    // Prompts asked before the app came up are shown too.
    for (const auto& prompt : device->pendingPrompts()) presenter->present(prompt);
}

void Application::removeSystemAlerts() {
    // The presenter is cleared only if it is still the one installed here; one that other code has
    // set since stays. If the device is gone, there is just the bookkeeping to drop.
    if (auto device = alertDevice_.lock())
        if (alertPresenter_ && device->promptPresenter() == alertPresenter_) device->setPromptPresenter(nullptr);
    alertDevice_.reset();
    alertPresenter_.reset();
}

void Application::becomeActive() {
    // A repeated call is silent, so the delegate and observers hear one event per change.
    if (state_ == ApplicationState::active) return;
    state_ = ApplicationState::active;
    if (delegate_) delegate_->didBecomeActive(*this);
    post(foundation::UIApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    if (state_ != ApplicationState::active) return;
    state_ = ApplicationState::inactive;
    if (delegate_) delegate_->willResignActive(*this);
    post(foundation::UIApplicationWillResignActiveNotification);
}

void Application::enterBackground() {
    // An active app passes through inactive, so listeners hear that it resigns before they hear of
    // the background. From inactive this call does nothing.
    resignActive();
    if (state_ == ApplicationState::background) return;
    state_ = ApplicationState::background;
    if (delegate_) delegate_->didEnterBackground(*this);
    post(foundation::UIApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::background) return;
    // The return also passes through inactive: listeners hear of the foreground first, and
    // becomeActive then reports the second step.
    state_ = ApplicationState::inactive;
    if (delegate_) delegate_->willEnterForeground(*this);
    post(foundation::UIApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate() {
    if (delegate_) delegate_->willTerminate(*this);
    post(foundation::UIApplicationWillTerminateNotification);
}

bool Application::continueUserActivity(const UserActivity& activity) {
    return delegate_ && delegate_->continueUserActivity(*this, activity);
}

bool Application::canOpenURL(const foundation::URL& url) const {
    // Answered before the device is asked, so the settings URL can be opened with any device or
    // none.
    if (url.absoluteString() == openSettingsURLString) return true;
    if (auto device = device::Device::current()) return device->canOpenURL(url.absoluteString());
    std::string scheme = url.scheme();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void Application::open(const foundation::URL& url, std::function<void(bool)> completion) {
    foundation::assertOnMain("Application::open");
    // Recorded before the check, so URLs that nothing can open are listed too.
    opened_.push_back(url);
    bool success = canOpenURL(url);
    // The device's record of what the app sent out of itself.
    foundation::systemLog("Application: opened " + url.absoluteString() + (success ? "" : " (nothing on the device opens it)"));
    if (completion) foundation::DispatchQueue::main()->async([completion, success] { completion(success); });
    // The device switches to the system app that answers the URL (Settings, Shortcuts) once the app
    // has heard back.
    if (success && launched_ && SystemApp::answering(url.absoluteString())) {
        // Copied into the block because url is a reference that may be gone when the block runs.
        // The main queue keeps its order, so queuing this second puts it after the completion.
        const std::string text = url.absoluteString();
        foundation::DispatchQueue::main()->async([text] { SystemApp::open(text); });
    }
}

void Application::registerForRemoteNotifications() {
    registered_ = true;
    // Stays empty when there is no device, no push token or no valid hex text; each of these leads
    // to the failure call below.
    std::optional<foundation::Data> token;
    if (auto device = device::Device::current())
        if (device->settings().pushToken) token = bytesOfHex(*device->settings().pushToken);
    foundation::DispatchQueue::main()->async([token] {
        Application& app = Application::shared();
        // Looked up when the block runs, so a delegate set after the request still gets the
        // answer, and after a reset nobody is called.
        auto delegate = app.delegate_;
        if (!delegate) return;
        if (token) {
            delegate->didRegisterForRemoteNotifications(app, *token);
        } else {
            // Cleared before the delegate hears of the failure, so its handler already sees the
            // app as not registered.
            app.registered_ = false;
            delegate->didFailToRegisterForRemoteNotifications(
                app, foundation::Error("NSCocoaErrorDomain", 3010, "remote notifications are not supported on this device"));
        }
    });
}

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::visibleWindows(); }
std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

std::vector<std::shared_ptr<Window>> WindowScene::windows() const { return Window::visibleWindows(); }

std::vector<WindowScene> Application::connectedScenes() const {
    // There is no scene before launch or after reset; otherwise there is a single one.
    if (!launched_) return {};
    return {WindowScene{state_}};
}

// Goes down from the given controller, or from the key window's root, to the one in front. If the
// selected tab holds a navigation controller showing a detail page, the result is that page. The
// result is null without a key window or a root controller.
std::shared_ptr<ViewController> Application::topMostViewController(std::shared_ptr<ViewController> from) {
    if (!from) {
        auto key = Window::keyWindow();
        if (!key) return nullptr;
        from = key->rootViewController();
    }
    auto controller = from;
    while (controller) {
        // Tested before the container cases, so a sheet presented by a navigation controller wins
        // over the page on its stack.
        if (auto presented = controller->presentedViewController()) {
            controller = presented;
        } else if (auto* nav = dynamic_cast<NavigationController*>(controller.get())) {
            auto top = nav->topViewController();
            // An empty container is itself the answer, where going on would give null.
            if (!top) return controller;
            controller = top;
        } else if (auto* tabs = dynamic_cast<TabBarController*>(controller.get())) {
            auto selected = tabs->selectedViewController();
            if (!selected) return controller;
            controller = selected;
        } else {
            return controller;
        }
    }
    return controller;
}

void Application::reset() {
    SystemApp::reset();
    // Has to run while alertDevice_ and alertPresenter_ are still set, as they say what to take
    // off which device.
    removeSystemAlerts();
    // The delegate is dropped and the state set directly, so a reset sends no life cycle call or
    // notification.
    delegate_.reset();
    state_ = ApplicationState::inactive;
    opened_.clear();
    registered_ = false;
    launched_ = false;
    applicationIconBadgeNumber = 0;
}

int applicationMain(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
    Application& app = Application::shared();
    // The delegate has to be in place before launch, which skips its callbacks when there is none.
    // The main run loop then keeps the program going until run returns.
    app.setDelegate(std::move(delegate));
    app.launch(options);
    foundation::RunLoop::main().run();
    return 0;
}

}  // namespace ui
