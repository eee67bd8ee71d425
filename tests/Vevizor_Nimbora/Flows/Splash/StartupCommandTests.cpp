/*
 * Runs the launch commands as coroutine tasks on a simulated device whose clock moves only when a
 * test advances it, and checks when they end and what they leave behind. A test sets a command's
 * dependencies, starts it, steps the clock and turns the main run loop, then reads shared state:
 * the service log, user defaults, log captures or the theme. Simulated time decides whether a wait
 * is over, while the timeouts given to the run loop are real time and only let tasks finish.
 * Because the service log is shared, it is cleared before anything is measured.
 */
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

// Base of the fixtures below. Derived ones pass a settings function, since prompt answers have to
// be in place when the device is built.
class StartupCommandTests : public ::testing::Test {
protected:
    explicit StartupCommandTests(std::function<void(device::DeviceSettings&)> configure = {})
        : device(device::TestDevice::Options{.manualClock = true,
                                             .configure = std::move(configure),
                                             .resourcesDirectory = NIMBORA_RESOURCES_DIR,
                                             .requireAnsweredPrompts = false}) {
        // The log is shared by the whole process, so calls left by an earlier test would otherwise
        // be counted here.
        sdk::ServiceLog::shared().clear();
    }
    device::TestDevice device;

    // Runs the command as a task of its own; the flag turns true when it has ended.
    std::shared_ptr<std::atomic<bool>> start(std::shared_ptr<const StartupCommand> command) {
        // Held jointly by the test and the task, so the flag stays valid whichever of them
        // finishes first.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        (void)foundation::Task<void>::run([command, ended]() -> foundation::Task<void> {
            co_await command->execute();
            *ended = true;
        });
        // Lets the command reach its first wait before the caller moves the clock. A wait begun
        // after an advance would count from the later time and end too late.
        settle();
        return ended;
    }
    // The condition is never true, so the loop turns for the full 0.05 s of real time. The device
    // clock does not move meanwhile.
    static void settle() {
        foundation::RunLoop::main().runUntil([] { return false; }, 0.05);
    }
    // Moves the simulated time first and then turns the loop, so that work which has just come due
    // runs before the caller's next check.
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    // Names of the logged Amplitude events in call order. Other calls to that service, such as
    // setting user properties, are left out.
    static std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        return names;
    }
    // A missing property and one that is not a string both give nullopt, so comparing the result
    // with an expected text fails in either case.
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
        // Seconds on the simulated clock. 0 means the command must end without the clock moving at
        // all.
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
        // Replaces the photo library's load with the case's stream, so its ending and timing are
        // fully known.
        command->initialLoad = c.load;
        auto ended = start(command);
        // Checks the limit from both sides. For the 2 s case the command must still run at 1.9 s
        // and end at 2.0 s, which catches a wait that is too short as well as one that is too
        // long.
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
        // Texts expected both in the command's error callback and in the system log. An empty list
        // means the callback must never be called.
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
        // Created anew for each case, so a line logged by an earlier case cannot satisfy this one.
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        auto reported = std::make_shared<std::vector<std::string>>();
        auto command = std::make_shared<LoadAssetsCommand>();
        command->initialLoad = c.load;
        // Copies the problem out of the case, so the function does not depend on the loop's
        // reference. A null pointer stands for a library without problems.
        command->libraryProblem = [problem = c.problem] { return problem; };
        command->reportError = [reported](std::exception_ptr error) {
            reported->push_back(foundation::localizedDescription(error));
        };
        auto ended = start(command);
        // The whole limit passes in each case. Only the load that never answers needs it to end,
        // and reaching the limit must still report nothing.
        advance(LoadAssetsCommand::timeLimit);
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return ended->load(); }, 5));
        // Compares the whole list, so an error reported twice fails just like one that is dropped.
        EXPECT_EQ(*reported, c.reported);
        for (const auto& text : c.reported) EXPECT_TRUE(log.contains(text));
    }
}

