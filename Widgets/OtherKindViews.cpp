/*
 * Builds the view for widgets of the kinds other than device. otherKindView switches on the
 * content's kind, takes out the matching model and passes its type on, mostly to a helper that
 * chooses a style for the size and wraps it in a view. The aesthetic kind reuses the quote, clock,
 * time, calendar and weekend views with looks of its own. Battery clocks and quotes get a new
 * model or formatter at each call.
 */
#include "Widgets/OtherKindViews.hpp"

#include <memory>

#include "Platform/Device/Device.hpp"
#include "Widgets/Calendar/TimeCalendarView.hpp"
#include "Widgets/Clock/ClockViews.hpp"
#include "Widgets/Clock/TimeViews.hpp"
#include "Widgets/DiagramPresentable.hpp"
#include "Widgets/Holiday/HolidayViews.hpp"
#include "Widgets/Holiday/WeekendStyles.hpp"
#include "Widgets/Quote/QuoteViews.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

namespace {

// A battery model of this device, its monitoring switched on first so that the level is known.
std::shared_ptr<const BatteryModel> currentBatteryModel() {
    auto device = device::Device::current();
    // With no current device the switch is skipped and the model holds a null pointer.
    if (device) device->setBatteryMonitoringEnabled(true);
    return std::make_shared<BatteryModel>(device);
}

// A new formatter of the device's locale and zone for the quote's time.
std::shared_ptr<const foundation::DateFormatter> quoteFormatter() {
    return quoteTimeFormatter(foundation::Locale::current(), foundation::TimeZone::current());
}

// Stacked digits in the small and large families, one row in the medium.
bool clockIsVertical(WidgetSize size) { return size != WidgetSize::medium; }
foundation::CGSize clockIconSize(WidgetSize size) {
    // Large gets 48 by 48; small stacks its digits too but stays at 28 by 28 like medium.
    return size == WidgetSize::large ? foundation::CGSize{48, 48} : foundation::CGSize{28, 28};
}

// The aesthetic designs' own quote looks: no picture, one line of a quote's text.
QuoteStyle aestheticQuoteStyle(std::optional<std::string> backgroundColorName, std::string text, std::string fontName,
                               float fontSize, declarative::TextAlignment alignment, declarative::Alignment contentAlignment) {
    // Fields not set here keep QuoteStyle's defaults. The background name may be nullopt, as in
    // small design one and large design two.
    QuoteStyle style;
    style.imageName = std::nullopt;
    style.backgroundColorName = std::move(backgroundColorName);
    style.text = std::move(text);
    style.fontName = std::move(fontName);
    style.fontSize = fontSize;
    style.alignment = alignment;
    style.contentAlignment = contentAlignment;
    return style;
}

declarative::View quoteKindView(QuoteType type, const WidgetContent& content, WidgetSize size) {
    // Only the small type three shows the time; the formatter is passed in either case.
    bool showsTime = size == WidgetSize::small && type == QuoteType::three;
    return SUQuoteView{quoteStyle(type, size), content, showsTime, quoteFormatter()};
}

declarative::View weekendKindView(WeekendType type, WidgetSize size) {
    // Small and large both take the compact look. No content is passed, since the badge reads the
    // date from the environment.
    return SUWeekendView{size == WidgetSize::medium ? mediumWeekendStyle(type) : compactWeekendStyle(type)};
}

declarative::View clockKindView(ClockType type, const WidgetContent& content, WidgetSize size) {
    auto style = clockStyle(type, size);
    // The battery clock types break out to the common return, so this switch turns monitoring on
    // only when one of them is drawn. Naming them instead of using a default lets the compiler
    // point out a type added later.
    switch (type) {
    case ClockType::two:
    case ClockType::five: return SUDayNightClockView{style, content, clockIsVertical(size), clockIconSize(size)};
    case ClockType::four: return SUImageClockView{style, content, clockIsVertical(size), clockIconSize(size)};
    case ClockType::one:
    case ClockType::three:
    case ClockType::six:
    case ClockType::seven: break;
    }
    return SUBatteryClockView{style, content, clockIsVertical(size), currentBatteryModel()};
}

// The large aesthetic design three: a battery clock with white text and no background.
ClockStyle aestheticBatteryClockStyle() {
    ClockStyle style;
    style.imageName = std::nullopt;
    style.backgroundColorName = std::nullopt;
    style.weekDayColorName = WidgetAsset::white().name();
    style.clockTextOpacity = 0.5;
    style.weekDayfontName = "AbrilFatface-Regular";
    style.weekDayfontSize = 38;
    style.timeFontSize = 132;
    style.additionalImageTintColor = WidgetAsset::white().name();
    style.batteryTextColorName = WidgetAsset::stone().name();
    // Both shadows are set outright with zero measures, so ClockStyle's defaults do not apply.
    style.firstShadow = {"clear", 0, 0, 0, 0};
    style.secondShadow = {"clear", 0, 0, 0, 0};
    return style;
}

declarative::View aestheticKindView(AestheticType type, const WidgetContent& content, WidgetSize size) {
    using declarative::Alignment;
    using declarative::TextAlignment;
    const std::string grateful = "I\u2019m grateful for the good in my life.";
    const std::string noLimits = "There are no limits to what I can achive.";
    // Size is decided first, then the design. The inner switches return for all four designs, so
    // their breaks are reached only by a value outside them, which ends in the medium calendar
    // view below.
    switch (size) {
    case WidgetSize::small:
        switch (type) {
        case AestheticType::one:
            return SUQuoteView{aestheticQuoteStyle(std::nullopt, grateful, "AbrilFatface-Regular", 20, TextAlignment::center,
                                                   Alignment::center()),
                               content, false, quoteFormatter()};
        case AestheticType::two:
            return SUFlipTimeView{TimeStyle{WidgetAsset::offWhite().name(), "SFCompactDisplay-Bold", 40, WidgetAsset::offWhite().name(), TimeStyle::StyleType::flip},
                                  content};
        case AestheticType::three:
            return SUQuoteView{aestheticQuoteStyle(WidgetAsset::claret().name(), noLimits, "AbrilFatface-Regular", 20, TextAlignment::center,
                                                   Alignment::center()),
                               content, false, quoteFormatter()};
        case AestheticType::four:
            return SUTimeView{TimeStyle{WidgetAsset::dirtyBlue().name(), "Poppins-Bold", 40, WidgetAsset::white().name(), TimeStyle::StyleType::empty}, content};
        }
        break;
    // One view serves all the designs here; the type only selects the style.
    case WidgetSize::medium: return SUTimeCalendarView{content, mediumAestheticStyle(type)};
    case WidgetSize::large:
        switch (type) {
        case AestheticType::one:
            // Borrows the large style of clock type six. The true asks for stacked digits, as
            // clockIsVertical gives for the large family.
            return SUBatteryClockView{largeClockStyle(ClockType::six), content, true, currentBatteryModel()};
        case AestheticType::two:
            return SUQuoteView{aestheticQuoteStyle(std::nullopt, "Don\u2019t fear failure.", "SF UI Display Heavy", 54,
                                                   TextAlignment::leading, Alignment::top()),
                               content, false, quoteFormatter()};
        case AestheticType::three:
            return SUBatteryClockView{aestheticBatteryClockStyle(), content, true, currentBatteryModel()};
        // Draws the weekend widget in compact look five: Poppins-Bold at 28 with a badge 54 wide.
        case AestheticType::four: return SUWeekendView{compactWeekendStyle(WeekendType::five)};
        }
        break;
    }
    return SUTimeCalendarView{content, mediumAestheticStyle(type)};
}

declarative::View holidayKindView(HolidayType type, const WidgetContent& content, WidgetSize size) {
    // One calendar serves both the choice and the count, so they agree on where a day starts. For
    // 24 December, type two skips Christmas, which it does not list, and shows New Year with 8
    // days left.
    auto calendar = foundation::Calendar::current();
    auto holiday = holidayFor(content.date, holidays(type), calendar);
    auto style = holidayStyle(size, content.date, type, holiday, calendar);
    if (size == WidgetSize::large) return SUHolidayLargeView{style};
    return SUHolidayView{style};
}

}  // namespace

declarative::View otherKindView(const WidgetContent& content, WidgetSize size) {
    const auto& type = content.type;
    // Each model must be fetched with the type that fits its kind, since the pointer from as is
    // dereferenced at once; keep the two together when adding a case.
    switch (type.kind()) {
    case WidgetKind::quote: return quoteKindView(type.as<QuoteWidgetModel>()->type, content, size);
    case WidgetKind::weekend: return weekendKindView(type.as<WeekendWidgetModel>()->type, size);
    case WidgetKind::clock: return clockKindView(type.as<ClockWidgetModel>()->type, content, size);
    case WidgetKind::aesthetic: return aestheticKindView(type.as<AestheticWidgetModel>()->type, content, size);
    case WidgetKind::holiday: return holidayKindView(type.as<HolidayWidgetModel>()->type, content, size);
    case WidgetKind::motivation:
        return SUMotivationView{motivationStyle(type.as<MotivationWidgetModel>()->type, size), content};
    case WidgetKind::device: break;
    }
    // The device designs are the family views' own; nothing of that kind reaches here.
    return declarative::EmptyView();
}

}  // namespace vevizor
