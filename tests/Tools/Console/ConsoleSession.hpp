#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "ConsoleTestApp.hpp"
#include "Platform/UI/Application.hpp"
#include "Tools/Console/Command.hpp"
#include "Tools/Console/Console.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace consoletest {

// The test app on screen on a fresh device, with a console writing into `out`.
struct ConsoleSession : testing::Test {
    // The bundle names the test app to the platform, as an installed app's does.
    nimbora::testing::TemporaryBundle bundle{R"({"displayName": "Sample App"})"};
    device::TestDevice device{{.resourcesDirectory = bundle.path()}};
    uitest::Stage stage;
    TestApp app;
    std::ostringstream out;
    console::Console console{out};

    void SetUp() override {
        app.build();
        stage.show(app.navigation);
    }
    void TearDown() override { ui::Application::shared().reset(); }
    // What the command printed.
    std::string run(const std::string& line) {
        out.str("");
        console.execute(*console::parseCommand(line));
        return out.str();
    }
};

}  // namespace consoletest
