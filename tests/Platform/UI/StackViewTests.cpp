#include <gtest/gtest.h>

#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"

namespace {

using namespace ui;

// Views of fixed intrinsic size stand in for content.
class Box : public View {
public:
    explicit Box(CGSize size) : size_(size) {}
    CGSize intrinsicContentSize() const override { return size_; }

private:
    CGSize size_;
};

std::shared_ptr<View> box(double w, double h) { return std::make_shared<Box>(CGSize{w, h}); }

struct StackCase {
    const char* name;
    LayoutAxis axis;
    StackDistribution distribution;
    StackAlignment alignment;
    bool hideMiddle;
    std::vector<CGRect> expected;
};

class StackTable : public testing::TestWithParam<StackCase> {};

TEST_P(StackTable, arrangesViews) {
    const StackCase& c = GetParam();
    auto root = View::make(CGRect(0, 0, 300, 300));
    auto a = box(40, 20), b = box(60, 30), d = box(20, 10);
    auto stack = StackView::make({a, b, d});
    stack->setAxis(c.axis);
    stack->setSpacing(10);
    stack->setDistribution(c.distribution);
    stack->setAlignment(c.alignment);
    stack->setCustomSpacing(4, b);
    stack->setFrame(CGRect(0, 0, 200, 100));
    root->addSubview(stack);
    b->setHidden(c.hideMiddle);
    root->layoutIfNeeded();
    std::vector<CGRect> frames = {a->frame(), b->frame(), d->frame()};
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], c.expected[i]) << i << ": " << frames[i].description();
}

using Distribution = StackDistribution;
using Align = StackAlignment;
const LayoutAxis H = LayoutAxis::horizontal, V = LayoutAxis::vertical;

