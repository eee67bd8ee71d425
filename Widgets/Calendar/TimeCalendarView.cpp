/*
 * Draws a wide widget with the time on one side and the month calendar on the other, and supplies
 * the ready-made styles for it. mediumAestheticStyle picks a row of values for the requested type
 * and spreads it over the background, time and calendar parts of one style. The view's body then
 * layers the background under the two halves. The time half is drawn from the entry, whereas the
 * calendar half reads the current time from the environment.
 */
#include "Widgets/Calendar/TimeCalendarView.hpp"

#include "Widgets/Clock/TimeViews.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

declarative::View SUTimeCalendarView::body() const {
    auto content = [entry = entry, style = style](const declarative::GeometryProxy&) {
        std::vector<declarative::View> layers;
        // At most one background layer is added. With neither an image nor a colour, the stack
        // holds only the content and whatever lies behind the view shows through.
        if (style.backgroundImageName)
            layers.push_back(declarative::Image(*style.backgroundImageName).resizable());
        else if (style.backgroundColorName)
            layers.push_back(declarative::View(declarative::Color::named(*style.backgroundColorName)));
        // Both halves may grow without limit and the spacing is 0, so they share the width
        // equally. At 300 points each gets 150, and the padding of 8 on either side leaves the
        // calendar 134.
        declarative::FrameLimits fill{.maxWidth = declarative::infinity, .maxHeight = declarative::infinity};
        layers.push_back(declarative::HStack(declarative::VerticalAlignment::center, 0,
                                             {
                                                 timeView(style.timeStyle, entry).frame(fill),
                                                 declarative::View(SUCalendarView{style.calendarStyle}).frame(fill).padding(8),
                                             }));
        return declarative::ZStack(declarative::Alignment::center(), std::move(layers));
    };
    return declarative::GeometryReader(content).ignoresSafeArea();
}

TimeCalendarStyle mediumAestheticStyle(AestheticType type) {
    // The rows below are filled by position, so a change in the order of these fields must be
    // repeated in every row.
    struct Row {
        std::optional<std::string> backgroundColorName;
        const char* timeFont;
        std::string timeColor;
        TimeStyle::StyleType timeType;
        std::string text;
        std::string selectedText;
        std::string selectedBackground;
        const char* titleFont;
        float titleSize;
        CalendarStyle::TitleStyle titleStyle;
    };
    auto row = [type]() -> Row {
        using Type = TimeStyle::StyleType;
        using Title = CalendarStyle::TitleStyle;
        switch (type) {
        case AestheticType::one:
            return {std::nullopt, "AbrilFatface-Regular", WidgetAsset::white().name(), Type::full, WidgetAsset::white().name(), WidgetAsset::black().name(), WidgetAsset::white().name(),
                    "AbrilFatface-Regular", 16, Title::weekday};
        case AestheticType::two:
            return {WidgetAsset::offWhite().name(), "SFCompactDisplay-Bold", WidgetAsset::offWhite().name(), Type::flip, WidgetAsset::dark().name(), WidgetAsset::offWhite().name(), WidgetAsset::dark().name(),
                    "SFUIDisplay-Heavy", 20, Title::month};
        case AestheticType::three:
            return {WidgetAsset::black().name(), "AbrilFatface-Regular", WidgetAsset::offWhite().name(), Type::full, WidgetAsset::white().name(), WidgetAsset::black().name(), WidgetAsset::white().name(),
                    "AbrilFatface-Regular", 16, Title::weekday};
        case AestheticType::four:
            return {WidgetAsset::paleBrown().name(), "Poppins-Bold", WidgetAsset::white().name(), Type::empty, WidgetAsset::white().name(), WidgetAsset::putty().name(), WidgetAsset::white().name(), "Poppins-ExtraBold", 20,
                    Title::month};
        }
        // Reached only by a value outside the enumerators; it repeats the values of type one.
        return {std::nullopt, "AbrilFatface-Regular", WidgetAsset::white().name(), Type::full, WidgetAsset::white().name(), WidgetAsset::black().name(), WidgetAsset::white().name(),
                "AbrilFatface-Regular", 16, Title::weekday};
    }();
    TimeCalendarStyle style;
    style.backgroundColorName = row.backgroundColorName;
    style.backgroundImageName = std::nullopt;
    // The time font size of 40 is common to all types, which is why the rows do not carry it.
    style.timeStyle = {std::nullopt, row.timeFont, 40, row.timeColor, row.timeType};
    style.calendarStyle = {row.text, row.selectedText, row.selectedBackground, row.titleFont, row.titleSize, row.titleStyle};
    return style;
}

}  // namespace vevizor
