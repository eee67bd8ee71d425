/*
 * Checks where texts end up and how they are sized: baseline alignment in rows, wrapping,
 * truncation, scaling, and the settings inherited from the environment. Each case lays out a small
 * view in a 100 × 100 rectangle, finds the text node in the resulting tree and compares it with
 * hand-worked numbers. Those numbers hold for the fixed-advance measurer that the fixture installs
 * process-wide and removes again, so a test that measures text here has to use that fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/UI/TextMeasurer.hpp"

using namespace declarative;

namespace {

// Texts measure 0.5 × size per character, lines 1.2 × size, ascender 1.0 × size.
class DeclarativeText : public ::testing::Test {
protected:
    void SetUp() override { ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>()); }
    void TearDown() override { ui::TextMeasurer::setCurrent(nullptr); }
};

View sized(const std::string& text, double size) { return Text(text).font(Font::system(size)); }

// Throws with a dump of the tree when the text is missing, so a failed lookup ends the test
// instead of dereferencing null. The result points into the tree, which must therefore outlive it.
const LaidOutNode& textNode(const LaidOutNode& tree, const std::string& text) {
    const auto* node = tree.findText(text);
    if (!node) throw std::runtime_error("no text " + text + " in\n" + dump(tree));
    return *node;
}

}  // namespace

TEST_F(DeclarativeText, rowsAlignMixedFontsOnTheirBaselines) {
    struct Case {
        const char* name;
        View view;
        std::string firstText, secondText;
        CGRect first, second;
    };
    // Rows are centred in the 100 × 100 rectangle. First row: 20 + 10 wide gives x = 35, 24 high
    // gives y = 38, and the small text drops by 20 - 10 = 10 to y = 48. Second row: the baselines
    // are 22 and 20, so "B" drops by 2, the row is 26 high and starts at 37. In the column row "B"
    // drops by 34 - 20 = 14, making the row 38 high and starting it at 31.
    const std::vector<Case> cases = {
        // 20 pt: 20 × 24, baseline 20; 10 pt: 10 × 12, baseline 10.
        {"last baselines of one-line texts", HStack(VerticalAlignment::lastTextBaseline, 0, {sized("Aa", 20), sized("Bb", 10)}),
         "Aa", "Bb", {35, 38, 20, 24}, {55, 48, 10, 12}},
        // The small text wraps to two lines in its frame: last baseline 22, first 10.
        {"last baseline of a wrapped text",
         HStack(VerticalAlignment::lastTextBaseline, 0, {sized("Aa aa", 10).frame(10, std::nullopt), sized("B", 20)}),
         "Aa aa", "B", {40, 37, 10, 24}, {50, 39, 10, 24}},
        {"first baseline of a wrapped text",
         HStack(VerticalAlignment::firstTextBaseline, 0, {sized("Aa aa", 10).frame(10, std::nullopt), sized("B", 20)}),
         "Aa aa", "B", {40, 43, 10, 24}, {50, 33, 10, 24}},
        // A column's last baseline is its last text's: 24 + 10 below its top.
        {"a column's last baseline",
         HStack(VerticalAlignment::lastTextBaseline, 0, {VStack(HorizontalAlignment::leading, 0, {sized("Ax", 20), sized("Ay", 10)}), sized("B", 20)}),
         "Ax", "B", {35, 31, 20, 24}, {55, 45, 10, 24}},
        // Raised by 6: the frame grows by 6 and its alignment line stays with the others.
        {"a baseline offset", HStack(VerticalAlignment::lastTextBaseline, 0, {sized("Aa", 20).baselineOffset(6), sized("Bb", 20)}),
         "Aa", "Bb", {30, 35, 20, 30}, {50, 41, 20, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = layout(c.view, CGRect(0, 0, 100, 100));
        EXPECT_EQ(textNode(tree, c.firstText).frame, c.first) << dump(tree);
        EXPECT_EQ(textNode(tree, c.secondText).frame, c.second) << dump(tree);
    }
}

TEST_F(DeclarativeText, raisedTextDrawsItsGlyphsAboveItsNeighboursBaseline) {
    auto tree = layout(HStack(VerticalAlignment::lastTextBaseline, 0, {sized("Aa", 20).baselineOffset(6), sized("Bb", 20)}),
                       CGRect(0, 0, 100, 100));
    const auto& raised = textNode(tree, "Aa");
    const auto& plain = textNode(tree, "Bb");
    // The node's lastBaseline is where the glyphs sit, not the line used for alignment: 35 + 20 +
    // 6 equals 41 + 20.
    EXPECT_DOUBLE_EQ(raised.frame.minY() + raised.text->lastBaseline + 6, plain.frame.minY() + plain.text->lastBaseline);
}

TEST_F(DeclarativeText, sizesFollowWidthLimitsScaleAndFixedSize) {
    struct Case {
        const char* name;
        View view;
        CGSize size;
        double fontSize;
        int lines;
        bool truncated;
    };
    // At 10 points "abcdef" is 30 wide, so a width of 20 breaks it inside the word into two lines.
    // At 20 points "abcdefgh" is 80 wide; fitting 60 needs a factor of 0.75, hence 15 points and a
    // line height of 18. With a minimum of 0.8 it stops at 16 points, where 64 still exceeds 60
    // and the text is truncated. In a height of 25, two lines of 12 fit and the third is dropped.
    const std::vector<Case> cases = {
        {"wraps in a narrow frame", sized("abcdef", 10).frame(20, std::nullopt), {20, 24}, 10, 2, false},
        {"fixed size keeps its ideal width", sized("abcdef", 10).fixedSize().frame(20, std::nullopt), {20, 12}, 10, 1, false},
        {"a line limit truncates", sized("aa bb cc", 10).lineLimit(2).frame(10, std::nullopt), {10, 24}, 10, 2, true},
        {"shrinks down to fit one line", sized("abcdefgh", 20).lineLimit(1).minimumScaleFactor(0.5).frame(60, std::nullopt), {60, 18}, 15, 1, false},
        {"shrinks no further than the minimum", sized("abcdefgh", 20).lineLimit(1).minimumScaleFactor(0.8).frame(60, std::nullopt), {60, 19.2}, 16, 1, true},
        {"a short height shows the lines that fit", sized("aa bb cc", 10).frame(10, 25), {10, 25}, 10, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = layout(c.view, CGRect(0, 0, 100, 100));
        const auto* text = tree.find([](const LaidOutNode& n) { return n.text.has_value(); });
        ASSERT_NE(text, nullptr);
        // The size checked is that of the outermost node, the frame around the text, which can
        // differ from the text's own size.
        EXPECT_NEAR(tree.frame.size.width, c.size.width, 1e-9) << dump(tree);
        EXPECT_NEAR(tree.frame.size.height, c.size.height, 1e-9) << dump(tree);
        EXPECT_DOUBLE_EQ(text->text->font.pointSize, c.fontSize);
        EXPECT_EQ(text->text->lineCount, c.lines);
        EXPECT_EQ(text->text->truncated, c.truncated);
    }
    // Fixed size lets the text overflow its frame, centred on it.
    auto tree = layout(sized("abcdef", 10).fixedSize().frame(20, std::nullopt), CGRect(0, 0, 100, 100));
    // The frame spans x = 40 to 60 and the text is 30 wide, so it sticks out by 5 on both sides
    // and starts at 35.
    EXPECT_EQ(textNode(tree, "abcdef").frame, CGRect(35, 44, 30, 12));
}

TEST_F(DeclarativeText, environmentSettingsReachEveryTextBelowAndNamesResolveInTheDump) {
    // The stack's font reaches "one", while the font set directly on "two" wins over it.
    auto view = VStack({Text("one"), Text("two").font(Font::system(10, Font::Weight::bold))})
                    .font(Font::custom("No Such Font", 20))
                    .foregroundColor(Color::white(1));
    auto tree = layout(view, CGRect(0, 0, 100, 100));
    const auto& one = textNode(tree, "one");
    EXPECT_DOUBLE_EQ(one.text->font.pointSize, 20);
    EXPECT_EQ(one.text->font.weight, ui::FontWeight::regular) << "an unregistered name falls back to the system font";
    EXPECT_DOUBLE_EQ(textNode(tree, "two").text->font.pointSize, 10);
    EXPECT_EQ(one.text->color, (ui::RGBA{1, 1, 1, 1}));
    const std::string text = dump(tree);
    // The dump shows the requested font and what it resolved to. The frame follows from 24 + 8 +
    // 12 = 44 high, so the top is at (100 - 44) / 2 = 28, and three characters of 10 give a width
    // of 30.
    EXPECT_NE(text.find("Text \"one\" font=custom(\"No Such Font\" 20 -> system) color=#FFFFFFFF lines=1 frame=(35, 28, 30, 24)"),
              std::string::npos)
        << text;
    // The view is laid out a second time, so the dump must not contain anything that varies
    // between runs, such as addresses.
    EXPECT_EQ(text, dump(layout(view, CGRect(0, 0, 100, 100)))) << "the dump is the same for the same tree";
}
