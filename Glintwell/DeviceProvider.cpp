/*
 * Answers the placeholder, snapshot and timeline requests through one helper that reads the shared
 * widget content, so they draw on the same source. Only the timeline redates its entry and asks
 * for a reload.
 */
#include "Glintwell/DeviceProvider.hpp"

#include "Platform/Foundation/Calendar.hpp"
#include "Widgets/WidgetProvider.hpp"

namespace glintwell {

namespace {
vevizor::WidgetContent currentDeviceContent() { return vevizor::WidgetProvider::shared()->currentContent(); }
}  // namespace

vevizor::WidgetContent DeviceProvider::placeholder(const widgets::TimelineProviderContext&) const {
    return currentDeviceContent();
}

void DeviceProvider::getSnapshot(const widgets::TimelineProviderContext&,
                                 std::function<void(vevizor::WidgetContent)> completion) const {
    completion(currentDeviceContent());
}

void DeviceProvider::getTimeline(const widgets::TimelineProviderContext&,
                                 std::function<void(widgets::Timeline<vevizor::WidgetContent>)> completion) const {
    vevizor::WidgetContent entry = currentDeviceContent();
    entry.date = foundation::Date::now();
    // A fresh reading of the moment, one calendar minute on.
    const foundation::Date now = foundation::Date::now();
    // A request at 10:15:40 asks for the next one after 10:16:40. Plain addition of 60 seconds
    // stands in when the calendar gives no date.
    foundation::Date reload =
        foundation::Calendar::current().dateByAdding(foundation::Calendar::Component::minute, 1, now).value_or(now.addingTimeInterval(60));
    completion({{std::move(entry)}, widgets::TimelineReloadPolicy::after(reload)});
}

}  // namespace glintwell
