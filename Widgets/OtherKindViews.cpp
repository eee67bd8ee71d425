#include "Widgets/OtherKindViews.hpp"

#include <string>

#include "Platform/Declarative/Style.hpp"

namespace vevizor {

namespace {

std::string otherKindCaption(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::quote: return "Quote widget";
        case WidgetKind::device: return "Device widget";
        case WidgetKind::weekend: return "Weekend widget";
        case WidgetKind::clock: return "Clock widget";
        case WidgetKind::aesthetic: return "Aesthetic widget";
        case WidgetKind::holiday: return "Holiday widget";
        case WidgetKind::motivation: return "Motivation widget";
    }
    return "Widget";
}

}  // namespace

// Until these kinds have their own designs each shows its kind and style on the dark plate.
declarative::View otherKindView(const WidgetContent& content, WidgetSize size) {
    using namespace declarative;
    double titleSize = size == WidgetSize::small ? 15 : 20;
    return ZStack({
               View(Color::named("darkTwo")),
               VStack(HorizontalAlignment::center, 6,
                      {Text(otherKindCaption(content.type.kind()))
                           .font(Font::system(titleSize, Font::Weight::bold))
                           .foregroundColor(Color::named("white")),
                       Text("style " + content.type.styleRawValue())
                           .font(Font::system(13))
                           .foregroundColor(Color::named("white50"))})
                   .multilineTextAlignment(TextAlignment::center)
                   .padding(12),
           })
        .ignoresSafeArea();
}

}  // namespace vevizor
