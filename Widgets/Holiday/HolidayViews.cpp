/*
 * Lays out the holiday and weekend widgets from a finished style. A widget's body stacks a
 * background under a column holding the title and a day badge, and both badge views end in
 * dayCountBadge. The holiday count was fixed when the style was made, while the weekend count is
 * worked out during drawing from the environment's date and calendar. A holiday count of 0 leaves
 * the badge out; the weekend badge stays.
 */
#include "Widgets/Holiday/HolidayViews.hpp"

#include <algorithm>

#include "Widgets/KindSupport.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

namespace {

// Room left between the day count and the edges of its tile.
constexpr double badgeFigureInset = 4;

// The style's picture, stretched or filled, under the content: it fills the widget, so the stack's
// alignment places the content in it. An empty name (what every builder gives) names no artwork and
// draws nothing.
declarative::View holidayBackground(const std::string& image, bool fill) {
    if (image.empty()) return declarative::View(declarative::Color::clear());
    auto picture = declarative::Image(image).resizable();
    // Filling keeps the picture's proportions and may overflow; the flexible frame below stretches
    // it to the widget's shape instead.
    if (fill) return picture.scaledToFill();
    return picture.frame(declarative::FrameLimits{.maxWidth = declarative::infinity, .maxHeight = declarative::infinity});
}

// Centring here applies between the lines of a wrapped title; where the title stands is up to the
// enclosing stack.
declarative::View holidayText(const std::string& text, const std::string& fontName, float fontSize) {
    return declarative::Text(text)
        .font(declarative::Font::custom(fontName, fontSize))
        .multilineTextAlignment(declarative::TextAlignment::center)
        .foregroundColor(declarative::Color::whiteColor());
}

declarative::View whiteText(const std::string& text, double size, declarative::Font::Weight weight) {
    return declarative::Text(text)
        .font(declarative::Font::system(size, weight))
        .foregroundColor(declarative::Color::whiteColor());
}

}  // namespace

std::string dayCountLabel(int64_t count) {
    // Zero takes the plural, which the weekend badge shows during a weekend.
    return count == 1 ? localizedText("duration.day", "Day") : localizedText("duration.days", "Days ");
}

declarative::View dayCountBadge(int64_t count, const std::string& blurColorName, float blurWidth, float blurCornerRadius,
                                double fontSize) {
    // The tile is 50 high and as wide as the style asks. The figure on it gets that width less 4
    // on either side, so 48 leaves 40 and 89 leaves 81; a width under 8 is held at 0 instead of
    // going negative. One line with a scale of 0.5 lets digits of size 26 shrink as far as 13.
    auto tile = declarative::Rectangle()
                    .fill(declarative::Color::named(blurColorName))
                    .frame(blurWidth, 50)
                    .clipShape(declarative::RoundedRectangle(blurCornerRadius, declarative::RoundedCornerStyle::continuous));
    // The count stays inside its tile: a holiday months away ("299") shrinks to fit the small tile.
    auto figure = declarative::LocalizedText("%lld", {static_cast<long long>(count)})
                      .font(declarative::Font::system(fontSize, declarative::Font::Weight::bold))
                      .foregroundColor(declarative::Color::whiteColor())
                      .lineLimit(1)
                      .minimumScaleFactor(0.5)
                      .frame(std::max(0.0, blurWidth - 2 * badgeFigureInset), std::nullopt);
    return declarative::HStack(
        declarative::VerticalAlignment::center, std::nullopt,
        {
            declarative::ZStack(declarative::Alignment::center(), {tile, figure}),
            whiteText(dayCountLabel(count), fontSize, declarative::Font::Weight::bold),
        });
}

declarative::View SUHolidayDayView::body() const {
    return dayCountBadge(style.dayCount, style.blurColorName, style.blurWidth, style.blurCornerRadius, 26);
}

declarative::View SUWeekendDayView::body(const declarative::EnvironmentValues& environment) const {
    // Uses the environment's now instead of reading the system clock, so the count matches the
    // moment being drawn.
    return dayCountBadge(daysUntilWeekend(environment.now, environment.calendar), style.blurColorName, style.blurWidth,
                         style.blurCornerRadius, 28);
}

declarative::View SUHolidayLargeView::body() const {
    std::vector<declarative::View> column = {holidayText(style.text, style.fontName, style.fontSize).minimumScaleFactor(0.5)};
    // On the day itself the greeting stands without a badge. fixedSize keeps the badge at its
    // natural size, so in a tight column the title gives way, shrinking to half at the least.
    if (style.dayCount >= 1) column.push_back(declarative::View(SUHolidayDayView{style}).fixedSize());
    column.push_back(declarative::VStack(declarative::HorizontalAlignment::center, std::nullopt,
                                         {
                                             whiteText(style.weekday, 22, declarative::Font::Weight::medium).opacity(0.8),
                                             whiteText(style.dayMonth, 22, declarative::Font::Weight::bold),
                                         }));
    return declarative::ZStack(style.alignment,
                               {
                                   holidayBackground(style.image, true),
                                   declarative::VStack(declarative::HorizontalAlignment::center, 40, std::move(column)).padding(40),
                               })
        .ignoresSafeArea();
}

declarative::View SUHolidayView::body() const {
    // The title wraps freely: there is no line limit, and fixedSize holds just the height to its
    // natural value, so the width still follows the widget.
    std::vector<declarative::View> column = {holidayText(style.text, style.fontName, style.fontSize)
                                                 .lineSpacing(2)
                                                 .lineLimit(std::nullopt)
                                                 .minimumScaleFactor(0.9)
                                                 .fixedSize(false, true)};
    if (style.dayCount >= 1) column.push_back(declarative::View(SUHolidayDayView{style}).fixedSize());
    // The stack's alignment places the column, while titleAlignment lines up title and badge
    // within it; the medium countdown sets both to leading.
    return declarative::ZStack(style.alignment,
                               {
                                   holidayBackground(style.image, false),
                                   declarative::VStack(style.titleAlignment, 8, std::move(column)).padding(12),
                               });
}

declarative::View SUWeekendView::body() const {
    // The count is not tested here: during a weekend, or in a region without one, the badge reads
    // 0.
    return declarative::ZStack(style.alignment,
                               {
                                   holidayBackground(style.image, true),
                                   declarative::VStack(declarative::HorizontalAlignment::leading, 14,
                                                       {
                                                           holidayText(style.text, style.fontName, style.fontSize)
                                                               .minimumScaleFactor(0.5),
                                                           declarative::View(SUWeekendDayView{style}).fixedSize(),
                                                       })
                                       .padding(16),
                               })
        .ignoresSafeArea();
}

}  // namespace vevizor
