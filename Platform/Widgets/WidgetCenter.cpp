#include "Platform/Widgets/WidgetCenter.hpp"

#include "Platform/Device/DeviceFolder.hpp"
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
    const auto& groups = foundation::environment().appGroupContainers;
    auto group = groups.find(device::DeviceFolder::appGroupIdentifier);
    if (group == groups.end()) return;
    try {
        ReloadRequestQueue(group->second).post(kind);
    } catch (const std::exception& error) {
        // The widget keeps its picture until the next request; the app goes on.
        foundation::systemLog(std::string("WidgetCenter: the reload request for ") + kind + " was not written: " + error.what());
    }
}

}  // namespace widgets
