#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/TrackingManager.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Splash/StartupCommand.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor {
namespace {

using sdk::TrackingAuthorizationStatus;

class StartupCommandTests : public ::testing::Test {
protected:
    explicit StartupCommandTests(std::function<void(device::DeviceSettings&)> configure = {})
        : device(device::TestDevice::Options{.manualClock = true,
                                             .configure = std::move(configure),
                                             .resourcesDirectory = NIMBORA_RESOURCES_DIR,
                                             .requireAnsweredPrompts = false}) {
        sdk::ServiceLog::shared().clear();
    }
    device::TestDevice device;

    // Runs the command as a task of its own; the flag turns true when it has ended.
    std::shared_ptr<std::atomic<bool>> start(std::shared_ptr<const StartupCommand> command) {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        (void)foundation::Task<void>::run([command, ended]() -> foundation::Task<void> {
            co_await command->execute();
            *ended = true;
        });
        settle();
        return ended;
    }
    static void settle() {
        foundation::RunLoop::main().runUntil([] { return false; }, 0.05);
    }
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    static std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        return names;
    }
    static std::optional<std::string> userProperty(const std::string& name) {
        auto properties = sdk::Amplitude::instance()->userProperties();
        auto found = properties.find(name);
        if (found == properties.end() || !found->second.stringValue()) return std::nullopt;
        return *found->second.stringValue();
    }
};

// The photo library's first load holds the launch for at most 5 seconds; every other ending of its
// stream ends the wait at once, a completion without a value included.
TEST_F(StartupCommandTests, PhotoLoadEndsWithinItsLimit) {
    struct Case {
        const char* name;
        std::function<rx::Observable<rx::Unit>()> load;
        double endsAfter;
    };
    rx::PublishSubject<rx::Unit> late;
    const std::vector<Case> cases = {
        {"never answers", [] { return rx::Observable<rx::Unit>::never(); }, LoadAssetsCommand::timeLimit},
        {"completes empty", [] { return rx::Observable<rx::Unit>::empty(); }, 0},
        {"fails", [] { return rx::Observable<rx::Unit>::error(foundation::Error("no library")); }, 0},
        {"answers after 2 s",
         [] { return rx::Observable<rx::Unit>::just(rx::Unit{}).delay(2, rx::MainScheduler::instance()); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = std::make_shared<LoadAssetsCommand>();
        command->initialLoad = c.load;
        auto ended = start(command);
        if (c.endsAfter > 0) {
            advance(c.endsAfter - 0.1);
            EXPECT_FALSE(*ended);
            advance(0.1);
        }
        // The clock stands still here: waiting in real time only lets the task's thread finish.
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return ended->load(); }, 5));
    }
}

// A failing load and a problem the photo library reports (its index rebuilt, or no library at all) reach
// the launch and the log; the time limit and an empty load are no errors.
TEST_F(StartupCommandTests, PhotoLoadFailuresAndLibraryProblemsAreReportedNotDropped) {
    struct Case {
        const char* name;
        std::function<rx::Observable<rx::Unit>()> load;
        std::exception_ptr problem;
        std::vector<std::string> reported;
    };
    auto rebuilt = std::make_exception_ptr(foundation::Error("PhotosLibrary", 7, "the index was rebuilt"));
    const std::vector<Case> cases = {
        {"the load fails", [] { return rx::Observable<rx::Unit>::error(foundation::Error("no library")); }, nullptr,
         {"no library"}},
        {"the library was rebuilt", [] { return rx::Observable<rx::Unit>::just(rx::Unit{}); }, rebuilt,
         {"the index was rebuilt"}},
        {"completes empty", [] { return rx::Observable<rx::Unit>::empty(); }, nullptr, {}},
        {"never answers", [] { return rx::Observable<rx::Unit>::never(); }, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        auto reported = std::make_shared<std::vector<std::string>>();
        auto command = std::make_shared<LoadAssetsCommand>();
        command->initialLoad = c.load;
        command->libraryProblem = [problem = c.problem] { return problem; };
        command->reportError = [reported](std::exception_ptr error) {
            reported->push_back(foundation::localizedDescription(error));
        };
        auto ended = start(command);
        advance(LoadAssetsCommand::timeLimit);
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return ended->load(); }, 5));
        EXPECT_EQ(*reported, c.reported);
        for (const auto& text : c.reported) EXPECT_TRUE(log.contains(text));
    }
}

