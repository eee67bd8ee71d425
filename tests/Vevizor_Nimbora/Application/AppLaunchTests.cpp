#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Net/JWT.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/UserNotificationCenter.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/Toolbar.hpp"
#include "Tools/ImageFixtures/Bombs.hpp"
#include "Tools/MakeDevice/DeviceBuilder.hpp"
#include "Vevizor_Nimbora/Application/AppDelegate.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Support/LoopbackServer.hpp"

namespace vevizor {
namespace {

std::string jwt(const nlohmann::json& claims) {
    return net::base64URLEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + net::base64URLEncode(claims.dump()) +
           ".c2lnbmF0dXJl";
}

// A phone with a small generated library, the backend on a loopback server, and the system prompts
// answered as a person would: tracking and photos allowed, contacts refused.
class AppLaunchTests : public ::testing::Test {
protected:
    device::TestDevice device{device::TestDevice::Options{
        .manualClock = true,
        .configure =
            [](device::DeviceSettings& settings) {
                settings.prompts.setDefault(device::PromptKind::tracking, "allow");
                settings.prompts.setDefault(device::PromptKind::photoAuthorization, "allow");
                settings.prompts.setDefault(device::PromptKind::notifications, "deny");
                settings.prompts.setDefault(device::PromptKind::contacts, "deny");
            },
        .resourcesDirectory = NIMBORA_RESOURCES_DIR,
    }};
    nimbora::testing::LoopbackServer server;
    std::shared_ptr<AppDelegate> delegate;

    void SetUp() override {
        devicebuilder::BuildOptions options;
        options.photos = 8;
        options.photoWidth = 320;
        options.photoHeight = 240;
        options.videoWidth = 160;
        options.videoHeight = 90;
        library = devicebuilder::buildDevice(device.folder().root, options);
        const auto token = jwt({{"internalId", "backend-1"}, {"email", ""}, {"fullName", ""}, {"created_at", ""}});
        server.answer("POST", "/v3/signup",
                      nimbora::testing::LoopbackServer::Answer::json(
                          200, nlohmann::json{{"token", token}, {"refresh", "refresh-1"}}.dump()));
        server.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
            {"backendBaseURL", server.url("")},
            {"gmailUsersBaseURL", server.url("/gmail/v1/users")},
            {"googleAPIsRootURL", server.url("")},
            {"googleTokenURL", server.url("/token")},
            {"mailFallbackDomain", "gmail.com"},
            {"attributionAppID", "id1"},
            {"attributionDevKey", "attribution-key"},
            {"productAnalyticsAPIKey", "analytics-key"},
            {"productAnalyticsServerURL", server.url("/analytics")},
            {"adMediationAppKey", "ad-key-01"},
            {"bannerPlacementID", "banner"},
        }));
    }
    void TearDown() override {
        quit();
        server.stop();
        net::BuildSettings::setShared(nullptr);
        ui::AssetCatalog::setMain(nullptr);
    }

    // One launch of the app, as a new process on the same phone would start it.
    // A returning user's phone has the onboarding behind it, so the launch goes to the tabs at once.
    void launch(bool returningUser = false, const ui::LaunchOptions& options = {}) {
        device.device().install(device::ProcessRole::app, NIMBORA_RESOURCES_DIR);
        if (returningUser) foundation::UserDefaults::standard()->set(foundation::Value(true), "onboardingWasShown");
        sdk::ServiceLog::shared().clear();
        delegate = AppLaunch::launch(options);
        ui::Application::shared().becomeActive();
    }
    void quit() {
        delegate.reset();
        ui::Application::shared().reset();
        foundation::RunLoop::main().runUntilIdle();
    }
    // Lets time pass on the phone until `done` holds; false when it did not within `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        for (double passed = 0; passed < seconds; passed += 0.1) {
            foundation::RunLoop::main().runUntil(done, 0.02);
            if (done()) return true;
            device.clock()->advance(0.1);
        }
        return done();
    }
    static std::string text(const std::string& identifier) {
        auto label = std::dynamic_pointer_cast<ui::Label>(ui::Interaction::find(identifier));
        return label ? label->text().value_or("") : "<none>";
    }
    static bool homeShown() { return ui::Interaction::find("similarPhotos") != nullptr; }
    // A first launch goes through the onboarding remote configuration chooses (the stories pages when it
    // names none): taps on the right of the pages move on, and one on the last page ends it.
    bool walkOnboarding() {
        if (!runUntil([] { return ui::Interaction::find("storiesPages") != nullptr; }, 10)) return false;
        for (int page = 0; page < 8 && !homeShown(); ++page) {
            if (auto pages = ui::Interaction::find("storiesPages")) ui::Interaction::tap(*pages, {0.75, 0.5});
            runUntil(homeShown, 1);
        }
        return runUntil(homeShown);
    }
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        return names;
    }

    devicebuilder::BuildReport library;
};

