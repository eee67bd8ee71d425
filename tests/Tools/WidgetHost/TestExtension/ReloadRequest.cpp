#include <cstdio>
#include <exception>

#include "Platform/Device/Device.hpp"
#include "Platform/Widgets/WidgetCenter.hpp"

// widget-reload-request DEVICE RESOURCES KIND: what the app does after saving a selection. RESOURCES
// is the app's bundle, which names the group it shares with the extension.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: widget-reload-request DEVICE RESOURCES KIND\n");
        return 2;
    }
    try {
        auto device = device::Device::open(argv[1]);
        device->install(device::ProcessRole::app, argv[2]);
        widgets::WidgetCenter::shared().reloadTimelines(argv[3]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "widget-reload-request: %s\n", error.what());
        return 1;
    }
}
