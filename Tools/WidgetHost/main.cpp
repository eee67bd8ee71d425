#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Tools/WidgetHost/WidgetHost.hpp"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void stop(int) { stopRequested = 1; }

int usage() {
    std::fprintf(stderr, "usage: widget-host --device DIR --extension LIBRARY [--resources DIR] [--once]\n"
                         "  --once   write every widget's picture once its first timeline came, then leave\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string deviceDirectory, extension, resources;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (argument == "--device") {
            if (!value(deviceDirectory)) return usage();
        } else if (argument == "--extension") {
            if (!value(extension)) return usage();
        } else if (argument == "--resources") {
            if (!value(resources)) return usage();
        } else if (argument == "--once") {
            once = true;
        } else {
            return usage();
        }
    }
    if (deviceDirectory.empty() || extension.empty()) return usage();
    try {
        // The extension runs in this process, as the device's widget extension.
        auto device = device::Device::open(deviceDirectory);
        device->install(device::ProcessRole::widgetExtension, resources);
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
        auto host = widgethost::WidgetHost::load(extension, options);
        host->start();
        std::signal(SIGINT, stop);
        std::signal(SIGTERM, stop);
        for (;;) {
            host->waitUntilIdle();
            auto next = host->tick();
            if (once) {
                bool pending = false;
                for (const auto& instance : host->instances())
                    pending = pending || (instance.requestInFlight && instance.timelinesReceived == 0);
                if (!pending) break;
            }
            if (stopRequested) break;
            // Reload requests are looked for twice a second; due timelines and entries wake it sooner.
            double wait = 0.5;
            if (next) wait = std::min(wait, std::max(0.0, *next - foundation::Clock::current().monotonic()));
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        for (const auto& instance : host->instances())
            std::printf("%s %s: %s\n", instance.kind.c_str(), widgets::familyName(instance.family).c_str(),
                        instance.picture.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "widget-host: %s\n", error.what());
        return 1;
    }
}