INSTANTIATE_TEST_SUITE_P(
    Arrangements, StackTable,
    testing::Values(
        // 200 wide: 40 + 10 + 60 + 4 + 20 = 134; the lowest hugging (all equal: the last) stretches.
        StackCase{"fillTop", H, Distribution::fill, Align::top, false, {{0, 0, 40, 20}, {50, 0, 60, 30}, {114, 0, 86, 10}}},
        StackCase{"hiddenCollapsesWithItsSpacing", H, Distribution::fill, Align::top, true, {{0, 0, 40, 20}, {0, 0, 0, 30}, {50, 0, 150, 10}}},
        // (200 - 10 - 4) / 3 = 62 each.
        StackCase{"fillEquallyCentered", H, Distribution::fillEqually, Align::center, false,
                  {{0, 40, 62, 20}, {72, 35, 62, 30}, {138, 45, 62, 10}}},
        StackCase{"verticalFillEquallyWidthFill", V, Distribution::fillEqually, Align::fill, false,
                  {{0, 0, 200, 28.666667}, {0, 38.666667, 200, 28.666667}, {0, 71.333333, 200, 28.666667}}},
        StackCase{"equalSpacingTrailing", V, Distribution::equalSpacing, Align::trailing, false,
                  {{160, 0, 40, 20}, {140, 40, 60, 30}, {180, 90, 20, 10}}}),
    [](const testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

TEST(StackView, sizesToLabelsMeasuredText) {
    TextMeasurer::setCurrent(std::make_shared<FixedAdvanceTextMeasurer>());
    auto root = View::make(CGRect(0, 0, 390, 844));
    auto title = Label::make(), subtitle = Label::make();
    title->setFont(Font::systemFont(20));
    title->setText("Clean up");  // 8 graphemes × 10 = 80, line 24
    subtitle->setFont(Font::systemFont(10));
    subtitle->setText("Free up space");  // 13 × 5 = 65, line 12
    auto stack = StackView::make({title, subtitle});
    stack->setAxis(LayoutAxis::vertical);
    stack->setSpacing(6);
    stack->setAlignment(StackAlignment::leading);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    LayoutConstraint::activate({stack->leadingAnchor().equalTo(root->leadingAnchor(), 16),
                                stack->topAnchor().equalTo(root->topAnchor(), 100)});
    root->layoutIfNeeded();
    EXPECT_EQ(title->frame(), CGRect(0, 0, 80, 24));
    EXPECT_EQ(subtitle->frame(), CGRect(0, 30, 65, 12));
    EXPECT_EQ(stack->frame(), CGRect(16, 100, 80, 42));

    // New text, new size; a hidden row takes its spacing with it.
    subtitle->setText("Free up space on the phone");
    root->layoutIfNeeded();
    EXPECT_EQ(stack->frame().width(), 130);
    title->setHidden(true);
    root->layoutIfNeeded();
    EXPECT_EQ(subtitle->frame().minY(), 0);
    EXPECT_EQ(stack->frame().height(), 12);
    TextMeasurer::setCurrent(nullptr);
}

TEST(Label, wrapsAtItsWidthAndShrinksToFit) {
    TextMeasurer::setCurrent(std::make_shared<FixedAdvanceTextMeasurer>());
    auto root = View::make(CGRect(0, 0, 100, 400));
    auto label = Label::make();
    label->setFont(Font::systemFont(10));
    label->setNumberOfLines(0);
    label->setText("one two three four");  // words of 15, 15, 25, 20
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(label);
    LayoutConstraint::activate({label->leadingAnchor().equalTo(root->leadingAnchor()), label->widthAnchor().equalTo(40),
                                label->topAnchor().equalTo(root->topAnchor())});
    root->layoutIfNeeded();
    // "one two" 35 | "three" 25 | "four" 20 at 12 per line
    EXPECT_EQ(label->frame(), CGRect(0, 0, 40, 36));
    EXPECT_EQ(label->numberOfVisibleLines(), 3);

    auto single = std::make_shared<Label>(CGRect(0, 0, 40, 12));
    single->setFont(Font::systemFont(10));
    single->setText("abcdefghij");  // 50 wide at size 10
    single->setAdjustsFontSizeToFitWidth(true);
    single->minimumScaleFactor = 0.5;
    EXPECT_DOUBLE_EQ(single->actualScaleFactor(), 0.8);  // size 8: 40 fits
    single->minimumScaleFactor = 0.9;
    EXPECT_DOUBLE_EQ(single->actualScaleFactor(), 0.9);  // cannot fit: stops at the minimum
    TextMeasurer::setCurrent(nullptr);
}

// A wrapping label's width is its text's, not the width its earlier text was given: a heading in a
// centred column that had a short title grows to one line for a longer one that fits, instead of
// breaking it at the old width (a page reused for the next step's title).
TEST(StackView, aWrappingLabelGrowsForLongerText) {
    TextMeasurer::setCurrent(std::make_shared<FixedAdvanceTextMeasurer>());
    auto page = View::make(CGRect(0, 0, 375, 400));
    auto heading = Label::make();
    auto dots = View::make();
    heading->setFont(Font::systemFont(10));
    heading->setNumberOfLines(0);
    heading->setText("Set PIN");  // 35 wide
    auto column = StackView::make({heading, dots});
    column->setAxis(LayoutAxis::vertical);
    column->setAlignment(StackAlignment::center);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    page->addSubview(column);
    LayoutConstraint::activate({dots->widthAnchor().equalTo(20), dots->heightAnchor().equalTo(16),
                                column->centerXAnchor().equalTo(page->centerXAnchor()),
                                column->leadingAnchor().greaterThanOrEqualTo(page->leadingAnchor(), 24),
                                column->topAnchor().equalTo(page->topAnchor(), 100)});
    page->layoutIfNeeded();
    EXPECT_EQ(heading->frame().size, CGSize(35, 12));
    heading->setText("Confirm new PIN");  // 75 wide: one line
    page->layoutIfNeeded();
    EXPECT_EQ(heading->frame().size, CGSize(75, 12));
    EXPECT_EQ(heading->numberOfVisibleLines(), 1);
    // Text wider than the column may be wraps at the column's width, and goes back to one line after.
    heading->setText(std::string(70, 'a') + " " + std::string(10, 'b'));  // 405 wide
    page->layoutIfNeeded();
    EXPECT_EQ(heading->frame().width(), 375 - 48);
    EXPECT_EQ(heading->numberOfVisibleLines(), 2);
    heading->setText("Set PIN");
    page->layoutIfNeeded();
    EXPECT_EQ(heading->frame().size, CGSize(35, 12));
    TextMeasurer::setCurrent(nullptr);
}

// A row measured for a list (a cell's self-sizing): a wrapping subtitle that was hidden, so the stack
// squeezed it to a sliver, is shown again. Measured off screen, before any layout pass gives it its
// width back, it wraps at the row's width, not a glyph a line.
TEST(StackView, aWrappingLabelShownAgainIsMeasuredAtTheWidthItIsGiven) {
    TextMeasurer::setCurrent(std::make_shared<FixedAdvanceTextMeasurer>());
    auto row = View::make(CGRect(0, 0, 390, 60));
    auto title = Label::make(), subtitle = Label::make();
    for (const auto& label : {title, subtitle}) {
        label->setFont(Font::systemFont(10));
        label->setNumberOfLines(0);
    }
    title->setText("Duplicates");
    subtitle->setText("Names, numbers and e-mails");  // 26 × 5 = 130, one line of 12
    auto stack = StackView::make({title, subtitle});
    stack->setAxis(LayoutAxis::vertical);
    stack->setSpacing(8);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(stack);
    LayoutConstraint::activate({stack->leadingAnchor().equalTo(row->leadingAnchor(), 16),
                                stack->trailingAnchor().equalTo(row->trailingAnchor(), -16),
                                stack->topAnchor().equalTo(row->topAnchor(), 16),
                                stack->bottomAnchor().equalTo(row->bottomAnchor(), -16)});
    const CGFloat shown = row->systemLayoutSizeFitting({390, 0}, priority::required, priority::fittingSizeLevel).height;
    EXPECT_EQ(shown, 16 + 12 + 8 + 12 + 16);
    // Where a stack leaves a hidden label: squeezed to a sliver.
    subtitle->setFrame(CGRect(0, 0, 2, 0));
    EXPECT_EQ(row->systemLayoutSizeFitting({390, 0}, priority::required, priority::fittingSizeLevel).height, shown);
    TextMeasurer::setCurrent(nullptr);
}

}  // namespace
