/*
 * Exercises the state side of the declarative views: bindings, published values, graph
 * invalidation, the environment and preferences. The central case is a segmented picker whose
 * segments report their size as a preference; the handler stores it in view state, and the body is
 * evaluated again to place a highlight of that size. A model change marks the graph as stale, and
 * the next update call evaluates, lays out and records animated moves. The fixture sets a
 * process-wide text measurer and empties the shared animation log, and both the expected sizes and
 * the record counts depend on that.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/View.hpp"

using namespace declarative;

namespace {

class Model : public ObservableObject {
public:
    // Each published value is tied to the owning object, so setting it also announces the change
    // through the object's objectWillChange.
    Published<int> selection{*this, 1};
    Published<std::vector<std::string>> items{*this, {"Minimum", "Medium", "Max"}};
};

struct SizePreferenceKey {
    using Value = CGSize;
    static CGSize defaultValue() { return {}; }
    // The later report replaces the earlier one instead of being combined with it.
    static void reduce(CGSize& value, const std::function<CGSize()>& next) { value = next(); }
};

// Segments share a row; each reports its size, and a highlight sized by the report slides
// one segment width plus half the horizontal padding per index.
struct Picker {
    std::shared_ptr<Model> model;
    // Copies of the picker share this state, which lets a test read the size through its own copy
    // after the graph has laid out another. A zero size means that nothing has been reported yet.
    State<CGSize> segmentSize{CGSize{}};

    View body() const {
        CGSize size = segmentSize.get();
        // Without a reported size there is nothing to draw, so the first evaluation yields an
        // empty view. Later the step per index is the width plus 16 × 0.5 = 8, the gap between
        // segments; with a width of 100, index 1 moves by 108. The animation is keyed to the
        // selection, so a move caused by a new selection is the one that animates.
        View highlight = size == CGSize{} ? EmptyView()
                                          : RoundedRectangle(16, RoundedCornerStyle::continuous)
                                                .fill(Color(1, 0, 0))
                                                .frame(size.width, size.height)
                                                .offset(model->selection.get() * (size.width + 16 * 0.5), 0)
                                                .animation(Animation::linear(0.1), model->selection.get())
                                                .id("highlight");
        const auto& items = model->items.get();
        auto segments = ForEach(0, static_cast<int>(items.size()), [&](int i) {
            auto binding = segmentSize.binding();
            // The handlers run after body has returned, so they take the binding, the index and a
            // weak pointer by value. The weak pointer keeps the tap handler from owning the model.
            auto weak = std::weak_ptr<Model>(model);
            return Text(items[static_cast<size_t>(i)])
                .foregroundColor(model->selection.get() == i ? Color::whiteColor() : Color::black())
                .lineLimit(1)
                .padding(Edge::vertical, 12)
                .padding(Edge::horizontal, 16)
                .frame(FrameLimits{.minWidth = 0, .maxWidth = infinity})
                .background(GeometryReader([](const GeometryProxy& proxy) {
                    // The reader sits in the segment's background, so it is offered the segment's
                    // final size, padding included, and does not influence it.
                    return View(Color::clear()).preference<SizePreferenceKey>(proxy.size);
                }))
                .onPreferenceChange<SizePreferenceKey>([binding](const CGSize& reported) {
                    // A repeated report of the same size is not written back, so layout does not
                    // keep feeding state changes into itself.
                    if (reported != binding.get()) binding.set(reported);
                })
                .onTapGesture([weak, i] {
                    auto m = weak.lock();
                    // The list may have shrunk since this handler was built: with one item left, a
                    // tap on index 2 is ignored.
                    if (m && i < static_cast<int>(m->items.get().size())) m->selection.set(i);
                });
        });
        // The highlight comes first so that the segments lie on top of it; leading alignment makes
        // its offset count from the left inner edge.
        return ZStack(Alignment::leading(), {highlight, HStack({segments})}).padding(4);
    }
};

class DeclarativeState : public ::testing::Test {
protected:
    void SetUp() override {
        ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
        ui::AnimationLog::shared().clear();
    }
    void TearDown() override { ui::TextMeasurer::setCurrent(nullptr); }
};

}  // namespace

TEST_F(DeclarativeState, bindingsWriteThroughAndConstantsIgnoreWrites) {
    State<int> state(3);
    // The copy is taken before the write, so reading 7 through it shows shared storage and not a
    // copied value.
    State<int> copy = state;
    auto binding = state.binding();
    binding.set(7);
    EXPECT_EQ(copy.get(), 7) << "copies of a view share its state";
    auto constant = Binding<int>::constant(5);
    constant.set(9);
    EXPECT_EQ(constant.get(), 5);
}

TEST_F(DeclarativeState, publishedSelectionGivesTheCurrentValueFirstThenEachNewOneBeforeItIsStored) {
    Model model;
    std::vector<std::string> seen;
    Cancellables cancellables;
    model.objectWillChange().sink([&](Void) { seen.push_back("will change, still " + std::to_string(model.selection.get())); }).store(cancellables);
    // This sink receives the current value while subscribing, whereas the objectWillChange sink
    // above stays silent until the first set. That is why "value 1" comes first.
    model.selection.publisher().sink([&](const int& value) { seen.push_back("value " + std::to_string(value)); }).store(cancellables);
    model.selection.set(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"value 1", "will change, still 1", "value 2"}));
    EXPECT_EQ(model.selection.get(), 2);

    cancellables.clear();
    model.selection.set(0);
    EXPECT_EQ(seen.size(), 3u) << "a cleared set ends its subscriptions";

    // Subscribing adds "again 0" at once, because the selection is 0 here. After the cancel,
    // setting 1 must add nothing, so that entry stays last.
    auto single = model.selection.publisher().sink([&](const int& value) { seen.push_back("again " + std::to_string(value)); });
    single.cancel();
    model.selection.set(1);
    EXPECT_EQ(seen.back(), "again 0");
}

TEST_F(DeclarativeState, aGraphEvaluatesAgainAfterWhatItReadChanges) {
    auto model = std::make_shared<Model>();
    struct Title {
        std::shared_ptr<Model> model;
        View body() const { return Text(model->items.get()[static_cast<size_t>(model->selection.get())]); }
    };
    ViewGraph graph{View(Title{model})};
    int invalidations = 0;
    graph.setInvalidationHandler([&] { ++invalidations; });
    // Evaluating the body reads both the selection and the items, and that reading is what ties
    // the graph to them.
    EXPECT_TRUE(graph.update(CGRect(0, 0, 200, 50)).findText("Medium"));
    EXPECT_EQ(invalidations, 0);
    model->selection.set(2);
    // The graph is already stale from the first set, so the second one does not call the handler
    // again.
    model->selection.set(0);
    EXPECT_EQ(invalidations, 1) << "told once until the next update";
    EXPECT_TRUE(graph.needsUpdate());
    EXPECT_TRUE(graph.update(CGRect(0, 0, 200, 50)).findText("Minimum"));
    EXPECT_FALSE(graph.needsUpdate());
}

TEST_F(DeclarativeState, reportedSizesPlaceTheHighlightAfterTheFirstLayout) {
    auto model = std::make_shared<Model>();
    Picker picker{model};
    // 3 segments of 100 with 8 between them, inside 4 of padding.
    ViewGraph graph{View(picker)};
    // The width works out as 324 - 2 × 4 - 2 × 8 = 300, or 100 per segment. One update call must
    // be enough for the sizes to be reported and the highlight to appear.
    const auto& tree = graph.update(CGRect(0, 0, 324, 100));
    const auto* highlight = tree.findIdentifier("highlight");
    ASSERT_NE(highlight, nullptr) << dump(tree);
    // The height is a text line of 20.4 plus 12 of padding above and below.
    EXPECT_EQ(picker.segmentSize.get(), (CGSize{100, 44.4}));
    // Offsets 0, 108, 216 from the leading inner edge.
    const auto* shape = highlight->find([](const LaidOutNode& n) { return n.shape.has_value(); });
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->frame, CGRect(4 + 108, tree.frame.minY() + 4, 100, 44.4)) << dump(tree);

    model->selection.set(2);
    const auto& moved = graph.update(CGRect(0, 0, 324, 100));
    // The node is looked up again after each update, because the earlier pointer belongs to the
    // earlier tree.
    shape = moved.findIdentifier("highlight")->find([](const LaidOutNode& n) { return n.shape.has_value(); });
    EXPECT_EQ(shape->frame.minX(), 4 + 216);
    ASSERT_EQ(graph.animatedChanges().size(), 1u);
    EXPECT_EQ(graph.animatedChanges()[0].animation, Animation::linear(0.1));
    // The recorded positions include the padding: 4 + 108 = 112 and 4 + 216 = 220.
    EXPECT_EQ(graph.animatedChanges()[0].from.minX(), 112);
    EXPECT_EQ(graph.animatedChanges()[0].to.minX(), 220);
    EXPECT_EQ(ui::AnimationLog::shared().records("frame").size(), 1u);

    // A change made with animations off moves at once; the next animated one animates again.
    ui::View::performWithoutAnimation([&] { model->selection.set(0); });
    // Finds the highlight by its red fill this time, which no segment has.
    shape = graph.update(CGRect(0, 0, 324, 100)).find([](const LaidOutNode& n) { return n.shape && n.shape->fill && n.shape->fill->color.red == 1; });
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->frame.minX(), 4);
    // The list grows across updates and is not reset by them, so an unanimated move leaves the
    // count at 1 and the next animated one is found at index 1.
    EXPECT_EQ(graph.animatedChanges().size(), 1u);
    model->selection.set(1);
    graph.update(CGRect(0, 0, 324, 100));
    ASSERT_EQ(graph.animatedChanges().size(), 2u);
    EXPECT_EQ(graph.animatedChanges()[1].from.minX(), 4);
    EXPECT_EQ(graph.animatedChanges()[1].to.minX(), 112);

    // A shorter list redraws with fewer segments; the highlight keeps its step.
    model->items.set({"Only"});
    const auto& shorter = graph.update(CGRect(0, 0, 324, 100));
    // The selection is still 1, past the end of the one-item list; body compares it with indices
    // and never uses it to index the items.
    EXPECT_EQ(shorter.texts(), (std::vector<std::string>{"Only"}));
}

TEST_F(DeclarativeState, bodiesReadTheInjectedEnvironment) {
    struct FamilyName {
        // This form of body takes the environment as a parameter, and layout passes in the values
        // given as its last argument.
        View body(const EnvironmentValues& environment) const {
            std::string family = environment.widgetFamily == WidgetFamily::systemSmall ? "small" : "other";
            return Text(family + (environment.colorScheme == ColorScheme::dark ? " dark" : " light"));
        }
    };
    EnvironmentValues environment;
    environment.widgetFamily = WidgetFamily::systemSmall;
    environment.colorScheme = ColorScheme::dark;
    auto tree = layout(View(FamilyName{}), CGRect(0, 0, 200, 50), environment);
    EXPECT_EQ(tree.texts(), (std::vector<std::string>{"small dark"}));
    EXPECT_EQ(tree.findText("small dark")->text->color, (ui::RGBA{1, 1, 1, 1})) << "the primary colour follows the scheme";
    EXPECT_NE(dump(tree).find("FamilyName"), std::string::npos) << "a custom view shows by its type";
}

namespace {
struct SumKey {
    using Value = int;
    static int defaultValue() { return 0; }
    // Adds what next yields to the running value, so the result depends on all reporters, unlike
    // the size key above.
    static void reduce(int& value, const std::function<int()>& next) { value += next(); }
};
}  // namespace

TEST_F(DeclarativeState, preferencesReduceInOrderAndAnInnerWriterIsReplacedByAnOuterOne) {
    struct Case {
        const char* name;
        View content;
        int delivered;
    };
    auto reporter = [](int value) { return View(Color::black()).preference<SumKey>(value); };
    // In the second row the outer 10 discards the inner 2 + 3, leaving 1 + 10 = 11. In the last
    // row the default 0 is still delivered, although nobody reported.
    const std::vector<Case> cases = {
        {"every reporter adds", VStack({reporter(1), reporter(2), HStack({reporter(3)})}), 6},
        {"an outer preference replaces what is inside it", VStack({reporter(1), HStack({reporter(2), reporter(3)}).preference<SumKey>(10)}), 11},
        {"no reporter gives the default", VStack({View(Color::black())}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        // The handler writes to seen by reference, so seen is declared before the graph and
        // outlives it.
        ViewGraph graph{c.content.onPreferenceChange<SumKey>([&](const int& value) { seen.push_back(value); })};
        graph.update(CGRect(0, 0, 100, 100));
        graph.update(CGRect(0, 0, 100, 100));
        EXPECT_EQ(seen, std::vector<int>{c.delivered}) << "delivered once, then only on change";
    }
}
