#pragma once

#include "Platform/Widgets/Widget.hpp"
#include "Widgets/WidgetContent.hpp"

namespace glintwell {

// Answers the host's three requests for the device widget from the selection the app saved in the
// shared container (vevizor::WidgetProvider::shared()->currentContent(): the stored device widget, or
// device style two dated now). It keeps nothing and writes nothing; the host may call it on several
// threads at once, and each request completes before it returns.
class DeviceProvider : public widgets::TimelineProvider<vevizor::WidgetContent> {
public:
    // The current content as stored (its date kept).
    vevizor::WidgetContent placeholder(const widgets::TimelineProviderContext& context) const override;
    void getSnapshot(const widgets::TimelineProviderContext& context,
                     std::function<void(vevizor::WidgetContent)> completion) const override;
    // One entry, the current content dated now, and a reload one minute later on the calendar.
    void getTimeline(const widgets::TimelineProviderContext& context,
                     std::function<void(widgets::Timeline<vevizor::WidgetContent>)> completion) const override;
};

}  // namespace glintwell