TEST_F(StartupCommandTests, DecidedTrackingAsksNothingAndEndsAfterTheDelay) {
    auto decided = std::make_shared<std::atomic<bool>>(false);
    device.device().update([](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::tracking, "deny"); });
    sdk::TrackingManager::requestTrackingAuthorization([decided](TrackingAuthorizationStatus) { *decided = true; });
    foundation::RunLoop::main().runUntil([decided] { return decided->load(); }, 5);
    ASSERT_TRUE(*decided);
    sdk::ServiceLog::shared().clear();

    auto command = std::make_shared<RequestTrackingIfNeededCommand>();
    command->analyticsService = AnalyticsService::make();
    auto ended = start(command);
    advance(0.9);
    EXPECT_FALSE(*ended);
    advance(0.1);
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(events().empty());
}

class TrackingRepeatTests : public StartupCommandTests {
protected:
    TrackingRepeatTests()
        : StartupCommandTests([](device::DeviceSettings& s) {
              s.prompts.setDefault(device::PromptKind::tracking, "notDetermined");
          }) {}
};

// A system that keeps answering "not determined" gets one more request once the app is active, and
// that answer is final: the launch does not spin on it.
TEST_F(TrackingRepeatTests, NotDeterminedIsAskedAgainOnceWhenActive) {
    auto authorizer = BugFixingTrackingAuthorizer::shared();
    EXPECT_EQ(foundation::UserDefaults::standard()->objectForKey("is_idfa_shown"), foundation::Value(false));
    auto status = std::make_shared<std::optional<TrackingAuthorizationStatus>>();
    (void)foundation::Task<void>::run([authorizer, status]() -> foundation::Task<void> {
        *status = co_await authorizer->requestTrackingAuthorization();
    });
    for (int i = 0; i < 10; ++i) advance(0.1);
    EXPECT_FALSE(status->has_value());  // waits for the app to become active
    authorizer->isActiveScenePhase = true;
    for (int i = 0; i < 10 && !status->has_value(); ++i) advance(0.1);
    ASSERT_TRUE(status->has_value());
    EXPECT_EQ(**status, TrackingAuthorizationStatus::notDetermined);
    EXPECT_TRUE(foundation::UserDefaults::standard()->boolForKey("is_idfa_shown"));
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("tracking").size() <= 4, true);
}

// A launch cancelled while the repeat waits for the app to become active ends the wait at once, instead
// of swallowing the cancellation on every turn and waiting for ever.
TEST_F(TrackingRepeatTests, CancellationEndsTheWaitForTheActiveApp) {
    auto authorizer = BugFixingTrackingAuthorizer::shared();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto task = foundation::Task<void>::run([authorizer, ended, cancelled]() -> foundation::Task<void> {
        try {
            (void)co_await authorizer->requestTrackingAuthorization();
        } catch (const foundation::CancellationError&) {
            *cancelled = true;
        }
        *ended = true;
    });
    for (int i = 0; i < 5; ++i) advance(0.1);
    ASSERT_FALSE(*ended);  // waiting for the app to become active
    task.cancel();
    for (int i = 0; i < 3 && !*ended; ++i) advance(0.1);
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(*cancelled);
}

// The failures the commands handle themselves are still logged; a failed photo load once, in the
// device's log with the photo library's other problems.
TEST_F(StartupCommandTests, HandledFailuresAreLogged) {
    foundation::LogCapture debug;
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    auto command = std::make_shared<LoadAssetsCommand>();
    command->initialLoad = [] { return rx::Observable<rx::Unit>::error(foundation::Error("no library")); };
    auto ended = start(command);
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return ended->load(); }, 5));
    int logged = 0;
    for (const auto* capture : {&debug, &log})
        for (const auto& line : capture->lines()) logged += line.find("no library") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(log.contains("LoadAssetsCommand failed: no library"));
}

