/*
 * Describes the device widget to the host and picks the view for each rendering. The bundle
 * returns one configuration, which joins DeviceProvider, the source of entries, to
 * DeviceWidgetEntryView, which draws an entry by its family.
 */
#include "Glintwell/DeviceWidget.hpp"

#include <cstdlib>

#include "Glintwell/DeviceProvider.hpp"
#include "Glintwell/Resources/L10n.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Widgets/FamilyViews.hpp"

namespace glintwell {

declarative::View DeviceWidgetEntryView::body(const declarative::EnvironmentValues& environment) const {
    // A family given in the view wins over the environment's.
    const auto drawn = family ? family : environment.widgetFamily;
    if (drawn) {
        switch (*drawn) {
            case widgets::WidgetFamily::systemSmall: return declarative::View(vevizor::SUSmallView{entry});
            case widgets::WidgetFamily::systemMedium: return declarative::View(vevizor::SUMediumView{entry});
            case widgets::WidgetFamily::systemLarge: return declarative::View(vevizor::SULargeView{entry});
            case widgets::WidgetFamily::systemExtraLarge: break;
        }
    }
    // Reached for systemExtraLarge and when neither source names a family. The sizes listed in
    // DeviceWidget::body() must stay within those the switch draws.
    std::abort();
}

widgets::WidgetConfiguration DeviceWidget::body() const {
    // The closure receives each entry without a family, so the view falls back on the
    // environment's.
    auto configuration = widgets::StaticConfiguration(kind, DeviceProvider(), [](const vevizor::WidgetContent& entry) {
        return DeviceWidgetEntryView{.entry = entry};
    });
    // The system's content margins are off from 17 on; before, the widget is laid out as the system does.
    if (foundation::SystemInfo::shared()->isOperatingSystemAtLeast({17, 0, 0}))
        configuration = configuration.withContentMarginsDisabled();
    return configuration.configurationDisplayName(L10n::Target::Widget::title())
        .withDescription(L10n::Target::Widget::description())
        .withSupportedFamilies({widgets::WidgetFamily::systemSmall, widgets::WidgetFamily::systemMedium,
                                widgets::WidgetFamily::systemLarge});
}

std::vector<widgets::WidgetConfiguration> VevizorWidgets::body() const { return {DeviceWidget().body()}; }

}  // namespace glintwell

NIMBORA_WIDGET_BUNDLE_MAIN(glintwell::VevizorWidgets)
