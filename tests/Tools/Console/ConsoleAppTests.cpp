#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "ConsoleTestApp.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/SystemApps.hpp"
#include "Tools/Console/ConsoleApp.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

struct ConsoleApp : testing::Test {
    device::TestDevice device;
    uitest::Stage stage;
    consoletest::TestApp app;
    nimbora::testing::TemporaryDirectory folder;
    int launches = 0;
    std::function<void()> duringLaunch;
    std::weak_ptr<ui::ApplicationDelegate> delegate;

    Outcome start(std::vector<std::string> arguments, const std::string& input = "",
                  std::function<bool(double)> inputReady = {}, std::function<void()> end = {}) {
        arguments.insert(arguments.begin(), "Vevizor_Nimbora");
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        std::istringstream in(input);
        std::ostringstream out, err;
        Outcome outcome;
        outcome.code = console::runApp(static_cast<int>(argv.size()), argv.data(), [this] {
            ++launches;
            auto appDelegate = std::make_shared<ui::ApplicationDelegate>();
            delegate = appDelegate;
            ui::Application::shared().setDelegate(appDelegate);
            app.build();
            stage.show(app.navigation);
            if (duringLaunch) duringLaunch();
        }, in, out, err, std::move(inputReady), std::move(end));
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }
    std::string script(const std::string& text) {
        auto path = folder / "tour.txt";
        std::ofstream(path) << text;
        return path.string();
    }
    std::string deviceFolder() const { return device.folder().root.string(); }
};

