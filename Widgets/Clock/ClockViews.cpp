/*
 * Builds the clock faces out of a style and a timeline entry. SUClockView is the shared base: it
 * stacks an optional background, the digits of TextTime and the two lines of WeekdayMonthView, and
 * the battery, day-night and calendar faces lay one badge or icon over it. The strings come from
 * the TimeTexts functions, with the locale and time zone of the view's environment. They are
 * formatted from the entry's date, so a face shows the entry's time and not the moment it is
 * drawn.
 */
#include "Widgets/Clock/ClockViews.hpp"

#include "Widgets/Clock/TimeTexts.hpp"
#include "Widgets/ColorAsset.hpp"
#include "Widgets/DeviceFigures.hpp"
#include "Widgets/DiagramPresentable.hpp"
#include "Widgets/Clock/TimeViews.hpp"

namespace vevizor {

namespace {

// "clear" names no colour of the catalogue: such a shadow draws nothing.
declarative::Color clockShadowColor(const std::string& name) {
    return name == "clear" ? declarative::Color::clear() : declarative::Color::named(name);
}

// Shared by the hour and the minutes so that both keep the same size, weight and opacity. The
// fixed size lets the text keep its natural width instead of being cut or wrapped when the stack
// offers less room.
declarative::View clockDigits(const std::string& text, const ClockStyle& style) {
    return declarative::Text(text)
        .font(declarative::Font::system(style.timeFontSize, declarative::Font::Weight::bold))
        .foregroundColor(declarative::Color::whiteColor())
        .opacity(style.clockTextOpacity)
        .multilineTextAlignment(declarative::TextAlignment::center)
        .fixedSize();
}

// An icon in the face's top leading corner, 16 points in, tinted by the style.
declarative::View clockWithIcon(const ClockStyle& style, const WidgetContent& entry, bool isVertically,
                                const std::string& iconName, foundation::CGSize imageSize) {
    // The icon name must exist in the running bundle's catalogue, because assetImage stops the
    // program otherwise. Template rendering uses only the shape of the image, which is what lets
    // the style's tint colour show.
    auto icon = declarative::Image(assetImage(iconName), iconName)
                    .resizable()
                    .renderingMode(declarative::ImageRendering::template_)
                    .foregroundColor(declarative::Color::named(style.additionalImageTintColor))
                    .frame(imageSize.width, imageSize.height);
    // The face comes first and so lies underneath. The padding is added outside the icon's frame:
    // a 24 by 24 icon takes a box of 56 by 56, with the icon 16 points in from each side.
    return declarative::ZStack(declarative::Alignment::topLeading(),
                               {
                                   SUClockView{style, entry, isVertically},
                                   declarative::ZStack(declarative::Alignment::center(), {icon}).padding(16),
                               });
}

}  // namespace

// The hour text already ends in its colon, so no separator is added here. With spacing 0, 21:07
// reads "21:07" side by side, or "21:" above "07" with both ends lined up at the trailing edge.
declarative::View TextTime::body(const declarative::EnvironmentValues& environment) const {
    auto context = timeTextContext(environment);
    auto hour = clockDigits(clockHourText(entry.date, context), style);
    auto minutes = clockDigits(minuteText(entry.date, context), style);
    if (isVertically) return declarative::VStack(declarative::HorizontalAlignment::trailing, 0, {hour, minutes});
    return declarative::HStack(declarative::VerticalAlignment::center, 0, {hour, minutes});
}

declarative::View WeekdayMonthView::body(const declarative::EnvironmentValues& environment) const {
    auto context = timeTextContext(environment);
    // A style radius of 8 reaches the view as a blur of 4. A shadow named "clear" still goes
    // through the same call with a clear colour, so no branch is needed for styles with one shadow
    // or none.
    auto weekday = declarative::Text(weekdayLineText(entry.date, context))
                       .font(declarative::Font::custom(style.weekDayfontName, style.weekDayfontSize))
                       .baselineOffset(6)
                       .foregroundColor(declarative::Color::named(style.weekDayColorName))
                       .multilineTextAlignment(declarative::TextAlignment::leading)
                       .shadow(clockShadowColor(style.firstShadow.shadowColorName), style.firstShadow.radius / 2,
                               style.firstShadow.x, style.firstShadow.y)
                       .shadow(clockShadowColor(style.secondShadow.shadowColorName), style.secondShadow.radius / 2,
                               style.secondShadow.x, style.secondShadow.y);
    auto date = declarative::Text(dateLineText(entry.date, context))
                    .font(declarative::Font::system(15, declarative::Font::Weight::bold))
                    .foregroundColor(declarative::Color::whiteColor())
                    .multilineTextAlignment(declarative::TextAlignment::leading);
    // The Spacer takes the width left over, which holds both lines at the leading edge.
    return declarative::HStack(declarative::VerticalAlignment::center, std::nullopt,
                               {declarative::VStack(declarative::HorizontalAlignment::leading, 0, {weekday, date}),
                                declarative::Spacer()});
}

declarative::View SUClockView::body() const {
    std::vector<declarative::View> layers;
    // An image keeps the colour from being added at all, even when the style sets both. With
    // neither, there is no background layer and the stack begins with the digits.
    if (style.imageName)
        layers.push_back(declarative::Image(*style.imageName).resizable());
    else if (style.backgroundColorName)
        layers.push_back(declarative::View(declarative::Color::named(*style.backgroundColorName)));
    // Layers are drawn in the order they are pushed, so the texts must follow the background or it
    // would cover them. The Spacer in front pushes the digits to the trailing side.
    layers.push_back(declarative::HStack(declarative::VerticalAlignment::lastTextBaseline, std::nullopt,
                                         {declarative::Spacer(), TextTime{style, entry, isVertically}})
                         .ignoresSafeArea()
                         .padding(declarative::EdgeInsets{0, 0, 0, 16}));
    // Here the Spacer stands above the content, so the weekday and the date sink to the bottom.
    layers.push_back(declarative::VStack(declarative::HorizontalAlignment::leading, std::nullopt,
                                         {declarative::Spacer(), WeekdayMonthView{style, entry}})
                         .ignoresSafeArea()
                         .padding(declarative::EdgeInsets{0, 16, 16, 0}));
    return declarative::ZStack(declarative::Alignment::center(), std::move(layers)).ignoresSafeArea();
}

declarative::View SUBatteryClockView::body() const {
    auto badge = declarative::ZStack(
        declarative::Alignment::center(),
        {
            // The artwork's own white outline, whatever the catalogue marks it.
            declarative::Image(assetImage("widgetBatteryIcon"), "widgetBatteryIcon")
                .resizable()
                .renderingMode(declarative::ImageRendering::original)
                .frame(39, 16),
            // Without a model the level is unknown: "--%", as the model itself says it.
            declarative::Text(batteryModel ? batteryModel->percentText() : BatteryModel(nullptr).percentText())
                .font(declarative::Font::system(10, declarative::Font::Weight::bold))
                .scaledToFit()
                .foregroundColor(declarative::Color::named(style.batteryTextColorName)),
        });
    // The padding surrounds the finished badge, which therefore takes 71 by 48 points in the
    // stack: 39 + 32 wide and 16 + 32 high.
    return declarative::ZStack(declarative::Alignment::topLeading(),
                               {SUClockView{style, entry, isVertically}, badge.padding(16)});
}

declarative::View SUDayNightClockView::body(const declarative::EnvironmentValues& environment) const {
    // The environment's calendar sets where the day starts. On a day without a clock change, an
    // entry at 12:00 gets the sun and one at 23:00 the moon; the icon changes only when an entry
    // with another date is drawn.
    auto icon = isDaytime(entry.date, environment.calendar) ? "iconOutlineSun" : "iconOutlineMoon";
    return clockWithIcon(style, entry, isVertically, icon, imageSize);
}

declarative::View SUImageClockView::body() const {
    return clockWithIcon(style, entry, isVertically, "iconOutlineCalendar", imageSize);
}

}  // namespace vevizor