TEST_F(StartupCommandTests, DecidedTrackingAsksNothingAndEndsAfterTheDelay) {
    auto decided = std::make_shared<std::atomic<bool>>(false);
    // Set after the device is built, which is early enough here because the prompt is first
    // requested on the next line.
    device.device().update([](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::tracking, "deny"); });
    sdk::TrackingManager::requestTrackingAuthorization([decided](TrackingAuthorizationStatus) { *decided = true; });
    // The answer needs no simulated time, so the clock stays at its start and the delay measured
    // below is not shortened.
    foundation::RunLoop::main().runUntil([decided] { return decided->load(); }, 5);
    ASSERT_TRUE(*decided);
    // Drops what the preparing request logged, so the final check sees only the command's own
    // events.
    sdk::ServiceLog::shared().clear();

    auto command = std::make_shared<RequestTrackingIfNeededCommand>();
    command->analyticsService = AnalyticsService::make();
    auto ended = start(command);
    // The delay is one second even when there is nothing to ask: still running at 0.9 s, ended at
    // 1.0 s.
    advance(0.9);
    EXPECT_FALSE(*ended);
    advance(0.1);
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(events().empty());
}

// One row of the parameterised test: how the prompt is answered and what the analytics must then
// show.
struct TrackingAnswer {
    const char* name;
    // Given to the device as the default answer to the tracking prompt, before the command runs.
    const char* answer;
    bool cancelled;  // the launch is cancelled during the first second's wait
    // Expected value of the "idfa_status" user property. It differs from the answer's own word:
    // "deny" is reported as "discard".
    const char* status;
    // Event expected straight after the access request event.
    const char* event;
    // Whether the Facebook tracking flag must be set to true. When false, no call is expected at
    // all, not a call with false.
    bool advertiserTracking;
};

class TrackingAnswerTests : public StartupCommandTests, public ::testing::WithParamInterface<TrackingAnswer> {
protected:
    // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
    // the fixture.
    TrackingAnswerTests()
        : StartupCommandTests([](device::DeviceSettings& s) {
              s.prompts.setDefault(device::PromptKind::tracking, GetParam().answer);
          }) {}
};

// The prompt's answer is reported as the user gave it, and a cancelled wait still leads to the prompt.
TEST_P(TrackingAnswerTests, TheAnswerIsReported) {
    const auto& c = GetParam();
    auto command = std::make_shared<RequestTrackingIfNeededCommand>();
    command->analyticsService = AnalyticsService::make();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Started here and not through start(), which discards the task, because the cancelled case
    // needs the handle.
    auto task = foundation::Task<void>::run([command, ended]() -> foundation::Task<void> {
        co_await command->execute();
        *ended = true;
    });
    settle();
    if (c.cancelled) {
        // Cancels halfway through the first second. The clock does not move again after this, so
        // the prompt can be reached only if cancelling ends the wait, not by the remaining 0.5 s
        // passing.
        advance(0.5);
        task.cancel();
    } else {
        advance(1);
    }
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return ended->load(); }, 5));
    // Exact list and order: one request, then one answer. A second prompt or a repeated report
    // would fail here.
    EXPECT_EQ(events(), (std::vector<std::string>{"idfa_popup_access_request", c.event}));
    EXPECT_EQ(userProperty("idfa_status"), c.status);
    std::vector<sdk::ServiceCall> flag;
    for (const auto& call : sdk::ServiceLog::shared().calls("facebook"))
        if (call.call == "setAdvertiserTrackingEnabled") flag.push_back(call);
    // Has to be an ASSERT, since the element is read below and a missing call would index an empty
    // vector.
    ASSERT_EQ(flag.size(), c.advertiserTracking ? 1u : 0u);
    if (c.advertiserTracking) {
        EXPECT_EQ(flag[0].arguments["enabled"], true);
    }
}