TEST_F(AppLaunchTests, FirstAndLaterLaunchReachTheHomeScreen) {
    auto defaults = [] { return foundation::UserDefaults::standard(); };
    launch();
    EXPECT_EQ(defaults()->integerForKey("currentSession"), 1);
    EXPECT_FALSE(homeShown());  // the splash holds until the start-up commands end
    // The social SDK's launch handler gets the application object and the launch's options.
    const auto handlers = sdk::ServiceLog::shared().calls("facebook");
    ASSERT_FALSE(handlers.empty());
    EXPECT_EQ(handlers[0].call, "didFinishLaunching");
    EXPECT_EQ(handlers[0].arguments["application"], true);
    EXPECT_EQ(handlers[0].arguments["launchOptions"], nlohmann::json::object());
    EXPECT_FALSE(defaults()->boolForKey("onboardingWasShown"));
    ASSERT_TRUE(walkOnboarding()) << ui::Interaction::outline();
    EXPECT_TRUE(defaults()->boolForKey("onboardingWasShown"));
    EXPECT_TRUE(defaults()->boolForKey("is_idfa_shown"));
    EXPECT_EQ(server.requests().size() >= 1, true);

    // The small library: one video and one screenshot among the stills.
    ASSERT_TRUE(runUntil([] { return text("organizeVideos.count") == "1 videos"; }, 10)) << ui::Interaction::outline();
    EXPECT_EQ(text("screenshots.count"), "1 photos");
    EXPECT_NE(text("screenshots.size"), "0 GB");
    ASSERT_TRUE(runUntil([] { return text("usedPercentage").find("% used") != std::string::npos; }, 10));
    EXPECT_EQ(text("usedStorage"), "96 GB used from 128 GB");
    EXPECT_EQ(text("manageContacts.count"), "Unlock");

    // A battery change asks the device widget to be drawn again.
    device.device().update([](device::DeviceSettings& settings) { settings.batteryLevel = 0.3; });
    ASSERT_TRUE(runUntil([] { return !sdk::ServiceLog::shared().calls("widgetCenter").empty(); }, 1));
    auto reloads = sdk::ServiceLog::shared().calls("widgetCenter");
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].arguments["kind"], "gen.halvren.app.vevizor.device.widget");

    // A tapped notification reaches the app delegate and is recorded.
    sdk::NotificationRequest reminder;
    reminder.identifier = "cleaning-reminder";
    sdk::UserNotificationCenter::current()->tap(reminder);
    ASSERT_TRUE(runUntil([&] {
        auto names = events();
        return std::find(names.begin(), names.end(), "push_opened") != names.end();
    }, 1));

    // The launch that completed the onboarding offers the cleaning reminders, once.
    ASSERT_TRUE(runUntil([] { return ui::Interaction::find("remindersNoThanks") != nullptr; }, 5));
    EXPECT_TRUE(defaults()->boolForKey("isNotificationRemindersModalShown"));
    auto tapped = ui::Interaction::tap("remindersNoThanks");
    ASSERT_TRUE(tapped) << tapped.reason << ui::Interaction::outline(true);
    ASSERT_TRUE(runUntil([] { return ui::Interaction::find("remindersNoThanks") == nullptr; }, 2));
    auto logged = events();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "set_cleaning_reminders_no_tap"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "idfa_popup_accessAllow"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "main_screen_view"), logged.end());
    quit();

    // The backend user of the first launch reached the analytics identity.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "first_launch"), 1);
    EXPECT_FALSE(DefaultStorage::shared()->isFirstLaunch());

    launch();
    EXPECT_EQ(defaults()->integerForKey("currentSession"), 2);
    ASSERT_TRUE(runUntil(homeShown)) << ui::Interaction::outline();
    logged = events();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "app_launch"), 1) << "a later launch logs its launch";
    // Tracking was decided in the first launch: no prompt this time.
    EXPECT_EQ(std::find(logged.begin(), logged.end(), "idfa_popup_access_request"), logged.end());
    ASSERT_TRUE(runUntil([] { return text("organizeVideos.count") == "1 videos"; }, 10));
    EXPECT_EQ(ui::Interaction::find("remindersNoThanks"), nullptr);

    // A tile opens its cleaning grid on the home tab's own stack.
    ASSERT_TRUE(static_cast<bool>(ui::Interaction::tap("screenshots"))) << ui::Interaction::outline();
    runUntil([] { return false; }, 1);
    EXPECT_FALSE(homeShown());
    EXPECT_EQ(topMostViewController(std::static_pointer_cast<ui::ViewController>(delegate->navController))->className(), "CleanAssetsViewController");
    logged = events();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "screenshots_tap"), logged.end());
}

