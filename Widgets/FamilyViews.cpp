/*
 * Routes a widget's content to its drawing. widgetView wraps the content in the view of the asked
 * size; that view's body calls familyDesign, which sends device content to deviceDesignView and
 * the rest to otherKindView, then lets the result run under the safe area.
 */
#include "Widgets/FamilyViews.hpp"

#include "Widgets/DeviceDesigns.hpp"
#include "Widgets/OtherKindViews.hpp"

namespace vevizor {

namespace {

declarative::View familyDesign(const WidgetContent& content, WidgetSize size) {
    declarative::View design;
    if (auto device = content.type.as<DeviceWidgetModel>())
        design = deviceDesignView(device->type, size, content);
    else
        design = otherKindView(content, size);
    return declarative::TypeErased(design).ignoresSafeArea();
}

}  // namespace

declarative::View SUSmallView::body() const { return familyDesign(content, WidgetSize::small); }
declarative::View SUMediumView::body() const { return familyDesign(content, WidgetSize::medium); }
declarative::View SULargeView::body() const { return familyDesign(content, WidgetSize::large); }

declarative::View widgetView(const WidgetContent& content, WidgetSize size) {
    switch (size) {
        case WidgetSize::small: return SUSmallView{content};
        case WidgetSize::medium: return SUMediumView{content};
        case WidgetSize::large: return SULargeView{content};
    }
    // Reached only when size holds a value outside the three enumerators.
    return SUSmallView{content};
}

}  // namespace vevizor
