#include "Platform/Widgets/WidgetCenter.hpp"

#include "Platform/Services/ServiceLog.hpp"

namespace widgets {

WidgetCenter& WidgetCenter::shared() {
    static WidgetCenter center;
    return center;
}

void WidgetCenter::reloadTimelines(const std::string& kind) {
    sdk::ServiceLog::shared().record("widgetCenter", "reloadTimelines", {{"kind", kind}});
}

}  // namespace widgets
