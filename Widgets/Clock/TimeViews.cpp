/*
 * Draws the plain time views, which share one TimeStyle for font, text colour and optional
 * background. timeView picks the view from the style's type; that view takes locale and zone from
 * its environment, asks TimeTexts for the strings and styles them through timeStyleText. The flip
 * and plain views then go through overTimeBackground, while the full view returns its text alone.
 */
#include "Widgets/Clock/TimeViews.hpp"

#include "Widgets/ColorAsset.hpp"

namespace vevizor {

namespace {

declarative::View timeStyleText(const std::string& text, const TimeStyle& style) {
    return declarative::Text(text)
        .font(declarative::Font::custom(style.fontName, style.fontSize))
        .foregroundColor(declarative::Color::named(style.textColorName))
        .multilineTextAlignment(declarative::TextAlignment::center);
}

// The style's background under the content, when it names one.
declarative::View overTimeBackground(const TimeStyle& style, declarative::View content) {
    // The background is pushed first so that it lies under the content. Without a colour name the
    // stack holds the content only and whatever is behind it shows through.
    std::vector<declarative::View> layers;
    if (style.backgroundColorName) layers.push_back(declarative::View(declarative::Color::named(*style.backgroundColorName)));
    layers.push_back(std::move(content));
    return declarative::ZStack(declarative::Alignment::center(), std::move(layers));
}

}  // namespace

TimeTextContext timeTextContext(const declarative::EnvironmentValues& environment) {
    return {environment.locale, environment.timeZone};
}

declarative::View SUFullTimeView::body(const declarative::EnvironmentValues& environment) const {
    // One text holds both lines, since fullTimeText puts a line break before the day period. The
    // style's background colour is not read here.
    return timeStyleText(fullTimeText(entry.date, timeTextContext(environment)), style).lineSpacing(0);
}

declarative::View SUFlipView::body() const {
    return declarative::ZStack(declarative::Alignment::center(),
                               {
                                   declarative::View(declarative::Color(WidgetAsset::black().color())),
                                   declarative::Rectangle()
                                       .fill(declarative::Color::named(style.textColorName))
                                       .frame(std::nullopt, 2),
                                   timeStyleText(text, style).fixedSize(),
                               })
        .frame(62, 64)
        .clipShape(declarative::RoundedRectangle(12, declarative::RoundedCornerStyle::continuous));
}

declarative::View SUFlipTimeView::body(const declarative::EnvironmentValues& environment) const {
    auto context = timeTextContext(environment);
    // The cards stand 8 points apart, which makes the pair 62 + 8 + 62 = 132 points wide. The hour
    // comes without a colon because the gap separates the two.
    return overTimeBackground(style, declarative::HStack(declarative::VerticalAlignment::center, 8,
                                                         {
                                                             SUFlipView{flipHourText(entry.date, context), style},
                                                             SUFlipView{minuteText(entry.date, context), style},
                                                         }));
}

declarative::View SUTimeView::body(const declarative::EnvironmentValues& environment) const {
    auto context = timeTextContext(environment);
    // The hour brings its own colon, so spacing 0 makes the two texts read as one time, such as
    // "09:" and "07". Their fixed size keeps either from being shortened.
    return overTimeBackground(style, declarative::HStack(declarative::VerticalAlignment::center, 0,
                                                         {
                                                             timeStyleText(plainHourText(entry.date, context), style).fixedSize(),
                                                             timeStyleText(minuteText(entry.date, context), style).fixedSize(),
                                                         }));
}

// The three views are different types, so each is wrapped to give the caller a single return type.
// A new style type needs a case here.
declarative::View timeView(const TimeStyle& style, const WidgetContent& entry) {
    switch (style.type) {
    case TimeStyle::StyleType::full: return declarative::TypeErased(SUFullTimeView{style, entry});
    case TimeStyle::StyleType::flip: return declarative::TypeErased(SUFlipTimeView{style, entry});
    case TimeStyle::StyleType::empty: return declarative::TypeErased(SUTimeView{style, entry});
    }
    // Reached only when the type holds a value outside the three enumerators; the plain view is
    // then drawn.
    return declarative::TypeErased(SUTimeView{style, entry});
}

}  // namespace vevizor
