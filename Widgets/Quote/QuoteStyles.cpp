/*
 * Looks up the text, font and background of each quote and motivation design in tables written
 * into the code. Every style has three rows in the order small, medium, large, and the size's
 * index picks one. quoteRowStyle turns the row into a style, and some quote cases then change its
 * background or alignment. The functions named after a size only forward to the general ones.
 */
#include "Widgets/Quote/QuoteStyles.hpp"

#include "Widgets/KindSupport.hpp"
#include "Widgets/ColorAsset.hpp"

namespace vevizor {

namespace {

// One size's entry in a style's table. An absent text stays absent in the finished style, which
// leaves it to the view what to show.
struct QuoteRow {
    std::optional<std::string> text;
    const char* fontName;
    float fontSize;
};

QuoteStyle quoteRowStyle(const QuoteRow& row) {
    QuoteStyle style;
    // The image name is set here, so it counts as present and wins over any background colour. A
    // case that wants a plain colour, or no background at all, has to reset it to none.
    style.imageName = "";
    style.text = row.text;
    style.fontName = row.fontName;
    style.fontSize = row.fontSize;
    return style;
}

// Lines used by more than one size of a style. They are globals built at start-up, so quoteStyle
// must not be called from the initialiser of a global in another source file.
const std::string gratefulText = "I\u2019m grateful for the good in my life.";
const std::string noLimitsText = "There are no limits to what I can achive.";
const std::string fearText = "Don\u2019t fear failure.";

}  // namespace

QuoteStyle quoteStyle(QuoteType type, WidgetSize size) {
    // The index is used unchecked on tables of three rows, so it has to lie in 0 ... 2 and follow
    // the rows' order.
    size_t index = widgetSizeIndex(size);
    switch (type) {
    case QuoteType::one: {
        // Styles one and two pair the absent small text with font size 0. Style three gives its
        // small row 50 instead, because the entry's time is drawn in that size.
        const QuoteRow rows[] = {{std::nullopt, "AbrilFatface-Regular", 0},
                                 {"A negative mind will never give you a positive life.", "AbrilFatface-Regular", 24},
                                 {"Everything you need will come to you at the perfect time.", "AbrilFatface-Regular", 44}};
        return quoteRowStyle(rows[index]);
    }
    case QuoteType::two: {
        const QuoteRow rows[] = {{std::nullopt, "AbrilFatface-Regular", 0},
                                 {"Some day it will all make sense.", "AbrilFatface-Regular", 30},
                                 {"Let it hurt. Ley it heal. Let it go", "AbrilFatface-Regular", 52}};
        return quoteRowStyle(rows[index]);
    }
    case QuoteType::three: {
        // Small has no text: the view shows the entry's time instead.
        const QuoteRow rows[] = {{std::nullopt, "BadScript-Regular", 50},
                                 {"Be patient. Good things will come.", "BadScript-Regular", 32},
                                 {"I\u2019m always on your side. Halvren", "BadScript-Regular", 52}};
        return quoteRowStyle(rows[index]);
    }
    case QuoteType::four: {
        const QuoteRow rows[] = {{gratefulText, "AbrilFatface-Regular", 20},
                                 {gratefulText, "AbrilFatface-Regular", 32},
                                 {gratefulText, "AbrilFatface-Regular", 52}};
        auto style = quoteRowStyle(rows[index]);
        // With neither an image nor a colour, the small size keeps the clear background of the
        // layout; medium and large keep their image name.
        if (size == WidgetSize::small) style.imageName = std::nullopt;
        return style;
    }
    case QuoteType::five: {
        const QuoteRow rows[] = {{noLimitsText, "AbrilFatface-Regular", 20},
                                 {noLimitsText, "AbrilFatface-Regular", 32},
                                 {std::nullopt, "AbrilFatface-Regular", 52}};
        auto style = quoteRowStyle(rows[index]);
        // The image has to go for the claret to show, since a present image name hides the colour.
        // This holds for all three sizes; the large one has no text and is left with the colour
        // alone.
        style.imageName = std::nullopt;
        style.backgroundColorName = WidgetAsset::claret().name();
        return style;
    }
    case QuoteType::six: {
        // The small and large sizes ask for the family's full name, the medium for its font name.
        const QuoteRow rows[] = {{fearText, "SF UI Display Heavy", 20},
                                 {fearText, "SFUIDisplay-Heavy", 32},
                                 {fearText, "SF UI Display Heavy", 54}};
        auto style = quoteRowStyle(rows[index]);
        // Wrapped lines start at the leading edge, while the text block as a whole sits at the top
        // of the widget instead of its centre.
        style.alignment = declarative::TextAlignment::leading;
        style.contentAlignment = declarative::Alignment::top();
        if (size == WidgetSize::large) style.imageName = std::nullopt;
        return style;
    }
    }
    // Reached only by a value outside the enumerators, as each case returns. The call goes one
    // level deep, because style one returns from its own case.
    return quoteStyle(QuoteType::one, size);
}

QuoteStyle smallQuoteStyle(QuoteType type) { return quoteStyle(type, WidgetSize::small); }
QuoteStyle mediumQuoteStyle(QuoteType type) { return quoteStyle(type, WidgetSize::medium); }
QuoteStyle largeQuoteStyle(QuoteType type) { return quoteStyle(type, WidgetSize::large); }

MotivationStyle motivationStyle(MotivationType type, WidgetSize size) {
    size_t index = widgetSizeIndex(size);
    // What a value outside the enumerators ends up with: no text at font size 0. Unlike
    // quoteStyle, this function does not fall back to style one.
    QuoteRow row{std::nullopt, "", 0};
    switch (type) {
    case MotivationType::one: {
        const QuoteRow rows[] = {{std::nullopt, "Cormorant-Bold", 0},
                                 {"Failure is the tuition you pay for success.", "Cormorant-Bold", 32},
                                 {"Well done is better than well said", "Cormorant-Bold", 48}};
        // The row is copied out because its table ends with the braces of the case.
        row = rows[index];
        break;
    }
    case MotivationType::two: {
        const QuoteRow rows[] = {{std::nullopt, "Kalam-Bold", 0},
                                 {"H.O.P.E.\nHold On. Pain Ends.", "Kalam-Bold", 32},
                                 {"Dreams don\u2019t work unless you do.", "Kalam-Bold", 46}};
        row = rows[index];
        break;
    }
    case MotivationType::three: {
        const QuoteRow rows[] = {{std::nullopt, "AbrilFatface-Regular", 0},
                                 {"Don\u2019t limit your challenges. Challenge your limits.", "AbrilFatface-Regular", 28},
                                 {"One day or day one. You decide.", "AbrilFatface-Regular", 44}};
        row = rows[index];
        break;
    }
    }
    MotivationStyle style;
    // Assigning to the base part fills the whole style, as MotivationStyle adds no fields. A field
    // added there would keep its default until it is set here.
    static_cast<QuoteStyle&>(style) = quoteRowStyle(row);
    return style;
}

MotivationStyle smallMotivationStyle(MotivationType type) { return motivationStyle(type, WidgetSize::small); }
MotivationStyle mediumMotivationStyle(MotivationType type) { return motivationStyle(type, WidgetSize::medium); }
MotivationStyle largeMotivationStyle(MotivationType type) { return motivationStyle(type, WidgetSize::large); }

}  // namespace vevizor
