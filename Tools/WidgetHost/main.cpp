#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceLog.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"
#include "Tools/WidgetHost/WidgetHost.hpp"

extern char** environ;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void stop(int) { stopRequested = 1; }

int usage() {
    std::fprintf(stderr, "usage: widget-host --device DIR --extension LIBRARY [--resources DIR] [--once] [--verbose]\n"
                         "  --once      write every widget's picture once its first timeline came, then leave\n"
                         "  --verbose   also write the device's log lines to standard error\n");
    return 2;
}

struct Arguments {
    std::string device, extension, resources;
    bool once = false, verbose = false;
    // Set in the extension's own process: where it reports to the host.
    int reportTo = -1;
};

// The extension's process tells the host what it needs to watch over it, one line each: that it
// could not start ("failed"), and when its next timeline is due ("next SECONDS" from now, "none").
void report(int fd, const std::string& line) {
    if (fd < 0) return;
    std::string text = line + "\n";
    while (::write(fd, text.data(), text.size()) < 0 && errno == EINTR) {
    }
}

// The extension's process: loads the extension, draws its widgets and serves the app's reload requests.
int runExtension(const Arguments& arguments) {
    std::optional<device::DeviceLog> log;
    try {
        auto device = device::Device::open(arguments.device);
        log.emplace(device->folder().logFile(), arguments.verbose ? &std::cerr : nullptr);
        device->install(device::ProcessRole::widgetExtension, arguments.resources);
        auto settings = device->settings();
        widgethost::HostOptions options;
        options.picturesDirectory = device->folder().widgetHostDirectory();
        // The container the extension's bundle shares with the app.
        const auto& groups = foundation::environment().appGroupContainers;
        if (groups.empty())
            throw std::runtime_error("the extension's bundle (--resources) names no app group to share with the app");
        options.groupContainer = groups.begin()->second;
        options.screenWidth = settings.screen.width;
        options.screenHeight = settings.screen.height;
        options.scale = settings.screen.scale;
        options.colorScheme = settings.interfaceStyle == device::InterfaceStyle::dark ? declarative::ColorScheme::dark
                                                                                       : declarative::ColorScheme::light;
        // The figures the widgets show (battery ...) as the app's side last wrote them, read before the
        // requests the app posted after writing them are served.
        options.refresh = [device] { device->reload(); };
        auto host = widgethost::WidgetHost::load(arguments.extension, options);
        host->start();
        // The due time last reported (negative: none yet).
        double reported = -1;
        bool reportedNone = false;
        // Never waits for the extension: answers are taken as they come, and a stuck call is given
        // up on the clock, so a stop request is seen within one round.
        while (!stopRequested) {
            auto next = host->tick();
            // This is the process's main thread: what the platform queued for it (the battery
            // notifications of a device change, among others) is served between rounds.
            foundation::RunLoop::main().runUntilIdle(0.05);
            const double now = foundation::Clock::current().monotonic();
            if (next && (reported < 0 || std::abs(reported - *next) > 0.5)) {
                report(arguments.reportTo, "next " + std::to_string(std::max(0.0, *next - now)));
                reported = *next;
                reportedNone = false;
            } else if (!next && !reportedNone) {
                report(arguments.reportTo, "none");
                reported = -1;
                reportedNone = true;
            }
            if (arguments.once) {
                bool pending = false;
                for (const auto& instance : host->instances())
                    pending = pending || (instance.requestInFlight && instance.timelinesReceived == 0);
                if (!pending) break;
            }
            // Reload requests are looked for twice a second; due timelines and entries wake it sooner,
            // answers within a tenth while a request is out.
            double wait = 0.5;
            for (const auto& instance : host->instances())
                if (instance.requestInFlight) wait = 0.1;
            if (next) wait = std::min(wait, std::max(0.0, *next - now));
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        for (const auto& instance : host->instances())
            std::printf("%s %s: %s\n", instance.kind.c_str(), widgets::familyName(instance.family).c_str(),
                        instance.picture.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::string line = std::string("widget-host: ") + error.what();
        if (log) foundation::systemLog(line);
        if (!log || !arguments.verbose) std::fprintf(stderr, "%s\n", line.c_str());
        report(arguments.reportTo, "failed");
        return 1;
    }
}

// How a process ended, as the host's log says it.
std::string ending(int status) {
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(WEXITSTATUS(status));
}

// The extension's process, started from this program, and what it reported.
struct ExtensionProcess {
    pid_t pid = 0;
    int exited = -1;  // pidfd: readable once the process ended
    int reports = -1;
    std::string pending;
    bool failed = false;
    std::optional<double> nextDue;  // clock time

    static std::optional<ExtensionProcess> start(const Arguments& arguments) {
        int channel[2];
        if (::pipe2(channel, O_CLOEXEC) != 0) return std::nullopt;
        // The write end becomes descriptor 3 of the child, the only one it inherits besides the standard three.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, channel[1], 3);
        std::vector<std::string> words = {"widget-host", "--device", arguments.device, "--extension", arguments.extension,
                                          "--report-to", "3"};
        if (!arguments.resources.empty()) words.insert(words.end(), {"--resources", arguments.resources});
        if (arguments.once) words.push_back("--once");
        if (arguments.verbose) words.push_back("--verbose");
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ExtensionProcess process;
        int spawned = posix_spawn(&process.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(channel[1]);
        if (spawned != 0) {
            ::close(channel[0]);
            return std::nullopt;
        }
        // Read without blocking: what is there is taken, and an end that never closes cannot hold the host.
        ::fcntl(channel[0], F_SETFL, ::fcntl(channel[0], F_GETFL) | O_NONBLOCK);
        process.reports = channel[0];
        process.exited = static_cast<int>(::syscall(SYS_pidfd_open, process.pid, 0));
        return process;
    }

    // Takes in what arrived; false once nothing more can come.
    bool readReports() {
        char buffer[512];
        ssize_t n = ::read(reports, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string line = pending.substr(0, end);
            if (line == "failed") failed = true;
            else if (line == "none") nextDue.reset();
            else if (line.rfind("next ", 0) == 0) nextDue = foundation::Clock::current().monotonic() + std::atof(line.c_str() + 5);
        }
        return true;
    }

    // Waits up to `seconds` for a report or the end; returns the exit status once it ended.
    std::optional<int> wait(double seconds) {
        pollfd events[2] = {{reports, POLLIN, 0}, {exited, POLLIN, 0}};
        ::poll(events, exited >= 0 ? 2 : 1, static_cast<int>(seconds * 1000));
        if (events[0].revents & (POLLIN | POLLHUP)) readReports();
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
        // What it wrote just before it ended: its end of the pipe is closed, so reading stops.
        while (readReports()) {
        }
        close();
        return status;
    }

    // Ends it: SIGTERM, and SIGKILL when it has not ended within a second.
    void end() {
        ::kill(pid, SIGTERM);
        pollfd event{exited, POLLIN, 0};
        if (exited < 0 || ::poll(&event, 1, 1000) != 1) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        close();
    }

    void close() {
        if (exited >= 0) ::close(exited);
        if (reports >= 0) ::close(reports);
        exited = reports = -1;
    }
};

// The host: runs the extension in a process of its own, as a phone does, so that an extension that
// crashes ends only that process. The host logs the crash, the widgets keep their last pictures, and
// the extension is started again on the next reload request or when its next timeline was due.
int host(const Arguments& arguments) {
    std::optional<device::DeviceLog> log;
    std::filesystem::path groupContainer;
    try {
        auto device = device::Device::open(arguments.device);
        log.emplace(device->folder().logFile(), arguments.verbose ? &std::cerr : nullptr);
        auto groups = device->environmentFor(device::ProcessRole::widgetExtension, arguments.resources).appGroupContainers;
        if (!groups.empty()) groupContainer = groups.begin()->second;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "widget-host: %s\n", error.what());
        return 1;
    }
    // No sooner than this after a crash, unless the app asks for a reload: an extension that crashes
    // at every timeline is not started over and over.
    constexpr double restartPause = 60;
    auto& clock = foundation::Clock::current();
    while (!stopRequested) {
        auto process = ExtensionProcess::start(arguments);
        if (!process) {
            foundation::systemLog("widget-host: the extension's process could not be started");
            return 1;
        }
        std::optional<int> status;
        while (!status && !stopRequested) status = process->wait(0.5);
        if (!status) {
            process->end();
            return 0;
        }
        if (process->failed) return 1;  // it said why
        if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return 0;
        foundation::systemLog("WidgetHost: " + arguments.extension + ": the extension crashed: " + ending(*status) +
                              "; the widget keeps its last picture");
        if (arguments.once) return 1;
        const double crashed = clock.monotonic();
        const double restartAt = std::max(process->nextDue.value_or(crashed), crashed + restartPause);
        for (;;) {
            if (stopRequested) return 0;
            bool reload = false;
            if (!groupContainer.empty()) {
                try {
                    reload = !widgets::ReloadRequestQueue(groupContainer).take().empty();
                } catch (const std::exception& error) {
                    foundation::systemLog(std::string("WidgetHost: the reload requests could not be read: ") + error.what());
                }
            }
            if (reload || clock.monotonic() >= restartAt) {
                foundation::systemLog(std::string("WidgetHost: ") + arguments.extension + ": the extension is started again (" +
                                      (reload ? "the app asked for a reload" : "its timeline was due") + ")");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (argument == "--device") {
            if (!value(arguments.device)) return usage();
        } else if (argument == "--extension") {
            if (!value(arguments.extension)) return usage();
        } else if (argument == "--resources") {
            if (!value(arguments.resources)) return usage();
        } else if (argument == "--once") {
            arguments.once = true;
        } else if (argument == "--verbose") {
            arguments.verbose = true;
        } else if (argument == "--report-to") {
            std::string fd;
            if (!value(fd)) return usage();
            arguments.reportTo = std::atoi(fd.c_str());
        } else {
            return usage();
        }
    }
    if (arguments.device.empty() || arguments.extension.empty()) return usage();
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    if (arguments.reportTo < 0) {
        std::signal(SIGPIPE, SIG_IGN);
        int status = host(arguments);
        // Ends as the extension's process does, without tearing down the process-wide objects.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    // The extension's process ends with the host, and what it may start does not inherit the report channel.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::fcntl(arguments.reportTo, F_SETFD, FD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN);
    // Before anything can call into the extension: a stuck call must not keep SIGTERM from ending it.
    // The loop sees a stop request within a round, unless it waits on a drawing the extension holds
    // up (given up only after the timeout): a stop is kept to within a second all the same.
    std::thread([] {
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }).detach();
    int status = runExtension(arguments);
    // A call the host gave up may still be inside the extension: the process ends without running the
    // extension's static destructors under it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