TEST_F(ConsoleApp, aScriptRunsOnTheDeviceToTheEnd) {
    auto path = script("# the alert\n"
                       "tap Clean\n"
                       "expect Two items go.\n"
                       "answer Delete\n"
                       "\n"
                       "tap Delete photos\n"
                       "answer Delete\n"
                       "expect Deletion: allow\n");
    auto outcome = start({"--device", deviceFolder(), "--script", path});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(launches, 1);
    // The first screen, then each command with what it changed.
    EXPECT_EQ(outcome.out.rfind("NavigationController\n", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("> tap Clean\nNavigationController\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("> expect Two items go.\n> answer Delete\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("# the alert"), std::string::npos);
    EXPECT_EQ(app.status->text(), "Deletion: allow");
    // The app is taken down before the run returns, while everything it uses still exists.
    EXPECT_TRUE(ui::Window::visibleWindows().empty());
    EXPECT_TRUE(delegate.expired());
    // The prompt went through the device and was recorded in its folder.
    EXPECT_NE(nimbora::testing::fileContents(device.folder().promptsFile()).find("photoDeletion"), std::string::npos);
}

TEST_F(ConsoleApp, aScriptStopsAtTheFirstFailureAndSaysWhy) {
    auto path = script("tap Clean\nanswer Cancel\ntap Nope\ntap Next\n");
    auto outcome = start({"--device", deviceFolder(), "--script", path});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, path + ":3: no \"Nope\" on screen\n");
    EXPECT_NE(outcome.out.find("The screen at the failure:\nNavigationController"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("> tap Next"), std::string::npos) << "nothing runs after the failure";
    EXPECT_EQ(app.status->text(), "Kept");
}

TEST_F(ConsoleApp, standardInputGoesOnAfterAnErrorUntilQuit) {
    auto outcome = start({"--device", deviceFolder()}, "tap Nope\nfly\ntap Clean\nquit\nanswer Delete\n");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(outcome.out.find("> tap Nope\nerror: no \"Nope\" on screen\n> fly\nerror: unknown command \"fly\""),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("AlertController \"Clean up?\""), std::string::npos);
    EXPECT_EQ(app.status->text(), "Ready") << "nothing is read after quit";
}

// --manual-clock runs the app on a clock of its own, set to the real time at start, that only the
// script's waits and the settling move; the clock the caller had is back afterwards.
TEST_F(ConsoleApp, theManualClockMovesOnlyWithTheScript) {
    const auto before = foundation::Clock::currentShared();
    std::shared_ptr<foundation::Clock> during;
    duringLaunch = [&] { during = foundation::Clock::currentShared(); };
    const double startedAt = foundation::SystemClock().now();
    auto outcome = start({"--device", deviceFolder(), "--manual-clock", "--script", script("wait 3600\nwait 3600\n")});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    ASSERT_TRUE(during);
    EXPECT_NE(during, before);
    EXPECT_TRUE(during->isManual());
    EXPECT_GE(during->now(), startedAt + 7200);
    EXPECT_LT(during->now(), foundation::SystemClock().now() + 7200 + 60) << "it started from the real time";
    EXPECT_EQ(foundation::Clock::currentShared(), before);
}

// While no line has come, the app lives on: its timers tick and the work they hand to other threads
// comes back to main, as a person waiting at the prompt (or at the other end of a pipe) would see.
// The person's time is a manual clock the input source moves while it reports nothing yet.
TEST_F(ConsoleApp, theAppRunsOnWhileTheInputIsQuiet) {
    auto clock = std::make_shared<foundation::ManualClock>(1000);
    const auto previous = foundation::Clock::currentShared();
    foundation::Clock::setCurrent(clock);
    std::shared_ptr<foundation::Timer> timer;
    int ticks = 0;
    std::string reply;
    duringLaunch = [&] {
        timer = foundation::Timer::scheduledTimer(1, true, [&](const std::shared_ptr<foundation::Timer>&) {
            app.status->setText("Ticks " + std::to_string(++ticks));
        });
        // An answer that comes from another thread after a while, as a network reply does.
        foundation::DispatchQueue::global()->asyncAfter(12, [&] {
            foundation::DispatchQueue::main()->async([&] { reply = "answered"; });
        });
    };
    int quietTurns = 30;
    std::vector<int> ticksAtAsk;  // each time the console asks whether a line is there
    auto outcome = start({"--device", deviceFolder()}, "screen\nquit\n", [&](double) {
        ticksAtAsk.push_back(ticks);
        if (quietTurns == 0) return true;
        --quietTurns;
        clock->set(clock->monotonic() + 1);  // a second of the person's time, nothing fired yet
        return false;
    });
    timer->invalidate();
    foundation::Clock::setCurrent(previous);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    ASSERT_EQ(ticksAtAsk.size(), 32u) << "30 quiet turns, then the two lines";
    const int atPrompt = ticksAtAsk.front();
    EXPECT_EQ(ticksAtAsk[30], atPrompt + 30) << "every second waited at the prompt ticked";
    EXPECT_NE(outcome.out.find("Label #status \"Ticks " + std::to_string(atPrompt + 30) + "\""), std::string::npos)
        << outcome.out;
    EXPECT_EQ(reply, "answered");
}

// A folder that holds no device becomes a new phone with a phone's figures, not the host's, and the
// person is told; the next run opens it as it is.
TEST_F(ConsoleApp, aFolderWithoutADeviceBecomesANewPhone) {
    const auto root = folder / "new-phone";
    auto first = start({"--device", root.string()}, "quit\n");
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.err.find("made a new device in " + root.string()), std::string::npos) << first.err;
    auto settings = device::Device::current()->settings();
    const auto phone = device::TestDevice::phoneSettings();
    EXPECT_EQ(settings.storage.total, phone.storage.total);
    EXPECT_EQ(settings.storage.available, phone.storage.available);
    EXPECT_EQ(settings.modelIdentifier, phone.modelIdentifier);
    auto capacity = foundation::SystemInfo::shared()->fileSystemCapacity(root);
    ASSERT_TRUE(capacity);
    EXPECT_EQ(capacity->totalBytes, *phone.storage.total);

    // A change made on the device is kept: the second run makes nothing new.
    device::Device::current()->update([](device::DeviceSettings& s) { s.batteryLevel = 0.2; });
    auto second = start({"--device", root.string()}, "quit\n");
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.err.find("made a new device"), std::string::npos) << second.err;
    EXPECT_DOUBLE_EQ(device::Device::current()->settings().batteryLevel, 0.2);
}

