#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Declarative/View.hpp"
#include "Platform/Widgets/Widget.hpp"
#include "Widgets/WidgetContent.hpp"

namespace glintwell {

// The entry's view for its family: the small, medium or large widget view of the shared widget code,
// given the entry unchanged. Any other family is a programming error that stops the extension at once.
struct DeviceWidgetEntryView {
    // The family drawn: when not given, the environment's `widgetFamily`, which the host sets for
    // each rendering.
    std::optional<widgets::WidgetFamily> family;
    vevizor::WidgetContent entry;
    declarative::View body(const declarative::EnvironmentValues& environment) const;
};

// The device widget: the one widget of the extension, in the three home-screen sizes, drawn to the
// widget's edges.
struct DeviceWidget {
    std::string kind = "gen.halvren.app.vevizor.device.widget";
    widgets::WidgetConfiguration body() const;
};

// The extension's bundle: exactly the device widget.
struct VevizorWidgets : widgets::WidgetBundle {
    std::vector<widgets::WidgetConfiguration> body() const override;
};

}  // namespace glintwell
