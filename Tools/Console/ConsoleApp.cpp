#include "Tools/Console/ConsoleApp.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <streambuf>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceLog.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Window.hpp"
#include "Tools/Console/Command.hpp"
#include "Tools/Console/Console.hpp"

namespace console {
namespace {

// Standard input read straight from its descriptor, so what is buffered is known: a pipe that
// brought several lines at once has them here, where polling the descriptor would not see them.
class StandardInput final : public std::streambuf {
public:
    // The app keeps running while the person at the terminal thinks: timers fire, work queued on
    // main runs. What it changes shows with the next command.
    bool ready(double seconds) {
        if (gptr() < egptr()) return true;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        return ::poll(&input, 1, static_cast<int>(seconds * 1000)) != 0;  // input, its end or an error
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t count;
        do count = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        while (count < 0 && errno == EINTR);
        if (count <= 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    char buffer_[4096];
};

// Ends the app while everything it uses still exists: left to the process's exit, its screens would
// be torn down after the statics they unregister from. The phone ending the app (`told` false) gives
// it no word, as a killed process hears none.
void endApp(bool told = true) {
    auto& app = ui::Application::shared();
    if (told) app.terminate();
    settle();
    for (const auto& window : ui::Window::visibleWindows()) {
        window->setRootViewController(nullptr);
        window->resignVisible();
    }
    app.reset();
    settle();
}

// Opens the device; a folder that holds no device yet becomes a new phone (the figures the demo
// device has, no photos), and the person is told so.
std::shared_ptr<device::Device> openDevice(const std::filesystem::path& root, std::ostream& err) {
    const bool isNew = !std::filesystem::exists(device::DeviceFolder(root).settingsFile());
    auto phone = device::Device::open(root);
    if (isNew) {
        phone->update([](device::DeviceSettings& settings) { settings = device::TestDevice::phoneSettings(); });
        err << "made a new device in " << root.string() << " (no photos; make-device fills one)\n" << std::flush;
    }
    return phone;
}

}  // namespace

const char* usageText() { return "usage: Vevizor_Nimbora --device DIR [--script FILE] [--verbose] [--manual-clock]\n"; }

AppOptions parseArguments(int argc, char** argv) {
    AppOptions options;
    bool haveDevice = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == "--manual-clock") {
            options.manualClock = true;
            continue;
        }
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

namespace {
int run(int argc, char** argv, std::function<void()> launch, std::function<void()> end, std::istream& in, std::ostream& out,
        std::ostream& err, const std::function<bool(double)>& inputReady, bool terminal, bool wholeProgram);
}

int runApp(int argc, char** argv, std::function<void()> launch, std::function<void()> end) {
    // The shipped settings name no outside service of ours; started by hand, the program runs on the
    // demo's placeholders, as scripts/run gives them. A file named on purpose is read as it is.
    if (const char* named = std::getenv("NIMBORA_SETTINGS"); !named || !*named)
        ::setenv("NIMBORA_SETTINGS", NIMBORA_DEMO_SETTINGS, 1);
    StandardInput input;
    std::istream in(&input);
    return run(argc, argv, std::move(launch), std::move(end), in, std::cout, std::cerr,
               [&input](double seconds) { return input.ready(seconds); }, isatty(STDIN_FILENO), true);
}

int runApp(int argc, char** argv, std::function<void()> launch, std::istream& in, std::ostream& out, std::ostream& err,
           std::function<bool(double seconds)> inputReady, std::function<void()> end) {
    return run(argc, argv, std::move(launch), std::move(end), in, out, err, inputReady, false, false);
}

namespace {
struct ClockInstalled {
    std::shared_ptr<foundation::Clock> previous = foundation::Clock::currentShared();
    explicit ClockInstalled(std::shared_ptr<foundation::Clock> clock) { foundation::Clock::setCurrent(std::move(clock)); }
    ~ClockInstalled() { foundation::Clock::setCurrent(previous); }
    ClockInstalled(const ClockInstalled&) = delete;
    ClockInstalled& operator=(const ClockInstalled&) = delete;
};

// The peers a program talks to answer in real time, so their transfers are waited for like the app's
// own work: on the manual clock before time moves, on the system clock before the screen is printed.
struct TransfersCounted {
    TransfersCounted() { foundation::URLSession::setTransfersCountAsWork(true); }
    ~TransfersCounted() { foundation::URLSession::setTransfersCountAsWork(false); }
    TransfersCounted(const TransfersCounted&) = delete;
    TransfersCounted& operator=(const TransfersCounted&) = delete;
};

int run(int argc, char** argv, std::function<void()> launch, std::function<void()> end, std::istream& in, std::ostream& out,
        std::ostream& err, const std::function<bool(double)>& inputReady, bool terminal, bool wholeProgram) {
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
    // Installed before anything reads the time, and put back when an in-process run ends.
    TransfersCounted transfers;
    std::optional<ClockInstalled> clock;
    if (options.manualClock) clock.emplace(std::make_shared<foundation::ManualClock>(foundation::SystemClock().now()));
    std::shared_ptr<device::Device> phone;
    try {
        phone = openDevice(options.device, err);
    } catch (const std::exception& error) {
        err << "the device could not be opened: " << error.what() << "\n";
        return 1;
    }
    // What the app prints and logs goes to the device's log, not between the screens on the terminal.
    device::DeviceLog log(phone->folder().logFile(), options.verbose ? &err : nullptr);
    log.keepToExit = wholeProgram;
    try {
        phone->install(device::ProcessRole::app, NIMBORA_APP_RESOURCES_DIR);
        if (launch) launch();
    } catch (const std::exception& error) {
        err << "the app could not start: " << error.what() << "\n";
        return 1;
    }
    logSettled("the launch", settle());
    Console console(out);
    // The phone ended the app: started again on the same device, as tapping its icon would.
    console.setRelaunch([&] {
        endApp(false);
        if (end) end();
        phone->install(device::ProcessRole::app, NIMBORA_APP_RESOURCES_DIR);
        if (launch) launch();
    });
    console.printScreen();
    int code = 0;
    if (options.script) {
        code = console.run(script, err, true, options.script->string(), true);
    } else {
        // A person at the keyboard or at the other end of a pipe: the app lives on between the lines
        // (on the manual clock time moves only with the commands).
        std::function<void()> whileWaiting;
        if (inputReady && !options.manualClock) whileWaiting = [&inputReady] { runUntilInput(inputReady); };
        code = console.run(in, err, false, "input", !terminal, terminal, whileWaiting);
    }
    endApp();
    return code;
}
}  // namespace

}  // namespace console
