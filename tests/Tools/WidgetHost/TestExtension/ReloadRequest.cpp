#include <cstdio>
#include <exception>

#include "Platform/Device/Device.hpp"
#include "Platform/Widgets/WidgetCenter.hpp"

// widget-reload-request DEVICE KIND: what the app does after saving a selection.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: widget-reload-request DEVICE KIND\n");
        return 2;
    }
    try {
        auto device = device::Device::open(argv[1]);
        device->install(device::ProcessRole::app);
        widgets::WidgetCenter::shared().reloadTimelines(argv[2]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "widget-reload-request: %s\n", error.what());
        return 1;
    }
}