// The cancelled row expects the same results as the allowed one, because cancelling must not alter
// what is reported. Each row's name becomes part of the test name, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, TrackingAnswerTests,
                         ::testing::Values(TrackingAnswer{"allowed", "allow", false, "allow", "idfa_popup_accessAllow", true},
                                           TrackingAnswer{"denied", "deny", false, "discard", "idfa_popup_acess_discard", false},
                                           TrackingAnswer{"cancelled", "allow", true, "allow", "idfa_popup_accessAllow", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tracking prompt raised during the run is answered "allow", so the runner is not held up by an
// open question.
class StartupRunnerTests : public StartupCommandTests {
protected:
    StartupRunnerTests()
        : StartupCommandTests([](device::DeviceSettings& s) {
              s.prompts.setDefault(device::PromptKind::tracking, "allow");
          }) {}
};

// The launch commands and the extra ones run at the same time, and the runner returns only when the
// last of them has ended.
TEST_F(StartupRunnerTests, TheRunnerRunsTheExtraCommandsAlongsideAndWaitsForAll) {
    struct Sleeper final : StartupCommand {
        Sleeper(double seconds, std::shared_ptr<std::atomic<int>> ended) : seconds(seconds), ended(std::move(ended)) {}
        double seconds;
        std::shared_ptr<std::atomic<int>> ended;
        foundation::Task<void> execute() const override {
            // Keeps the counter in the coroutine's own frame. The coroutine holds the command only
            // through a plain this pointer, so after the sleep it no longer needs the command to
            // exist.
            auto count = ended;
            co_await foundation::Task<>::sleep(seconds);
            ++*count;
        }
    };
    // Starts from the theme the launch does not leave behind, so finding dark at the end proves
    // that a launch command changed it.
    ThemeManager::shared().setTheme(Theme::light);
    auto ended = std::make_shared<std::atomic<int>>(0);
    // Two equal sleeps: side by side they end at 8 s, one after the other only at 16 s.
    StartupCommands extra{std::make_shared<Sleeper>(8, ended), std::make_shared<Sleeper>(8, ended)};
    auto done = std::make_shared<std::atomic<bool>>(false);
    (void)foundation::Task<void>::run([extra, done]() -> foundation::Task<void> {
        co_await runStartupCommands(extra);
        *done = true;
    });
    settle();
    // Seven steps of 1 s plus 0.9 s give 7.9 s, just before the sleepers are due. The loop turns
    // after each step, so follow-up waits can begin along the way.
    for (int second = 0; second < 7; ++second) advance(1);
    advance(0.9);
    EXPECT_FALSE(*done);
    EXPECT_EQ(*ended, 0);
    advance(0.1);
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return done->load(); }, 5));
    EXPECT_EQ(*ended, 2);
    EXPECT_EQ(ThemeManager::shared().theme(), Theme::dark);  // a launch command of its own ran too
}

// The prompt is answered "notDetermined" each time, which brings the authorizer to its repeat
// request.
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
    // The key already holds an explicit false before any request is made. It must be true once the
    // repeated request has ended.
    EXPECT_EQ(foundation::UserDefaults::standard()->objectForKey("is_idfa_shown"), foundation::Value(false));
    // Empty until the request returns, which keeps "no answer yet" apart from the answer
    // notDetermined.
    auto status = std::make_shared<std::optional<TrackingAuthorizationStatus>>();
    (void)foundation::Task<void>::run([authorizer, status]() -> foundation::Task<void> {
        *status = co_await authorizer->requestTrackingAuthorization();
    });
    // One second passes in small steps, giving a wait that checks the app's state repeatedly many
    // chances to end wrongly.
    for (int i = 0; i < 10; ++i) advance(0.1);
    EXPECT_FALSE(status->has_value());  // waits for the app to become active
    authorizer->isActiveScenePhase = true;
    // Allows up to one more second and stops as soon as the answer is there.
    for (int i = 0; i < 10 && !status->has_value(); ++i) advance(0.1);
    ASSERT_TRUE(status->has_value());
    EXPECT_EQ(**status, TrackingAuthorizationStatus::notDetermined);
    EXPECT_TRUE(foundation::UserDefaults::standard()->boolForKey("is_idfa_shown"));
    // An upper bound, not an exact count: enough for the request and its one repeat, but exceeded
    // by a loop that keeps asking.
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("tracking").size() <= 4, true);
}

// A launch cancelled while the repeat waits for the app to become active ends the wait at once, instead
// of swallowing the cancellation on every turn and waiting for ever.
TEST_F(TrackingRepeatTests, CancellationEndsTheWaitForTheActiveApp) {
    auto authorizer = BugFixingTrackingAuthorizer::shared();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Separate from the ended flag: this one shows that the cancellation reached the caller as an
    // error, the other that the task ran to its end.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto task = foundation::Task<void>::run([authorizer, ended, cancelled]() -> foundation::Task<void> {
        // Caught inside the task so that the line setting the ended flag still runs. An error
        // escaping here would leave that flag false.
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
    // Allows at most 0.3 s after cancelling, and the app never becomes active here, so only the
    // cancellation can end the wait.
    for (int i = 0; i < 3 && !*ended; ++i) advance(0.1);
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(*cancelled);
}

