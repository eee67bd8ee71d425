#include "Widgets/Holiday/WeekendStyles.hpp"

#include "Widgets/KindSupport.hpp"
#include "Platform/Foundation/Unicode.hpp"

namespace vevizor {

namespace {

struct WeekendLook {
    const char* fontName;
    const char* blurColorName;
    float compactFontSize;
    float compactBlurWidth;
};

WeekendLook weekendLook(WeekendType type) {
    switch (type) {
    case WeekendType::one: return {"Pacifico-Regular", "darkBrown50", 24, 48};
    case WeekendType::two: return {"Pacifico-Regular", "black20", 28, 54};
    case WeekendType::three: return {"Pacifico-Regular", "white10", 28, 54};
    case WeekendType::four: return {"Pacifico-Regular", "white10", 28, 54};
    case WeekendType::five: return {"Poppins-Bold", "white20", 28, 54};
    }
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
    auto text = kindText("widget.weekend.weekend.title", "Weekend ");
    return foundation::capitalized(text) + " ";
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
    auto look = weekendLook(type);
    auto style = weekendStyleBase(type);
    style.fontSize = look.compactFontSize;
    style.blurWidth = look.compactBlurWidth;
    style.blurCornerRadius = 12;
    style.alignment = declarative::Alignment::center();
    return style;
}

}  // namespace vevizor
