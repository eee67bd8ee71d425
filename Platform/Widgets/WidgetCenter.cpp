#include "Platform/Widgets/WidgetCenter.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"

namespace widgets {

WidgetCenter& WidgetCenter::shared() {
    static WidgetCenter center;
    return center;
}

void WidgetCenter::reloadTimelines(const std::string& kind) {
    sdk::ServiceLog::shared().record("widgetCenter", "reloadTimelines", {{"kind", kind}});
    // The extension shares one of the app's groups: the request goes into each.
    for (const auto& [identifier, container] : foundation::environment().appGroupContainers) {
        try {
            ReloadRequestQueue(container).post(kind);
        } catch (const std::exception& error) {
            // The widget keeps its picture until the next request; the app goes on.
            foundation::systemLog(std::string("WidgetCenter: the reload request for ") + kind + " was not written into " +
                                  identifier + ": " + error.what());
        }
    }
}

}  // namespace widgets
