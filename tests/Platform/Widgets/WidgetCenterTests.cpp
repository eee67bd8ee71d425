/*
 * Sends reload requests through the shared WidgetCenter and reads them back from the shared
 * service log, which must show one entry per request in call order.
 */
#include "Platform/Widgets/WidgetCenter.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace widgets {
namespace {

TEST(WidgetCenterTests, ReloadRequestsAreKeptInOrderWithTheirKind) {
    device::TestDevice device;
    WidgetCenter::shared().reloadTimelines("device");
    WidgetCenter::shared().reloadTimelines("calendar");
    WidgetCenter::shared().reloadTimelines("device");
    std::vector<std::string> kinds;
    // The list is compared whole, so the log must hold no earlier widgetCenter calls, and the
    // repeated "device" must not be merged.
    for (const auto& call : sdk::ServiceLog::shared().calls("widgetCenter")) {
        EXPECT_EQ(call.call, "reloadTimelines");
        kinds.push_back(call.arguments["kind"].get<std::string>());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"device", "calendar", "device"}));
}

}  // namespace
}  // namespace widgets
