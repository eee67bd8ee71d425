#pragma once

#include <string>

namespace widgets {

// The app's side of the widgets: it asks for the timelines of a widget kind to be made again. Each
// request goes into the outward-effects log (service "widgetCenter"), in order, and into the
// app-group container's reload requests (ReloadRequestQueue), which the widget host serves.
class WidgetCenter {
public:
    static WidgetCenter& shared();
    void reloadTimelines(const std::string& kind);
};

}  // namespace widgets