// The start-up hands the remote configuration the app version's parts as its text gives them: with a
// two-digit part, "2.4.10" is older than 2.5.0 (a digits form would make it 24.1.0).
TEST(StartupVersionTests, RemoteConfigurationGetsTheVersionFromItsText) {
    nimbora::testing::TemporaryDirectory resources;
    std::ofstream(resources.path() / "Info.json")
        << R"({"bundleIdentifier":"gen.halvren.app.vevizor","shortVersion":"2.4.10","buildVersion":"57"})";
    device::TestDevice device(
        device::TestDevice::Options{.manualClock = true, .resourcesDirectory = resources.path()});
    auto service = RemoteConfigService::make();
    auto command = std::make_shared<RemoteConfigSetupCommand>();
    command->remoteConfigSerice = service;
    command->analyticsService = AnalyticsService::make();
    command->storage = DefaultStorage::shared();
    command->remoteConfig = [] { return std::make_shared<testing::FakeRemoteConfig>(); };
    auto ended = std::make_shared<std::atomic<bool>>(false);
    (void)foundation::Task<void>::run([command, ended]() -> foundation::Task<void> {
        co_await command->execute();
        *ended = true;
    });
    for (int i = 0; i < 5 && !*ended; ++i) {
        device.clock()->advance(1);
        foundation::RunLoop::main().runUntil([ended] { return ended->load(); }, 0.05);
    }
    ASSERT_TRUE(*ended);
    EXPECT_EQ(service->extractSuitableTestName("new_thing_2_5_0"), "");
    EXPECT_EQ(service->extractSuitableTestName("new_thing_2_4_10"), "new_thing_2_4_10");
    EXPECT_EQ(service->extractSuitableTestName("new_thing_2_4_9"), "new_thing_2_4_9");
}

TEST_F(StartupCommandTests, FailingRemoteFetchStillRecordsTheTestGroups) {
    foundation::UserDefaults::standard()->set(foundation::Value(std::vector<std::string>{"stored_test_a"}), "abtest");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto client = std::make_shared<testing::FakeRemoteConfig>();
        client->fetchError = foundation::Error("offline");
        auto command = std::make_shared<RemoteConfigSetupCommand>();
        command->remoteConfigSerice = RemoteConfigService::make();
        command->analyticsService = AnalyticsService::make();
        command->storage = DefaultStorage::shared();
        command->remoteConfig = [client] { return client; };
        auto ended = start(command);
        for (int i = 0; i < 5 && !*ended; ++i) advance(1);
        ASSERT_TRUE(*ended);
        auto entries = foundation::UserDefaults::standard()->stringArrayForKey("abtest").value_or(std::vector<std::string>{});
        std::set<std::string> unique(entries.begin(), entries.end());
        EXPECT_EQ(unique.size(), entries.size()) << "an entry was appended twice";
        std::string joined;
        for (const auto& entry : entries) joined += (joined.empty() ? "" : ",") + entry;
        EXPECT_EQ(userProperty("ab_test"), joined);
    }
}

TEST_F(StartupCommandTests, ThemeIsAlwaysDarkAndTheSystemStyleIsReported) {
    for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        ui::Screen::main().setUserInterfaceStyle(style);
        ThemeManager::shared().setTheme(Theme::light);
        auto command = std::make_shared<UpdateSystemThemeCommand>();
        command->analyticsService = AnalyticsService::make();
        command->themeManager = &ThemeManager::shared();
        auto ended = start(command);
        foundation::RunLoop::main().runUntil([ended] { return ended->load(); }, 5);
        ASSERT_TRUE(*ended);
        EXPECT_EQ(ThemeManager::shared().theme(), Theme::dark);
        EXPECT_EQ(userProperty("system_theme"), style == ui::UserInterfaceStyle::dark ? "dark" : "light");
    }
    ui::Screen::main().reset();
}

}  // namespace
}  // namespace vevizor