// The failures the commands handle themselves are still logged; a failed photo load once, in the
// device's log with the photo library's other problems.
TEST_F(StartupCommandTests, HandledFailuresAreLogged) {
    // Two captures on different channels, both opened before the command starts so that no early
    // line is missed.
    foundation::LogCapture debug;
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    auto command = std::make_shared<LoadAssetsCommand>();
    command->initialLoad = [] { return rx::Observable<rx::Unit>::error(foundation::Error("no library")); };
    auto ended = start(command);
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return ended->load(); }, 5));
    // Counts matching lines over both captures together, so the same failure written once to each
    // channel gives 2 and fails.
    int logged = 0;
    for (const auto* capture : {&debug, &log})
        for (const auto& line : capture->lines()) logged += line.find("no library") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(log.contains("LoadAssetsCommand failed: no library"));
}

// The start-up hands the remote configuration the app version's parts as its text gives them: with a
// two-digit part, "2.4.10" is older than 2.5.0 (a digits form would make it 24.1.0).
TEST(StartupVersionTests, RemoteConfigurationGetsTheVersionFromItsText) {
    // Declared before the device so that it is destroyed after it, and the resources exist for as
    // long as the device does.
    nimbora::testing::TemporaryDirectory resources;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the device is created with this folder.
    std::ofstream(resources.path() / "Info.json")
        << R"({"bundleIdentifier":"gen.halvren.app.vevizor","shortVersion":"2.4.10","buildVersion":"57"})";
    // Builds its own device, not the fixture's, because the version comes from a resources folder
    // chosen at construction.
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
    // An empty name means the test is meant for a newer app. Read as 24.1.0, the version would
    // pass 2.5.0 and this name would be accepted.
    EXPECT_EQ(service->extractSuitableTestName("new_thing_2_5_0"), "");
    EXPECT_EQ(service->extractSuitableTestName("new_thing_2_4_10"), "new_thing_2_4_10");
    // The parts compare as numbers: 9 is below 10, so the test suits 2.4.10. Compared as text, "9"
    // would come after "10" and the name would be refused.
    EXPECT_EQ(service->extractSuitableTestName("new_thing_2_4_9"), "new_thing_2_4_9");
}

// The groups the client already holds are appended though the fetch fails, once however often the
// launch runs, and joined after the stored ones.
TEST_F(StartupCommandTests, FailingRemoteFetchStillRecordsTheTestGroups) {
    foundation::UserDefaults::standard()->set(foundation::Value(std::vector<std::string>{"stored_test_a"}), "abtest");
    // The second run finds the list already extended by the first and must leave it unchanged,
    // with no duplicate entry.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto client = std::make_shared<testing::FakeRemoteConfig>();
        // The first entry is recorded as its name, an underscore and its value,
        // "email_cleanup_2_4_7_b". The one with the value "none" leaves no entry.
        client->active = {{"email_cleanup_2_4_7", "b"}, {"hide_contacts_2_4_6", "none"}};
        client->fetchError = foundation::Error("offline");
        auto command = std::make_shared<RemoteConfigSetupCommand>();
        command->remoteConfigSerice = RemoteConfigService::make();
        command->analyticsService = AnalyticsService::make();
        command->storage = DefaultStorage::shared();
        command->remoteConfig = [client] { return client; };
        auto ended = start(command);
        for (int i = 0; i < 5 && !*ended; ++i) advance(1);
        ASSERT_TRUE(*ended);
        EXPECT_EQ(foundation::UserDefaults::standard()->stringArrayForKey("abtest"),
                  (std::vector<std::string>{"stored_test_a", "email_cleanup_2_4_7_b"}));
        // The user property carries the same list, in the same order, joined by commas.
        EXPECT_EQ(userProperty("ab_test"), "stored_test_a,email_cleanup_2_4_7_b");
    }
}

TEST_F(StartupCommandTests, ThemeIsAlwaysDarkAndTheSystemStyleIsReported) {
    for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        ui::Screen::main().setUserInterfaceStyle(style);
        // Set back to light on each turn. Otherwise the dark theme left by the first turn would
        // let the second pass without the command doing anything.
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
    // The screen is shared by the process, so the style forced above is taken back for the tests
    // that follow.
    ui::Screen::main().reset();
}

}  // namespace
}  // namespace vevizor
