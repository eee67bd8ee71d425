/*
 * Takes the shared Application through launch, background and foreground, push registration and
 * the opening of URLs, including the system apps that come in front of it. A delegate records its
 * callbacks as strings, so the order of a whole trip can be compared at once, while a TestDevice
 * supplies the phone's settings and its installed apps. Answers to requests arrive only when the
 * stage settles, which is why many checks come in pairs before and after it. Application is one
 * object for the process, so the tests reset it before setting it up and again when they are done.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/Device/ChargerAutomation.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/SystemApps.hpp"
#include "Platform/UI/Window.hpp"
#include "UITestSupport.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using namespace ui;

// Notes each callback by name in the order it arrives. didFinishLaunching answers true, and the
// token's bytes are kept beside the event so that their decoding can be checked.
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
    void didRegisterForRemoteNotifications(Application&, const foundation::Data& deviceToken) override {
        events.push_back("didRegister");
        token = deviceToken.bytes();
    }
    void didFailToRegisterForRemoteNotifications(Application&, const foundation::Error&) override {
        events.push_back("didFailToRegister");
    }
    std::vector<uint8_t> token;
};

// The app launched on the stage with a screen shown, its life cycle recorded.
struct LaunchedApp {
    Application& app = Application::shared();
    std::shared_ptr<AppRecorder> delegate = std::make_shared<AppRecorder>();
    std::shared_ptr<Window> window;
    // The order matters: reset drops what an earlier test left, the delegate is set before launch
    // so that it hears the launch, and the window is up by then. The launch events are therefore
    // already in the recorder; a test that wants only later ones clears them first.
    LaunchedApp(uitest::Stage& stage, const std::shared_ptr<ViewController>& screen) {
        app.reset();
        app.setDelegate(delegate);
        window = stage.show(screen);
        app.launch();
    }
};

TEST(Application, lifeCycleRunsInThePlatformOrderWithItsNotifications) {
    uitest::Stage stage;
    Application& app = Application::shared();
    app.reset();
    auto delegate = std::make_shared<AppRecorder>();
    app.setDelegate(delegate);
    // Recording starts before launch, as the launch itself posts the first two notifications.
    auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();
    app.launch();
    app.enterBackground();
    app.enterForeground();
    // One call may give several events: entering the background first resigns active, and entering
    // the foreground ends by becoming active again. The notifications below must follow in the
    // same order.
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
    // Still the six events from above: the failure is not reported from inside the call but when
    // the stage settles.
    EXPECT_EQ(delegate->events.size(), 6u);
    stage.settle();
    EXPECT_EQ(delegate->events.back(), "didFailToRegister");
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());

    // The device's token (kept as hex text) reaches the delegate as its bytes.
    {
        // Two hex digits make one byte, so "0a1bff" arrives as the three bytes 0x0a, 0x1b and
        // 0xff. The device exists only within these braces.
        device::TestDevice device({.configure = [](device::DeviceSettings& s) { s.pushToken = "0a1bff"; }});
        app.registerForRemoteNotifications();
        stage.settle();
        EXPECT_EQ(delegate->events.back(), "didRegister");
        EXPECT_EQ(delegate->token, (std::vector<uint8_t>{0x0a, 0x1b, 0xff}));
        EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    }
    app.reset();
}

TEST(Application, opensAreRecordedAndAnsweredByScheme) {
    uitest::Stage stage;
    Application& app = Application::shared();
    app.reset();
    std::vector<bool> answers;
    auto settings = *foundation::URL::string(Application::openSettingsURLString);
    auto unknown = *foundation::URL::string("shortcuts://x-callback-url/run");
    // The capture must exist before the opens whose lines it is asked for.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    app.open(settings, [&](bool ok) { answers.push_back(ok); });
    app.open(unknown, [&](bool ok) { answers.push_back(ok); });
    // Both completions wait for the stage to settle, the refused one as well, so a caller can't
    // count on an answer by the time open returns.
    EXPECT_TRUE(answers.empty());
    stage.settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // A URL that nothing opens is recorded all the same; the record tells what was asked for, and
    // the answers tell what succeeded.
    EXPECT_EQ(app.openedURLs(), (std::vector<foundation::URL>{settings, unknown}));
    // The device's log keeps them too, for whoever reads the device afterwards.
    EXPECT_TRUE(log.contains("Application: opened app-settings:"));
    EXPECT_TRUE(log.contains("Application: opened shortcuts://x-callback-url/run (nothing on the device opens it)"));
    app.reset();
}

// "app-settings:" brings the device's Settings app in front: the app goes to the background and
// off screen, a permission changes there, and the way back brings the app to the foreground.
TEST(Application, settingsOpenInFrontAndTheWayBackReturnsToTheApp) {
    device::TestDevice phone;
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    LaunchedApp launched(stage, screen);
    auto& app = launched.app;
    auto& delegate = launched.delegate;
    auto window = launched.window;
    std::string access = "None";
    // The row reads and writes the local string through closures that hold it by reference, so it
    // has to be removed from the device before this function ends.
    const auto row = phone.device().addSettingsRow(
        {"Photos", {"None", "Full Access"}, [&] { return access; }, [&](const std::string& option) { access = option; }});
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    // Drops the launch events, so that the lists below hold the trip to Settings and back alone.
    delegate->events.clear();

    app.open(*foundation::URL::string(Application::openSettingsURLString));
    stage.settle();
    EXPECT_EQ(phone.device().systemAppInFront(), "Settings");
    EXPECT_TRUE(log.contains("Settings opened (app-settings:)"));
    EXPECT_EQ(app.applicationState(), ApplicationState::background);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willResignActive", "didEnterBackground"}));
    auto settings = std::dynamic_pointer_cast<SystemAppController>(Interaction::topViewController());
    ASSERT_TRUE(settings) << Interaction::outline();
    // The app's screen is still there but covered, so it must not count as visible while Settings
    // is in front.
    EXPECT_FALSE(Interaction::isVisible(*screen->view()));
    EXPECT_NE(Interaction::outline().find("\"Full Access\""), std::string::npos) << Interaction::outline();

    auto options = settings->options("Photos");
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0]->accessibilityValue, "selected");
    // The tap goes through the row's setter into the string, and the same button objects then show
    // the new choice: the tick moves from "None" to "Full Access" without the options being
    // fetched again.
    ASSERT_TRUE(Interaction::tap(*options[1]));
    EXPECT_EQ(access, "Full Access");
    EXPECT_EQ(options[1]->accessibilityValue, "selected");
    EXPECT_EQ(options[0]->accessibilityValue, "not selected");

    ASSERT_TRUE(Interaction::tap(*settings->backToApp));
    EXPECT_FALSE(SystemApp::isOpen());
    EXPECT_FALSE(phone.device().systemAppInFront());
    EXPECT_EQ(app.applicationState(), ApplicationState::active);
    // The list was not cleared on the way, so it shows the two events of leaving followed by the
    // two of coming back.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willResignActive", "didEnterBackground",
                                                          "willEnterForeground", "didBecomeActive"}));
    EXPECT_TRUE(Interaction::isVisible(*screen->view()));
    // Settings has a place of its own in front; once it closes, the app's window must be the key
    // window again, not merely visible.
    EXPECT_EQ(Window::keyWindow(), window);
    phone.device().removeSettingsRow(row);
    app.reset();
}

// A privacy access changed in the Settings app ends the app, as the phone does: the way back brings
// it no foreground, and the host is told once to start it anew. An access the app never asked for
// is not listed; a change of one that is no privacy access (notifications) returns to the app.
TEST(Application, aPrivacyAccessChangedInSettingsEndsTheApp) {
    device::TestDevice phone;
    uitest::Stage stage;
    LaunchedApp launched(stage, std::make_shared<ViewController>());
    auto& app = launched.app;
    auto& delegate = launched.delegate;
    // An empty optional means the app never asked. Contacts starts refused, notifications granted,
    // and tracking is left empty so that its row is not listed.
    std::optional<bool> contacts = false, notifications = true, tracking;
    // These helpers make the closures a row needs. Capturing the reference parameter by reference
    // binds to the caller's optional itself, so the closures stay valid after the helper returns,
    // for as long as the three locals live.
    auto setter = [](std::optional<bool>& value) { return [&value](bool on) { value = on; }; };
    auto getter = [](std::optional<bool>& value) { return [&value] { return value; }; };
    // The third argument is true for Contacts alone, the one row here whose change ends the app.
    std::vector<uint64_t> rows{
        phone.device().addSettingsRow(device::switchRow("Contacts", 10, true, getter(contacts), setter(contacts))),
        phone.device().addSettingsRow(device::switchRow("Notifications", 30, false, getter(notifications), setter(notifications))),
        phone.device().addSettingsRow(device::switchRow("Allow Tracking", 40, false, getter(tracking), setter(tracking)))};
    const auto settingsURL = *foundation::URL::string(Application::openSettingsURLString);
    // Looked up afresh at each use, since Settings is opened twice and a page kept from the first
    // visit would not be the one in front on the second.
    auto page = [] { return std::dynamic_pointer_cast<SystemAppController>(Interaction::topViewController()); };

    app.open(settingsURL);
    stage.settle();
    ASSERT_TRUE(page()) << Interaction::outline();
    EXPECT_FALSE(page()->toggle("Allow Tracking")) << "never asked for";
    auto notificationsSwitch = page()->toggle("Notifications");
    ASSERT_TRUE(notificationsSwitch);
    EXPECT_TRUE(notificationsSwitch->isOn());
    ASSERT_TRUE(Interaction::toggleSwitch(*notificationsSwitch));
    EXPECT_EQ(notifications, false);
    ASSERT_TRUE(Interaction::tap(*page()->backToApp));
    EXPECT_EQ(app.applicationState(), ApplicationState::active);
    // Notifications went from on to off, yet the app came back active and nothing asks for a new
    // start.
    EXPECT_FALSE(SystemApp::relaunchWanted());

    app.open(settingsURL);
    stage.settle();
    auto contactsSwitch = page()->toggle("Contacts");
    ASSERT_TRUE(contactsSwitch);
    EXPECT_FALSE(contactsSwitch->isOn());
    // Here the access is granted, not withdrawn: turning it on ends the app just as well.
    ASSERT_TRUE(Interaction::toggleSwitch(*contactsSwitch));
    EXPECT_EQ(contacts, true);
    // Cleared after the switch is turned and before the way back, so an empty list afterwards
    // proves that neither willEnterForeground nor didBecomeActive was sent.
    delegate->events.clear();
    ASSERT_TRUE(Interaction::tap(*page()->backToApp));
    EXPECT_FALSE(SystemApp::isOpen());
    EXPECT_EQ(app.applicationState(), ApplicationState::background);
    EXPECT_TRUE(delegate->events.empty()) << "an ended app hears nothing";
    // Reading the answer uses it up. The first call names the access that changed and the second
    // is empty, so the host should keep the value from a single call.
    EXPECT_EQ(SystemApp::relaunchWanted(), "Contacts");
    EXPECT_FALSE(SystemApp::relaunchWanted()) << "told once";
    // The rows' closures refer to locals of this test, so they must leave the device before those
    // go.
    for (auto row : rows) phone.device().removeSettingsRow(row);
    app.reset();
}

// "shortcuts:" brings the Shortcuts app in front when the phone has it: its automation for a connected
// charger offers the app's intents that allow automations, and choosing one sets it up on the device.
TEST(Application, theShortcutsAppComesInFrontWhenThePhoneHasIt) {
    nimbora::testing::TemporaryBundle bundle{R"({"displayName": "Sample App"})"};
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the device is given the bundle as its resources. Only the first intent is marked eligible
    // for automations.
    std::ofstream(bundle.path() / "Intents.json") << R"({"intents": [
        {"className": "PlayIntent", "title": "Play Charging Animation", "eligibleForAutomations": true, "response": {"className": "PlayIntentResponse"}},
        {"className": "AskIntent", "title": "Ask", "response": {"className": "AskIntentResponse"}}]})";
    device::TestDevice phone{{.resourcesDirectory = bundle.path()}};
    uitest::Stage stage;
    Application& app = Application::shared();
    app.reset();
    auto screen = std::make_shared<ViewController>();
    stage.show(screen);
    app.launch();
    const auto shortcuts = *foundation::URL::string("shortcuts://x-callback-url");

    app.open(shortcuts);
    stage.settle();
    EXPECT_FALSE(SystemApp::isOpen()) << "a phone without the Shortcuts app opens nothing";

    // The device's list of URL schemes decides whether the app is there: the same URL that opened
    // nothing above now brings Shortcuts in front.
    phone.device().update([](device::DeviceSettings& s) { s.urlSchemes.push_back("shortcuts"); });
    app.open(shortcuts);
    stage.settle();
    EXPECT_EQ(phone.device().systemAppInFront(), "Shortcuts");
    EXPECT_EQ(app.applicationState(), ApplicationState::background);
    auto page = std::dynamic_pointer_cast<SystemAppController>(Interaction::topViewController());
    ASSERT_TRUE(page) << Interaction::outline();
    EXPECT_EQ(page->title(), "Shortcuts");
    auto options = page->options("When Charger Is Connected");
    // Two options for one eligible intent: the intent itself and a last one that is selected while
    // no automation is set up. "Ask" is not offered.
    ASSERT_EQ(options.size(), 2u) << Interaction::outline();
    EXPECT_EQ(options[0]->accessibilityLabel, "Play Charging Animation");
    EXPECT_EQ(options[1]->accessibilityValue, "selected") << "nothing is set up yet";
    ASSERT_TRUE(Interaction::tap(*options[0]));
    // What the device stores is the intent's class name, while the page shows its title.
    EXPECT_EQ(device::chargerAutomation(phone.device()), "PlayIntent");
    EXPECT_EQ(options[0]->accessibilityValue, "selected");
    // The chosen value is told once, by its row's tick, as the phone's settings do: no line repeats it.
    stage.settle();
    EXPECT_EQ(Interaction::outline().find("Label \"Play Charging Animation\""), std::string::npos) << Interaction::outline();
    // The query searches the whole screen, so images are narrowed to those inside the given row,
    // and hidden ones are left out: a row may hold its tick image without showing it.
    auto ticked = [&](const std::shared_ptr<Button>& row) {
        for (const auto& view : Interaction::findAll(ViewQuery::byType("ImageView")))
            if (view->isDescendant(row.get()) && Interaction::isVisible(*view)) return true;
        return false;
    };
    EXPECT_TRUE(ticked(options[0]));
    EXPECT_FALSE(ticked(options[1]));
    // The label takes the app's name from displayName in the bundle made above.
    EXPECT_EQ(page->backToApp->accessibilityLabel, "Back to Sample App");

    ASSERT_TRUE(Interaction::tap(*page->backToApp));
    EXPECT_FALSE(phone.device().systemAppInFront());
    EXPECT_EQ(app.applicationState(), ApplicationState::active);
    EXPECT_TRUE(Interaction::isVisible(*screen->view()));
    app.reset();
}

}  // namespace