// The launch hands the application and its options to the analytics SDKs, signs Google out only on
// the very first launch, and sets the look every bar and search field of the app starts with.
TEST_F(AppLaunchTests, TheLaunchHandsItsOptionsOnAndSetsTheGlobalLook) {
    auto calls = [](const std::string& service, const std::string& name) {
        std::vector<nlohmann::json> arguments;
        for (const auto& call : sdk::ServiceLog::shared().calls(service))
            if (call.call == name) arguments.push_back(call.arguments);
        return arguments;
    };
    ui::LaunchOptions options;
    options.url = foundation::URL::string("vevizor://open");
    options.shortcutItemType = "clean";
    launch(true, options);
    auto launches = calls("facebook", "didFinishLaunching");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["application"], true);
    EXPECT_EQ(launches[0]["launchOptions"], (nlohmann::json{{"UIApplicationLaunchOptionsURLKey", "vevizor://open"}, {"UIApplicationLaunchOptionsShortcutItemKey", "clean"}}));
    EXPECT_EQ(calls("googleSignIn", "signOut").size(), 1u);

    const auto white = ui::Color::named("white");
    ASSERT_TRUE(white);
    const auto& bars = ui::NavigationBar::appearance();
    EXPECT_EQ(bars.tintColor, white);
    for (const auto& appearance : {bars.standardAppearance, bars.scrollEdgeAppearance}) {
        ASSERT_TRUE(appearance);
        EXPECT_TRUE(appearance->transparent);
        ASSERT_TRUE(appearance->backIndicatorImage);
        EXPECT_EQ(appearance->backIndicatorImage->assetName(), "arrowBack");
        ASSERT_TRUE(appearance->backIndicatorTransitionMaskImage);
        EXPECT_EQ(appearance->backIndicatorTransitionMaskImage->assetName(), "arrowBack");
        EXPECT_EQ(appearance->largeTitleTextAttributes.font, ui::Font::systemFont(34, ui::FontWeight::bold));
        EXPECT_EQ(appearance->largeTitleTextAttributes.foregroundColor, white);
        EXPECT_EQ(appearance->titleTextAttributes.font, ui::Font::systemFont(17, ui::FontWeight::medium));
        EXPECT_EQ(appearance->titleTextAttributes.foregroundColor, white);
    }
    const auto& toolbars = ui::Toolbar::appearance();
    EXPECT_FALSE(toolbars.isTranslucent);
    EXPECT_EQ(toolbars.barTintColor, ui::Color::named("dark"));
    EXPECT_EQ(toolbars.tintColor, white);
    EXPECT_EQ(ui::SearchBar::textFieldAppearance().textColor, ui::Color::whiteColor());
    ASSERT_TRUE(runUntil(homeShown)) << ui::Interaction::outline();
    quit();

    launch(true);
    EXPECT_TRUE(calls("googleSignIn", "signOut").empty());
    launches = calls("facebook", "didFinishLaunching");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["launchOptions"], nlohmann::json::object());
}

