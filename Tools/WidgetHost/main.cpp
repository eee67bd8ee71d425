#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceLog.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Tools/WidgetHost/WidgetHost.hpp"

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
};

int run(const Arguments& arguments) {
    std::optional<device::DeviceLog> log;
    try {
        // The extension runs in this process, as the device's widget extension.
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
        auto host = widgethost::WidgetHost::load(arguments.extension, options);
        host->start();
        // Never waits for the extension: answers are taken as they come, and a stuck call is given
        // up on the clock, so a stop request is seen within one round.
        while (!stopRequested) {
            auto next = host->tick();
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
            if (next) wait = std::min(wait, std::max(0.0, *next - foundation::Clock::current().monotonic()));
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
        return 1;
    }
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
        } else {
            return usage();
        }
    }
    if (arguments.device.empty() || arguments.extension.empty()) return usage();
    // Before anything can call into the extension: a stuck call must not keep SIGTERM from ending the host.
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    // The loop sees a stop request within a round, unless it waits on a drawing the extension holds
    // up (given up only after the timeout): a stop is kept to within a second all the same.
    std::thread([] {
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }).detach();
    int status = run(arguments);
    // A call the host gave up may still be inside the extension: the process ends without running the
    // extension's static destructors under it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
