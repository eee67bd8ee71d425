#pragma once

#include <string>

namespace widgets {

// The app's side of the widgets: it asks for the timelines of a widget kind to be made again. Each
// request goes into the outward-effects log (service "widgetCenter"), in order; the host that
// renders the extension's widgets serves them.
class WidgetCenter {
public:
    static WidgetCenter& shared();
    void reloadTimelines(const std::string& kind);
};

}  // namespace widgets
