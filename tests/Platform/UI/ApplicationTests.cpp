#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/Application.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

class AppRecorder : public ApplicationDelegate {
public:
    std::vector<std::string> events;
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        events.push_back("didFinishLaunching");
        return true;
    }
    void didBecomeActive(Application&) override { events.push_back("didBecomeActive"); }
    void willResignActive(Application&) override { events.push_back("willResignActive"); }
    void didEnterBackground(Application&) override { events.push_back("didEnterBackground"); }
    void willEnterForeground(Application&) override { events.push_back("willEnterForeground"); }
    void didFailToRegisterForRemoteNotifications(Application&, const foundation::Error&) override {
        events.push_back("didFailToRegister");
    }
};

TEST(Application, lifeCycleRunsInThePlatformOrderWithItsNotifications) {
    uitest::Stage stage;
    Application& app = Application::shared();
    app.reset();
    auto delegate = std::make_shared<AppRecorder>();
    app.setDelegate(delegate);
    auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();
    app.launch();
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"didFinishLaunching", "didBecomeActive", "willResignActive",
                                                          "didEnterBackground", "willEnterForeground", "didBecomeActive"}));
    EXPECT_EQ(posts->names(), (std::vector<std::string>{
                                  foundation::UIApplicationDidFinishLaunchingNotification,
                                  foundation::UIApplicationDidBecomeActiveNotification,
                                  foundation::UIApplicationWillResignActiveNotification,
                                  foundation::UIApplicationDidEnterBackgroundNotification,
                                  foundation::UIApplicationWillEnterForegroundNotification,
                                  foundation::UIApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(app.applicationState(), ApplicationState::active);

    // Without a device there is no push token: registration fails, on main, later.
    app.registerForRemoteNotifications();
    EXPECT_EQ(delegate->events.size(), 6u);
    stage.settle();
    EXPECT_EQ(delegate->events.back(), "didFailToRegister");
    app.reset();
}

TEST(Application, opensAreRecordedAndAnsweredByScheme) {
    uitest::Stage stage;
    Application& app = Application::shared();
    app.reset();
    std::vector<bool> answers;
    auto settings = *foundation::URL::string(Application::openSettingsURLString);
    auto unknown = *foundation::URL::string("shortcuts://x-callback-url/run");
    app.open(settings, [&](bool ok) { answers.push_back(ok); });
    app.open(unknown, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    stage.settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(app.openedURLs(), (std::vector<foundation::URL>{settings, unknown}));
    app.reset();
}

}  // namespace