// What another process left in the place of the defaults file (a FIFO nobody writes to) and a photo
// whose header claims 60000 x 60000 pixels in the library do not stop the launch: the home screen
// shows, the FIFO is kept aside as a damaged defaults file, and the app's values are written anew.
TEST_F(AppLaunchTests, AFIFOForTheDefaultsAndAnImageBombDoNotStopTheLaunch) {
    device.device().install(device::ProcessRole::app, NIMBORA_RESOURCES_DIR);
    const auto& environment = foundation::environment();
    const auto suite = environment.preferencesDirectory / (environment.bundleIdentifier + ".json");
    std::filesystem::create_directories(suite.parent_path());
    ASSERT_EQ(::mkfifo(suite.c_str(), 0600), 0);
    const auto bombs = device.folder().root / "bombs";
    std::filesystem::create_directories(bombs);
    const auto bomb = imagefixtures::jpegClaiming(60000, 60000, true);
    std::ofstream(bombs / "IMG_9999.JPG", std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), std::streamsize(bomb.size()));
    EXPECT_EQ(photos::Library::shared()->import(bombs).addedIdentifiers.size(), 1u);
    launch(true);
    ASSERT_TRUE(runUntil(homeShown)) << ui::Interaction::outline();
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("currentSession"), 1);
    EXPECT_TRUE(foundation::UserDefaults::standard()->synchronize());
    std::string keptAside = suite.string() + ".corrupt-1";
    struct stat status {};
    ASSERT_EQ(::lstat(keptAside.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::lstat(suite.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
}

// Offline at launch, the no-internet sheet covers the app until its "OK" is tapped or the network is
// back; the launch goes on behind it either way.
TEST_F(AppLaunchTests, OfflineLaunchShowsTheNoInternetSheet) {
    auto setNetwork = [&](device::NetworkReachability network) {
        device.device().update([network](device::DeviceSettings& settings) { settings.network = network; });
    };
    auto sheet = [] {
        return ui::Interaction::find(ui::ViewQuery::byText("No internet connection"));
    };
    for (const bool tapOK : {true, false}) {
        SCOPED_TRACE(tapOK ? "OK tapped" : "network back");
        setNetwork(device::NetworkReachability::notReachable);
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        launch(true);
        ASSERT_TRUE(runUntil([&] { return sheet() != nullptr; }, 2)) << ui::Interaction::outline();
        // The whole sheet along the bottom, edge to edge, with nothing of its layout given up.
        auto card = ui::MessagePresenter::shared().current();
        ASSERT_NE(card, nullptr);
        const auto screen = ui::Screen::main().bounds();
        const auto frame = card->convertTo(card->bounds(), nullptr);
        EXPECT_EQ(frame.minX(), 0);
        EXPECT_EQ(frame.width(), screen.width());
        EXPECT_EQ(frame.maxY(), screen.height());
        const auto heading = sheet()->convertTo(sheet()->bounds(), nullptr);
        EXPECT_EQ(heading.width(), frame.width() - 32) << "the heading spans the card inside its insets";
        for (const auto& line : log.lines())
            EXPECT_EQ(line.find("Unable to simultaneously satisfy constraints"), std::string::npos) << line;
        EXPECT_NE(ui::Interaction::find(ui::ViewQuery::byText(
                      "Please check your internet connection and try again to use online features")),
                  nullptr);
        auto logged = events();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "no_internet_connection"), 1);
        ui::Interaction::tapMessageDimming();
        EXPECT_NE(sheet(), nullptr) << "a tap beside the sheet leaves it";
        ASSERT_TRUE(runUntil(homeShown)) << ui::Interaction::outline();
        EXPECT_NE(sheet(), nullptr);
        if (tapOK) {
            auto tapped = ui::Interaction::tapText("OK");
            ASSERT_TRUE(tapped) << tapped.reason << ui::Interaction::outline(true);
        } else {
            setNetwork(device::NetworkReachability::wifi);
        }
        EXPECT_TRUE(runUntil([&] { return sheet() == nullptr; }, 2)) << ui::Interaction::outline();
        logged = events();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "no_internet_connection"), 1);
        quit();
    }
}

}  // namespace
}  // namespace vevizor
