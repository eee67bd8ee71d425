/*
 * Pins down the layout rules with exact numbers: stacks, frames, padding, alignment, aspect
 * ratios, overlays and mirrored direction. Views are built as values, laid out in a rectangle and
 * looked up by identifier in the resulting tree, whose frames are all in the coordinates of that
 * rectangle. Most rules are rows of one table; threads, the dump format and right-to-left layout
 * have tests of their own. The fixture installs a measurer with fixed advances, so that expected
 * text sizes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/TextMeasurer.hpp"

using namespace declarative;

namespace {

// Texts measure 0.5 × size per character, lines 1.2 × size, ascender 1.0 × size.
class DeclarativeLayout : public ::testing::Test {
protected:
    // The measurer is process-wide, so it is set for each test and taken away again in TearDown.
    void SetUp() override { ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>()); }
    void TearDown() override { ui::TextMeasurer::setCurrent(nullptr); }

    // Reports an unknown identifier together with the tree and returns a null rectangle, so the
    // remaining checks still run.
    static CGRect frameOf(const LaidOutNode& tree, const std::string& id) {
        const auto* node = tree.findIdentifier(id);
        EXPECT_NE(node, nullptr) << id << " not in\n" << dump(tree);
        return node ? node->frame : CGRect::null();
    }
};

// A box of a fixed size, named for finding it.
View box(const std::string& id, CGFloat width, CGFloat height) {
    // The identifier goes on the frame around the colour, so looking it up gives the box's fixed
    // size and place.
    return View(Color::black()).frame(width, height).id(id);
}

// One rule of the table: a view, the area it is laid out in from the origin, and the frames
// expected for the identifiers worth checking. The view comes from a function, so it is built when
// its turn comes and within its own trace.
struct FrameCase {
    const char* name;
    std::function<View()> make;
    CGSize area;
    std::vector<std::pair<std::string, CGRect>> expected;
};

}  // namespace

TEST_F(DeclarativeLayout, placesViewsWhereTheRulesPutThem) {
    // The root is centred in the area. In the first case the column is 10 + 8 + 10 = 28 high and
    // starts at (100 − 28) / 2 = 36, so "b" is at 36 + 10 + 8 = 54. A spacing of −5 makes it 15
    // high, from 42.5, with "b" 5 below. Padding of 1, 2, 3, 4 (top, leading, bottom, trailing)
    // turns a 10 × 10 box into 16 × 14.
    const std::vector<FrameCase> cases = {
        {"a column centres its children and spaces them by 8",
         [] { return VStack({box("a", 40, 10), box("b", 20, 10)}); },
         {100, 100},
         {{"a", {30, 36, 40, 10}}, {"b", {40, 54, 20, 10}}}},
        {"a leading column with given spacing",
         [] { return VStack(HorizontalAlignment::leading, 4, {box("a", 40, 10), box("b", 20, 10)}); },
         {100, 100},
         {{"a", {30, 38, 40, 10}}, {"b", {30, 52, 20, 10}}}},
        {"negative spacing overlaps the rows",
         [] { return VStack(HorizontalAlignment::trailing, -5, {box("a", 40, 10), box("b", 20, 10)}); },
         {100, 100},
         {{"a", {30, 42.5, 40, 10}}, {"b", {50, 47.5, 20, 10}}}},
        {"a row aligned at the bottom",
         [] { return HStack(VerticalAlignment::bottom, 0, {box("a", 10, 30), box("b", 10, 10)}); },
         {100, 100},
         {{"a", {40, 35, 10, 30}}, {"b", {50, 55, 10, 10}}}},
        {"a spacer takes what is left, with no spacing beside it",
         [] { return HStack({box("a", 10, 10), Spacer().id("s"), box("b", 20, 10)}); },
         {100, 50},
         {{"a", {0, 20, 10, 10}}, {"s", {10, 25, 70, 0}}, {"b", {80, 20, 20, 10}}}},
        {"a frame with an unbounded width fills the row's rest",
         [] {
             // The fixed box takes 30, the unbounded frame the other 70. The outer frame limits
             // the height to 10, so the row is centred at y (40 − 10) / 2 = 15.
             return HStack(VerticalAlignment::top, 0,
                           {box("a", 30, 10), View(Color::black()).frame(FrameLimits{.maxWidth = infinity}).frame(std::nullopt, 10).id("wide")});
         },
         {100, 40},
         {{"a", {0, 15, 30, 10}}, {"wide", {30, 15, 70, 10}}}},
        {"flexible frames share the row equally",
         [] {
             // The texts need 17 and 51, but a minimum of 0 and no upper limit make both frames
             // equally flexible, so each gets 120 / 2 = 60.
             return HStack(VerticalAlignment::center, 0,
                           {Text("ab").frame(FrameLimits{.minWidth = 0, .maxWidth = infinity}).id("l"),
                            Text("abcdef").frame(FrameLimits{.minWidth = 0, .maxWidth = infinity}).id("r")});
         },
         {120, 40},
         {{"l", {0, 9.8, 60, 20.4}}, {"r", {60, 9.8, 60, 20.4}}}},
        {"padding per edge",
         [] { return box("a", 10, 10).padding(EdgeInsets{1, 2, 3, 4}).id("p"); },
         {100, 100},
         {{"p", {42, 43, 16, 14}}, {"a", {44, 44, 10, 10}}}},
        {"a frame aligns its child",
         [] { return box("a", 10, 10).frame(50, 40, Alignment::bottomTrailing()).id("f"); },
         {100, 100},
         {{"f", {25, 30, 50, 40}}, {"a", {65, 60, 10, 10}}}},
        {"a z-stack sizes to its largest child and aligns the others",
         [] { return ZStack(Alignment::topLeading(), {box("big", 60, 40), box("small", 10, 10)}); },
         {100, 100},
         {{"big", {20, 30, 60, 40}}, {"small", {20, 30, 10, 10}}}},
        {"hidden keeps its slot",
         [] { return VStack(HorizontalAlignment::center, 0, {box("a", 10, 10).hidden(), box("b", 10, 10)}); },
         {100, 100},
         {{"a", {45, 40, 10, 10}}, {"b", {45, 50, 10, 10}}}},
        {"an empty view takes no slot and no spacing",
         [] { return VStack({EmptyView(), box("b", 10, 10)}); },
         {100, 100},
         {{"b", {45, 45, 10, 10}}}},
        {"a custom view with an empty body takes no slot either",
         [] {
             // The emptiness has to be seen through the custom view. If it took a slot, the
             // spacing of 8 would make the column 18 high and put "b" at y 49 instead of 45.
             struct Nothing {
                 View body() const { return EmptyView(); }
             };
             return VStack({View(Nothing{}), box("b", 10, 10)});
         },
         {100, 100},
         {{"b", {45, 45, 10, 10}}}},
        {"for-each children in a z-stack take its alignment",
         [] { return ZStack(Alignment::topLeading(), {box("big", 40, 40), ForEach(0, 2, [](int i) { return box("s" + std::to_string(i), 10, 10); })}); },
         {100, 100},
         {{"s0", {30, 30, 10, 10}}, {"s1", {30, 30, 10, 10}}}},
        {"aspect fit inside the offer",
         [] { return View(Color::black()).aspectRatio(2.0, ContentMode::fit).id("r"); },
         {100, 100},
         {{"r", {0, 25, 100, 50}}}},
        {"aspect fill covers the offer",
         [] { return View(Color::black()).aspectRatio(2.0, ContentMode::fill).id("r"); },
         {100, 100},
         {{"r", {-50, 0, 200, 100}}}},
        {"a geometry reader takes the offer and places its content top-leading",
         [] {
             // The proxy reports the 80 × 40 of the frame outside, so the inner box becomes 40 ×
             // 10. It sits in the corner at (10, 30), not in the middle.
             return GeometryReader([](const GeometryProxy& proxy) {
                        return box("inner", proxy.size.width / 2, proxy.size.height / 4);
                    })
                 .frame(80, 40)
                 .id("g");
         },
         {100, 100},
         {{"g", {10, 30, 80, 40}}, {"inner", {10, 30, 40, 10}}}},
        {"offset moves the drawing, not the slot",
         [] { return VStack(HorizontalAlignment::center, 0, {box("a", 10, 10).offset(5, -3), box("b", 10, 10)}); },
         {100, 100},
         {{"a", {50, 37, 10, 10}}, {"b", {45, 50, 10, 10}}}},
        {"a background takes the size of what it is behind",
         [] { return box("a", 30, 20).background(View(Color::black()).id("bg")); },
         {100, 100},
         {{"bg", {35, 40, 30, 20}}}},
        {"an overlay aligned top-trailing",
         [] { return box("a", 30, 20).overlay(box("o", 6, 6), Alignment::topTrailing()); },
         {100, 100},
         {{"o", {59, 40, 6, 6}}}},
    };
    for (const auto& c : cases) {
        // Names the case in each failure; the checks are not fatal, so one broken rule does not
        // hide the others.
        SCOPED_TRACE(c.name);
        auto tree = layout(c.make(), CGRect({}, c.area));
        for (const auto& [id, frame] : c.expected) {
            CGRect actual = frameOf(tree, id);
            // Compared with a small tolerance, since sizes such as 20.4 and their halves are not
            // exact in binary.
            EXPECT_NEAR(actual.origin.x, frame.origin.x, 1e-6) << id << "\n" << dump(tree);
            EXPECT_NEAR(actual.origin.y, frame.origin.y, 1e-6) << id << "\n" << dump(tree);
            EXPECT_NEAR(actual.size.width, frame.size.width, 1e-6) << id << "\n" << dump(tree);
            EXPECT_NEAR(actual.size.height, frame.size.height, 1e-6) << id << "\n" << dump(tree);
        }
    }
}

TEST_F(DeclarativeLayout, oneTreeLaysOutTheSameOnSeveralThreadsAtOnce) {
    // Hosts of widgets evaluate on threads of their own; a view value is shared, never changed.
    struct Row {
        int index;
        View body(const EnvironmentValues& environment) const {
            return HStack({Text("row " + std::to_string(index)), Spacer(),
                           Text(environment.widgetFamily == WidgetFamily::systemLarge ? "large" : "other")});
        }
    };
    // The range leaves out its end: indices 0 to 19, twenty rows.
    auto view = VStack(HorizontalAlignment::leading, 4, {ForEach(0, 20, [](int i) { return View(Row{i}); })});
    EnvironmentValues environment;
    environment.widgetFamily = WidgetFamily::systemLarge;
    // Worked out on this thread before the others start, as the measure for all of them.
    const std::string expected = dump(layout(view, CGRect(0, 0, 300, 600), environment));
    // Sized in advance: each thread writes to its own element, and the vector does not move while
    // they run.
    std::vector<std::string> dumps(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it; the rest is captured by
    // reference and stays alive until the threads are joined.
    for (size_t t = 0; t < dumps.size(); ++t)
        threads.emplace_back([&, t] {
            // Each round overwrites the one before, so the comparison sees the last of the twenty
            // layouts.
            for (int i = 0; i < 20; ++i) dumps[t] = dump(layout(view, CGRect(0, 0, 300, 600), environment));
        });
    // All threads have to end before their strings are read.
    for (auto& thread : threads) thread.join();
    for (const auto& text : dumps) EXPECT_EQ(text, expected);
    // Shows that the environment reached the rows; if it had been lost everywhere, the dumps would
    // still agree with each other.
    EXPECT_NE(expected.find("large"), std::string::npos);
}

TEST_F(DeclarativeLayout, theDumpShowsEachNodeWithItsParametersAndFrame) {
    auto tree = layout(VStack(HorizontalAlignment::leading, 4, {Text("a"), View(Color(1, 0, 0)).frame(10, 10)}).padding(2),
                       CGRect(0, 0, 100, 100));
    // Each level is indented by two spaces. The column is 20.4 + 4 + 10 = 34.4 high and 10 wide;
    // the padding makes that 38.4 and 14, hence the origin at (43, 30.8). The coloured box starts
    // at 32.8 + 20.4 + 4 = 57.2.
    EXPECT_EQ(dump(tree),
              "padding top=2 leading=2 bottom=2 trailing=2 frame=(43, 30.8, 14, 38.4)\n"
              "  VStack alignment=leading spacing=4 frame=(45, 32.8, 10, 34.4)\n"
              "    Text \"a\" font=system(17 regular) color=primary(#000000FF) lines=1 frame=(45, 32.8, 8.5, 20.4) baseline=17\n"
              "    frame width=10 height=10 alignment=center-center frame=(45, 57.2, 10, 10)\n"
              "      Color #FF0000FF frame=(45, 57.2, 10, 10)\n");
}

TEST_F(DeclarativeLayout, rightToLeftPutsTheLeadingEdgeOnTheRight) {
    EnvironmentValues rtl;
    rtl.layoutDirection = LayoutDirection::rightToLeft;
    auto view = HStack(VerticalAlignment::top, 0,
                       {box("a", 10, 10).padding(Edge::leading, 5).id("padded"),
                        RoundedRectangle(4).fill(Color::black()).frame(20, 10).id("shape"),
                        Text("ab\ncd").multilineTextAlignment(TextAlignment::leading)});
    // The same view value is laid out twice, so the environment is the only difference between the
    // two trees.
    auto ltr = layout(view, CGRect(0, 0, 100, 100));
    auto mirrored = layout(view, CGRect(0, 0, 100, 100), rtl);
    // Left to right: 15 + 20 + 17 = 52 wide from x 24; the two-line text makes the row 40.8 high.
    EXPECT_EQ(frameOf(ltr, "a"), CGRect(29, 29.6, 10, 10));
    // Mirroring turns a right edge at x into a left edge at 100 − x. The box spans 29…39 from left
    // to right and so 61…71 here, with its padding at 71…76.
    EXPECT_EQ(frameOf(mirrored, "a"), CGRect(100 - 39, 29.6, 10, 10)) << dump(mirrored);
    EXPECT_EQ(frameOf(mirrored, "padded"), CGRect(100 - 39, 29.6, 15, 10)) << "the leading padding is on the right";
    const auto* shape = mirrored.find([](const LaidOutNode& n) { return n.shape.has_value(); });
    ASSERT_NE(shape, nullptr);
    // The path has coordinates of its own besides the frame, so it has to be moved too: from 39…59
    // to 41…61.
    EXPECT_EQ(shape->shape->path.boundingRect(), shape->frame) << "a shape's outline moves with its frame";
    const auto* text = mirrored.find([](const LaidOutNode& n) { return n.text.has_value(); });
    // The node holds the alignment after mirroring, so trailing stands for the right-hand side
    // here.
    EXPECT_EQ(text->text->alignment, TextAlignment::trailing) << "leading text lines up on the right";
    // The text ends the row at 59…76 from left to right; mirrored it starts at 100 − 76 = 24.
    EXPECT_EQ(text->frame.minX(), 100 - ltr.find([](const LaidOutNode& n) { return n.text.has_value(); })->frame.maxX());
}
