#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ConsoleTestApp.hpp"
#include "Platform/UI/Application.hpp"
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
    std::weak_ptr<ui::ApplicationDelegate> delegate;

    Outcome start(std::vector<std::string> arguments, const std::string& input = "") {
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
        }, in, out, err);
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

TEST_F(ConsoleApp, badArgumentsStopBeforeTheLaunch) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "--device DIR is required"},
        {{"--device"}, "--device needs a path"},
        {{"--script", "x"}, "--device DIR is required"},
        {{"--device", "a", "--device", "b"}, "--device given twice"},
        {{"--device", "a", "--verbose"}, "unknown argument \"--verbose\""},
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
