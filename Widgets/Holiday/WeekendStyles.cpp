/*
 * Builds the weekend widgets' styles. weekendStyleBase fills what both shapes share, the title,
 * font and badge colour, and the medium or compact builder then adds the sizes, corner radius and
 * alignment. The day count is not part of a style; it is read when the widget draws.
 */
#include "Widgets/Holiday/WeekendStyles.hpp"

#include "Widgets/KindSupport.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Widgets/DeviceFigures.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

namespace {

struct WeekendLook {
    const char* fontName;
    std::string blurColorName;
    // This and the width below serve the compact builder alone; the medium one uses 38 and 89 for
    // every type.
    float compactFontSize;
    float compactBlurWidth;
};

WeekendLook weekendLook(WeekendType type) {
    switch (type) {
    case WeekendType::one: return {"Pacifico-Regular", WidgetAsset::darkBrown50().name(), 24, 48};
    case WeekendType::two: return {"Pacifico-Regular", WidgetAsset::black20().name(), 28, 54};
    case WeekendType::three: return {"Pacifico-Regular", WidgetAsset::white10().name(), 28, 54};
    case WeekendType::four: return {"Pacifico-Regular", WidgetAsset::white10().name(), 28, 54};
    case WeekendType::five: return {"Poppins-Bold", WidgetAsset::white20().name(), 28, 54};
    }
    // A value outside the enumerators takes the look of type one.
    return weekendLook(WeekendType::one);
}

WeekendStyle weekendStyleBase(WeekendType type) {
    auto look = weekendLook(type);
    WeekendStyle style;
    style.image = "";
    style.text = weekendTitle();
    style.fontName = look.fontName;
    style.blurColorName = look.blurColorName;
    return style;
}

}  // namespace

std::string weekendTitle() {
    static foundation::PerEnvironment<const std::string> title;
    return *title.get([] {
        return std::make_shared<const std::string>(
            foundation::capitalized(localizedText("widget.weekend.weekend.title", "Weekend ")) + " ");
    });
}

WeekendStyle mediumWeekendStyle(WeekendType type) {
    auto style = weekendStyleBase(type);
    style.fontSize = 38;
    style.blurWidth = 89;
    style.blurCornerRadius = 24;
    style.alignment = declarative::Alignment::leading();
    return style;
}

WeekendStyle compactWeekendStyle(WeekendType type) {
    // The row is read again for the compact sizes, which the base style does not carry: type one
    // gets 24 and 48, the others 28 and 54.
    auto look = weekendLook(type);
    auto style = weekendStyleBase(type);
    style.fontSize = look.compactFontSize;
    style.blurWidth = look.compactBlurWidth;
    style.blurCornerRadius = 12;
    style.alignment = declarative::Alignment::center();
    return style;
}

}  // namespace vevizor