// What the app prints and logs goes to the device's log file, not between the screens; --verbose
// also shows it on standard error.
TEST_F(ConsoleApp, theAppsLogGoesToTheDevicesLogFile) {
    duringLaunch = [] {
        foundation::debugPrint("debug line");
        foundation::systemLog("system line");
        foundation::print("printed line");
    };
    auto quiet = start({"--device", deviceFolder()}, "quit\n");
    EXPECT_EQ(quiet.code, 0);
    for (const char* line : {"debug line", "system line", "printed line"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(quiet.out.find(line), std::string::npos) << quiet.out;
        EXPECT_EQ(quiet.err.find(line), std::string::npos) << quiet.err;
    }
    auto log = nimbora::testing::fileContents(device.folder().logFile());
    EXPECT_NE(log.find("debug line"), std::string::npos) << log;
    EXPECT_NE(log.find("system line"), std::string::npos) << log;
    EXPECT_NE(log.find("printed line"), std::string::npos) << log;

    auto verbose = start({"--device", deviceFolder(), "--verbose"}, "quit\n");
    EXPECT_EQ(verbose.code, 0);
    EXPECT_NE(verbose.err.find("debug line\n"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("printed line\n"), std::string::npos) << verbose.err;
    EXPECT_EQ(verbose.out.find("debug line"), std::string::npos) << verbose.out;
    // The run appends to the log it found.
    auto again = nimbora::testing::fileContents(device.folder().logFile());
    EXPECT_EQ(again.rfind(log, 0), 0u);
    EXPECT_GT(again.size(), log.size());
}

// On the system clock each command's time and settling are logged; what `type` typed never is, a PIN
// least of all: the line names the command's kind.
TEST_F(ConsoleApp, whatIsTypedNeverReachesTheLog) {
    // The system clock, as a person at the terminal or a script without --manual-clock has it.
    foundation::Clock::setCurrent(nullptr);
    auto outcome = start({"--device", deviceFolder(), "--script", script("tap Name\ntype 8305\ntype \"\\b5\"\n")});
    foundation::Clock::setCurrent(stage.clock);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(app.name->text(), "8305");
    const auto log = nimbora::testing::fileContents(device.folder().logFile());
    // Each line tells the command's own time (a touch's moves) apart from the settling after it.
    EXPECT_NE(log.find("console: \"tap Name\" acted in "), std::string::npos) << log;
    EXPECT_NE(log.find("console: \"type\" acted in "), std::string::npos) << log;
    EXPECT_NE(log.find(" s, settled in "), std::string::npos) << log;
    EXPECT_EQ(log.find("8305"), std::string::npos) << log;
    EXPECT_EQ(log.find("830"), std::string::npos) << log;
}

TEST_F(ConsoleApp, aSecureFieldsTypingIsEchoedAsTheFieldShowsIt) {
    const std::string lines = "tap Name\ntype 8305\ntype \"\\b5\"\n";
    // Through a pipe and from a script alike; a plain field's typing is echoed as it is.
    for (const bool secure : {true, false}) {
        for (const bool piped : {true, false}) {
            SCOPED_TRACE(std::string(secure ? "secure" : "plain") + (piped ? ", piped" : ", script"));
            duringLaunch = [this, secure] { app.name->isSecureTextEntry = secure; };
            auto outcome = piped ? start({"--device", deviceFolder()}, lines)
                                 : start({"--device", deviceFolder(), "--script", script(lines)});
            EXPECT_EQ(outcome.code, 0) << outcome.err;
            EXPECT_EQ(app.name->text(), "8305");
            if (secure) {
                EXPECT_NE(outcome.out.find("> type ****\n"), std::string::npos) << outcome.out;
                EXPECT_NE(outcome.out.find("> type \"\\b*\"\n"), std::string::npos) << outcome.out;
                EXPECT_EQ(outcome.out.find("830"), std::string::npos) << outcome.out;
                EXPECT_EQ(outcome.err.find("830"), std::string::npos) << outcome.err;
            } else {
                EXPECT_NE(outcome.out.find("> type 8305\n"), std::string::npos) << outcome.out;
            }
        }
    }
}

// The phone ends the app when a privacy access changes in the Settings app: the way back starts it
// anew on the same device, the first launch's objects ended before, and the screen is the new one's.
TEST_F(ConsoleApp, thePhoneEndingTheAppStartsItAgain) {
    std::optional<bool> contacts = false;
    duringLaunch = [&] {
        if (launches > 1) return;
        device::Device::current()->addSettingsRow(device::switchRow(
            "Contacts", 10, true, [&] { return contacts; }, [&](bool on) { contacts = on; }));
        foundation::DispatchQueue::main()->async([] { ui::SystemApp::open(ui::Application::openSettingsURLString); });
    };
    int ends = 0;
    auto outcome = start({"--device", deviceFolder(), "--script",
                          script("tap Contacts\ntap \"Back to Vevizor Nimbora\"\nexpect Ready\n")},
                         "", {}, [&] {
                             EXPECT_EQ(launches, 1) << "ended before the new launch";
                             ++ends;
                         });
    EXPECT_EQ(outcome.code, 0) << outcome.err << outcome.out;
    EXPECT_EQ(contacts, true);
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_NE(outcome.out.find("The phone ended the app when its Contacts access changed; it starts again.\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.rfind("Label #status \"Ready\""), std::string::npos) << outcome.out;
}

TEST_F(ConsoleApp, badArgumentsStopBeforeTheLaunch) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "--device DIR is required"},
        {{"--device"}, "--device needs a path"},
        {{"--script", "x"}, "--device DIR is required"},
        {{"--device", "a", "--device", "b"}, "--device given twice"},
        {{"--device", "a", "--loud"}, "unknown argument \"--loud\""},
        {{"--device", "a", "--script", "/nonexistent/tour.txt"}, "cannot read the script /nonexistent/tour.txt"},
    };
    for (const auto& [arguments, reason] : cases) {
        SCOPED_TRACE(reason);
        auto outcome = start(arguments);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_NE(outcome.err.find(reason), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(launches, 0);
}

}  // namespace
