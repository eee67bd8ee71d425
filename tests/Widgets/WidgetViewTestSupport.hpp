#pragma once

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Widgets/Widget.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor::testing {

// A device with the standard figures (battery 80 %, 96 of 128 GB used, memory 84 % used), the app's
// bundle for colours, artwork and fonts, and a manual clock at 2024-03-01 00:00 UTC.
inline device::TestDevice widgetDevice(std::function<void(device::DeviceSettings&)> configure = {}) {
    return device::TestDevice({.manualClock = true, .configure = std::move(configure),
                               .resourcesDirectory = NIMBORA_RESOURCES_DIR});
}

inline declarative::WidgetFamily widgetFamily(WidgetSize size) {
    switch (size) {
        case WidgetSize::small: return declarative::WidgetFamily::systemSmall;
        case WidgetSize::medium: return declarative::WidgetFamily::systemMedium;
        case WidgetSize::large: return declarative::WidgetFamily::systemLarge;
    }
    return declarative::WidgetFamily::systemSmall;
}

// The home screen's size of a family on the test device's 390 × 844 screen.
inline foundation::CGSize widgetSizeOnScreen(WidgetSize size) {
    return widgets::displaySize(widgetFamily(size), 390, 844);
}

inline declarative::EnvironmentValues widgetEnvironment(WidgetSize size) {
    declarative::EnvironmentValues environment;
    environment.widgetFamily = widgetFamily(size);
    environment.colorScheme = declarative::ColorScheme::dark;
    return environment;
}

inline declarative::LaidOutNode layOutWidget(const declarative::View& view, WidgetSize size) {
    auto area = widgetSizeOnScreen(size);
    return declarative::layout(view, foundation::CGRect(0, 0, area.width, area.height), widgetEnvironment(size));
}

inline const char* sizeName(WidgetSize size) {
    switch (size) {
        case WidgetSize::small: return "small";
        case WidgetSize::medium: return "medium";
        case WidgetSize::large: return "large";
    }
    return "";
}

}  // namespace vevizor::testing
