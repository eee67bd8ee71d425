/*
 * Checks the tables that give quote, motivation and medium aesthetic widgets their texts, fonts
 * and colours, then the JSON form of the models, then the background SUQuoteView makes from a
 * style. quoteStyle() and motivationStyle() both turn a type and a size into a QuoteStyle, so one
 * row type and one checker serve both. Only the last test lays out a view, because the choice
 * between picture and colour is made there and not in the tables.
 */
#include <gtest/gtest.h>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Widgets/Calendar/TimeCalendarView.hpp"
#include "Widgets/Quote/QuoteStyles.hpp"
#include "Widgets/Quote/QuoteViews.hpp"

namespace vevizor {
namespace {

// The rows fill these fields by position, so moving a field shifts every row. The first three are
// optional because having no value is itself an expectation: std::nullopt never equals a present
// name, whatever that name is.
struct QuoteRowCase {
    std::optional<std::string> imageName, backgroundColorName, text;
    std::string fontName;
    float fontSize;
    declarative::TextAlignment alignment;
    declarative::Alignment contentAlignment;
};

// EXPECT rather than ASSERT lets one bad row report each field that differs. Failures point into
// this helper, so the caller has to supply a trace to tell which row it was.
void expectQuoteStyle(const QuoteStyle& style, const QuoteRowCase& c) {
    EXPECT_EQ(style.imageName, c.imageName);
    EXPECT_EQ(style.backgroundColorName, c.backgroundColorName);
    EXPECT_EQ(style.text, c.text);
    EXPECT_EQ(style.fontName, c.fontName);
    EXPECT_EQ(style.fontSize, c.fontSize);
    EXPECT_EQ(style.alignment, c.alignment);
    EXPECT_EQ(style.contentAlignment, c.contentAlignment);
}

TEST(QuoteStylesTests, theQuoteTablesGiveEachStyleItsTextAndLook) {
    using S = WidgetSize;
    using Q = QuoteType;
    const auto center = declarative::TextAlignment::center;
    const auto leading = declarative::TextAlignment::leading;
    const auto middle = declarative::Alignment::center();
    const auto top = declarative::Alignment::top();
    struct Case {
        Q type;
        S size;
        QuoteRowCase row;
    };
    // A row with std::nullopt as its text expects the style to have none. The small third style is
    // such a row and still has a font size, 50, since its widget writes the time there instead of
    // a quote.
    const Case cases[] = {
        {Q::one, S::small, {"", std::nullopt, std::nullopt, "AbrilFatface-Regular", 0, center, middle}},
        {Q::one, S::large, {"", std::nullopt, "Everything you need will come to you at the perfect time.", "AbrilFatface-Regular", 44, center, middle}},
        {Q::two, S::large, {"", std::nullopt, "Let it hurt. Ley it heal. Let it go", "AbrilFatface-Regular", 52, center, middle}},
        {Q::three, S::small, {"", std::nullopt, std::nullopt, "BadScript-Regular", 50, center, middle}},
        {Q::three, S::large, {"", std::nullopt, "I\u2019m always on your side. Halvren", "BadScript-Regular", 52, center, middle}},
        {Q::four, S::small, {std::nullopt, std::nullopt, "I\u2019m grateful for the good in my life.", "AbrilFatface-Regular", 20, center, middle}},
        {Q::four, S::medium, {"", std::nullopt, "I\u2019m grateful for the good in my life.", "AbrilFatface-Regular", 32, center, middle}},
        {Q::five, S::medium, {std::nullopt, "claret", "There are no limits to what I can achive.", "AbrilFatface-Regular", 32, center, middle}},
        {Q::five, S::large, {std::nullopt, "claret", std::nullopt, "AbrilFatface-Regular", 52, center, middle}},
        {Q::six, S::small, {"", std::nullopt, "Don\u2019t fear failure.", "SF UI Display Heavy", 20, leading, top}},
        {Q::six, S::medium, {"", std::nullopt, "Don\u2019t fear failure.", "SFUIDisplay-Heavy", 32, leading, top}},
        {Q::six, S::large, {std::nullopt, std::nullopt, "Don\u2019t fear failure.", "SF UI Display Heavy", 54, leading, top}},
    };
    for (const auto& c : cases) {
        // Names the row by its JSON, such as {"size":"small","type":"one"}. The model takes the
        // size first and the type second, the reverse of quoteStyle().
        SCOPED_TRACE(foundation::json::encode(QuoteModel{c.size, c.type}).dump());
        expectQuoteStyle(quoteStyle(c.type, c.size), c.row);
    }
    expectQuoteStyle(mediumQuoteStyle(Q::two), {"", std::nullopt, "Some day it will all make sense.", "AbrilFatface-Regular", 30, center, middle});
}

TEST(QuoteStylesTests, theMotivationTablesGiveEachStyleItsTextAndFont) {
    using S = WidgetSize;
    using M = MotivationType;
    struct Case {
        M type;
        S size;
        std::optional<std::string> text;
        const char* font;
        float fontSize;
    };
    // Motivation styles differ only in text, font and font size here; the picture, colour and
    // alignments are the same for each row and are filled in at the call.
    const Case cases[] = {
        {M::one, S::small, std::nullopt, "Cormorant-Bold", 0},
        {M::one, S::large, "Well done is better than well said", "Cormorant-Bold", 48},
        {M::two, S::small, std::nullopt, "Kalam-Bold", 0},
        {M::two, S::medium, "H.O.P.E.\nHold On. Pain Ends.", "Kalam-Bold", 32},
        {M::two, S::large, "Dreams don\u2019t work unless you do.", "Kalam-Bold", 46},
        {M::three, S::medium, "Don\u2019t limit your challenges. Challenge your limits.", "AbrilFatface-Regular", 28},
        {M::three, S::large, "One day or day one. You decide.", "AbrilFatface-Regular", 44},
    };
    for (const auto& c : cases)
        expectQuoteStyle(motivationStyle(c.type, c.size), {"", std::nullopt, c.text, c.font, c.fontSize,
                                                           declarative::TextAlignment::center, declarative::Alignment::center()});
    EXPECT_EQ(mediumMotivationStyle(M::one).text, "Failure is the tuition you pay for success.");
}

TEST(QuoteStylesTests, theMediumAestheticTableGivesEachStyleItsTwoHalves) {
    struct Case {
        AestheticType type;
        std::optional<std::string> background;
        const char* timeFont;
        const char* timeColor;
        TimeStyle::StyleType timeType;
        const char* dayColor;
        const char* todayColor;
        const char* todayTile;
        const char* titleFont;
        float titleSize;
        CalendarStyle::TitleStyle title;
    };
    using T = TimeStyle::StyleType;
    using Title = CalendarStyle::TitleStyle;
    // Title style and size go together in these rows, weekday with 16 and month with 20. Today's
    // number always differs in colour from its tile, such as offWhite on dark or putty on white;
    // equal colours would hide the number.
    const Case cases[] = {
        {AestheticType::one, std::nullopt, "AbrilFatface-Regular", "white", T::full, "white", "black", "white", "AbrilFatface-Regular", 16, Title::weekday},
        {AestheticType::two, "offWhite", "SFCompactDisplay-Bold", "offWhite", T::flip, "dark", "offWhite", "dark", "SFUIDisplay-Heavy", 20, Title::month},
        {AestheticType::three, "black", "AbrilFatface-Regular", "offWhite", T::full, "white", "black", "white", "AbrilFatface-Regular", 16, Title::weekday},
        {AestheticType::four, "paleBrown", "Poppins-Bold", "white", T::empty, "white", "putty", "white", "Poppins-ExtraBold", 20, Title::month},
    };
    for (const auto& c : cases) {
        auto style = mediumAestheticStyle(c.type);
        // The background belongs to the style as a whole: no type has a picture or gives the time
        // half a colour of its own, and type one leaves the colour unset too.
        EXPECT_EQ(style.backgroundImageName, std::nullopt);
        EXPECT_EQ(style.backgroundColorName, c.background);
        EXPECT_EQ(style.timeStyle.backgroundColorName, std::nullopt);
        EXPECT_EQ(style.timeStyle.fontName, c.timeFont);
        EXPECT_EQ(style.timeStyle.fontSize, 40);
        EXPECT_EQ(style.timeStyle.textColorName, c.timeColor);
        EXPECT_EQ(style.timeStyle.type, c.timeType);
        EXPECT_EQ(style.calendarStyle.textColorName, c.dayColor);
        EXPECT_EQ(style.calendarStyle.selectedTextColorName, c.todayColor);
        EXPECT_EQ(style.calendarStyle.selectedBackgroundColorName, c.todayTile);
        EXPECT_EQ(style.calendarStyle.titleFontName, c.titleFont);
        EXPECT_EQ(style.calendarStyle.titleFontSize, c.titleSize);
        EXPECT_EQ(style.calendarStyle.titleStyle, c.title);
    }
}

TEST(QuoteStylesTests, theModelsCodeSizeAndStyle) {
    auto json = foundation::json::encode(QuoteModel{WidgetSize::medium, QuoteType::two});
    EXPECT_EQ(json, foundation::JSON::parse(R"({"size":"medium","type":"two"})"));
    auto back = foundation::json::decode<QuoteModel>(json);
    EXPECT_EQ(back.size, WidgetSize::medium);
    EXPECT_EQ(back.type, QuoteType::two);
    // Keys may come in either order and the unknown x is ignored, but values are strict: "four"
    // names a quote style and no motivation style, and "Small" fails because case matters.
    EXPECT_EQ(foundation::json::decode<MotivationModel>(foundation::JSON::parse(R"({"type":"three","size":"large","x":1})")).type,
              MotivationType::three);
    EXPECT_THROW(foundation::json::decode<MotivationModel>(foundation::JSON::parse(R"({"size":"large","type":"four"})")),
                 foundation::DecodingError);
    EXPECT_THROW(foundation::json::decode<QuoteModel>(foundation::JSON::parse(R"({"size":"Small","type":"one"})")),
                 foundation::DecodingError);
}

// What the quote view puts behind its text: a picture name (even an empty one, which draws nothing)
// wins over a colour; without either, a clear layer that lets the widget's own background show.
TEST(QuoteStylesTests, theBackgroundIsThePictureTheColourOrNothing) {
    // Lists the image and colour layers that the view draws, each with its name. A colour without
    // a name is listed as "colour " alone, which is how the clear layer appears in the
    // expectations. The style comes in by value, so a test can change its own copy between calls.
    auto backgroundOf = [](QuoteStyle style) {
        auto tree = declarative::layout(SUQuoteView{style, WidgetContent{}, false, nullptr}, {{0, 0}, {170, 170}});
        std::vector<std::string> layers;
        for (const auto* node : tree.findAll([](const declarative::LaidOutNode& n) {
                 return n.kind == declarative::detail::Kind::image || n.kind == declarative::detail::Kind::color;
             }))
            layers.push_back(node->kind == declarative::detail::Kind::image ? "image " + node->image->name
                                                                           : "colour " + node->source->color.name().value_or(""));
        return layers;
    };
    auto claret = quoteStyle(QuoteType::five, WidgetSize::small);
    EXPECT_EQ(backgroundOf(claret), std::vector<std::string>{"colour claret"});
    // backgroundColorName still holds claret, so the colour's absence from the result shows that
    // the view looks at the picture name first.
    claret.imageName = "";
    EXPECT_EQ(backgroundOf(claret), std::vector<std::string>{"colour "});
    // Neither a picture nor a colour is set here, which leads to the same clear layer by the other
    // path.
    EXPECT_EQ(backgroundOf(quoteStyle(QuoteType::six, WidgetSize::large)), std::vector<std::string>{"colour "});

    // The sixth style's text stands at the top of the widget, 16 points in, in every size.
    for (auto size : allWidgetSizes) {
        // The small size is laid out as wide as the medium one, which is enough because only the
        // distance from the top is checked.
        foundation::CGRect bounds{{0, 0}, {338, size == WidgetSize::large ? 354.0 : 158.0}};
        auto tree = declarative::layout(SUQuoteView{quoteStyle(QuoteType::six, size), WidgetContent{}, false, nullptr}, bounds);
        const auto* text = tree.findText("Don\u2019t fear failure.");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->frame.minY(), 16) << declarative::dump(tree);
    }
}

}  // namespace
}  // namespace vevizor
