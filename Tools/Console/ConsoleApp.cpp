#include "Tools/Console/ConsoleApp.hpp"

#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Window.hpp"
#include "Tools/Console/Command.hpp"
#include "Tools/Console/Console.hpp"

namespace console {
namespace {

// The app keeps running while the person at the terminal thinks: timers fire, work queued on main
// runs. What it changes shows with the next command.
void runUntilInput() {
    while (std::cin.rdbuf()->in_avail() <= 0) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 50) != 0) return;  // input, end of input or an error: let the read see it
        foundation::RunLoop::main().runUntilIdle(0.05);
    }
}

// Ends the app while everything it uses still exists: left to the process's exit, its screens would
// be torn down after the statics they unregister from.
void endApp() {
    auto& app = ui::Application::shared();
    app.terminate();
    settle();
    for (const auto& window : ui::Window::visibleWindows()) {
        window->setRootViewController(nullptr);
        window->resignVisible();
    }
    app.reset();
    settle();
}

}  // namespace

const char* usageText() { return "usage: Vevizor_Nimbora --device DIR [--script FILE]\n"; }

AppOptions parseArguments(int argc, char** argv) {
    AppOptions options;
    bool haveDevice = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument != "--device" && argument != "--script") throw ConsoleError("unknown argument \"" + argument + "\"");
        if (i + 1 >= argc || argv[i + 1][0] == '\0') throw ConsoleError(argument + " needs a path");
        const std::string value = argv[++i];
        if (argument == "--device") {
            if (haveDevice) throw ConsoleError("--device given twice");
            haveDevice = true;
            options.device = value;
        } else {
            if (options.script) throw ConsoleError("--script given twice");
            options.script = value;
        }
    }
    if (!haveDevice) throw ConsoleError("--device DIR is required");
    return options;
}

int runApp(int argc, char** argv, std::function<void()> launch) {
    return runApp(argc, argv, std::move(launch), std::cin, std::cout, std::cerr);
}

int runApp(int argc, char** argv, std::function<void()> launch, std::istream& in, std::ostream& out, std::ostream& err) {
    AppOptions options;
    try {
        options = parseArguments(argc, argv);
    } catch (const ConsoleError& error) {
        err << error.what() << "\n" << usageText();
        return 2;
    }
    std::ifstream script;
    if (options.script) {
        script.open(*options.script);
        if (!script) {
            err << "cannot read the script " << options.script->string() << "\n";
            return 2;
        }
    }
    try {
        device::Device::open(options.device)->install(device::ProcessRole::app, NIMBORA_APP_RESOURCES_DIR);
        if (launch) launch();
    } catch (const std::exception& error) {
        err << "the app could not start: " << error.what() << "\n";
        return 1;
    }
    settle();
    Console console(out);
    console.printScreen();
    int code = 0;
    if (options.script) {
        code = console.run(script, err, true, options.script->string(), true);
    } else {
        const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
        code = console.run(in, err, false, "input", !terminal, terminal, terminal ? runUntilInput : std::function<void()>());
    }
    endApp();
    return code;
}

}  // namespace console
