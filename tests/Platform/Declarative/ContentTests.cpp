/*
 * Checks how images, named colours, repeated children, localized texts, safe areas and spacers
 * come out of a layout. Each test builds a view value, hands it to layout() with a rectangle and,
 * where needed, an environment or insets, and reads the resulting tree by identifier, by predicate
 * or through its dump. The fixture installs a text measurer with fixed advances and a small colour
 * catalog, which makes widths and colours predictable. Both are process-wide, so they are set
 * before each test and removed after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/TextMeasurer.hpp"

using namespace declarative;

namespace {

class DeclarativeContent : public ::testing::Test {
protected:
    void SetUp() override {
        ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
        // "card" has a colour for each scheme, "accent" a single one for both. No images are
        // listed, so an image asked for by name is a missing one.
        ui::AssetCatalog::setMain(ui::AssetCatalog::fromJSON(
            R"({"colors": {"card": {"light": "#FFFFFF", "dark": "#102030"}, "accent": "#FF0000"}})", "/nonexistent"));
    }
    void TearDown() override {
        ui::AssetCatalog::setMain(nullptr);
        ui::TextMeasurer::setCurrent(nullptr);
    }
    // A missing identifier is recorded as a failure with the whole tree, and a null rectangle is
    // returned, so the test goes on without following a null pointer.
    static CGRect frameOf(const LaidOutNode& tree, const std::string& id) {
        const auto* node = tree.findIdentifier(id);
        EXPECT_NE(node, nullptr) << id << " not in\n" << dump(tree);
        return node ? node->frame : CGRect::null();
    }
};

std::shared_ptr<ui::Image> picture(double width, double height) { return ui::Image::filled({width, height}, ui::Color::red()); }

}  // namespace

TEST_F(DeclarativeContent, imagesTakeTheirSizeOrTheOfferKeepingTheirShapeWhenAsked) {
    struct Case {
        const char* name;
        View view;
        CGRect frame;
    };
    // The offer is 100 × 100 and the result is centred in it. A plain 40 × 20 picture starts at
    // (100 − 40) / 2 = 30 and (100 − 20) / 2 = 40. Fit scales by the smaller ratio, 100 / 40 =
    // 2.5, giving 100 × 50; fill scales by the larger, 100 / 20 = 5, giving 200 × 100 and so an x
    // of −50.
    const std::vector<Case> cases = {
        {"a plain image keeps its own size", Image(picture(40, 20)).id("i"), {30, 40, 40, 20}},
        {"a resizable image fills the offer", Image(picture(40, 20)).resizable().id("i"), {0, 0, 100, 100}},
        {"fit keeps the ratio inside the offer", Image(picture(40, 20)).resizable().scaledToFit().id("i"), {0, 25, 100, 50}},
        {"fill keeps the ratio over the offer", Image(picture(40, 20)).resizable().scaledToFill().id("i"), {-50, 0, 200, 100}},
        {"a missing asset takes no room", Image("no such image").id("i"), {50, 50, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = layout(c.view, CGRect(0, 0, 100, 100));
        EXPECT_EQ(frameOf(tree, "i"), c.frame) << dump(tree);
    }
    auto missing = layout(Image("no such image").resizable().renderingMode(ImageRendering::template_), CGRect(0, 0, 10, 10));
    // The node still has its image entry, with name and mode for the dump; just the picture inside
    // it is null.
    EXPECT_FALSE(missing.image->image) << "nothing to draw";
    EXPECT_NE(dump(missing).find("\"no such image\" missing resizable template"), std::string::npos) << dump(missing);
}

TEST_F(DeclarativeContent, coloursResolveByNameUnderTheSchemeAndTemplatesTakeTheForeground) {
    EnvironmentValues dark;
    // Only the second layout gets this environment; the first one relies on the default, which is
    // the light scheme.
    dark.colorScheme = ColorScheme::dark;
    auto view = ZStack({View(Color::named("card")).id("card"), View(Color::named("nowhere")).id("missing"),
                        Image(picture(4, 4)).renderingMode(ImageRendering::template_).foregroundColor(Color::named("accent"))});
    auto light = layout(view, CGRect(0, 0, 10, 10));
    auto night = layout(view, CGRect(0, 0, 10, 10), dark);
    EXPECT_EQ(light.findIdentifier("card")->paint->color, (ui::RGBA{1, 1, 1, 1}));
    // The dark blue channel is 0x30, that is 48 of 255, or about 0.188; the light variant would
    // give 1.
    EXPECT_NEAR(night.findIdentifier("card")->paint->color.blue, 0x30 / 255.0, 1e-9);
    EXPECT_EQ(night.findIdentifier("missing")->paint->color.alpha, 0) << "a missing colour draws clear";
    // The image was given no identifier, so it is found by what its node holds.
    const auto* image = light.find([](const LaidOutNode& n) { return n.image.has_value(); });
    ASSERT_TRUE(image && image->image->tint);
    EXPECT_EQ(*image->image->tint, (ui::RGBA{1, 0, 0, 1}));
    const std::string text = dump(night);
    EXPECT_NE(text.find("Color #card card(#102030FF)"), std::string::npos) << text;
    EXPECT_NE(text.find("Color #missing nowhere(missing)"), std::string::npos) << text;
}

TEST_F(DeclarativeContent, forEachChildrenJoinTheStackWithTheirIdentifiers) {
    std::vector<foundation::Date> days{foundation::Date(0), foundation::Date(86400)};
    // The first function names a child, the second builds it. The names are the seconds of each
    // date, "0" and "86400".
    auto view = HStack(VerticalAlignment::top, 2, {ForEach(days, [](const foundation::Date& d) { return std::to_string(static_cast<long long>(d.timeIntervalSinceReferenceDate())); },
                                                           [](const foundation::Date&) { return View(Color::black()).frame(10, 10); }),
                                                   Text("end")});
    auto tree = layout(view, CGRect(0, 0, 100, 20));
    // Two days and the text: the repeated children sit directly in the stack, without a node of
    // their own around them.
    ASSERT_EQ(tree.children.size(), 3u) << dump(tree);
    // The row is 10 + 2 + 10 + 2 + 25.5 = 49.5 wide, "end" being three characters of 8.5. Centred
    // in 100 it starts at 25.25, and the second day follows 12 further on, at 37.25.
    EXPECT_EQ(frameOf(tree, "0").minX(), 25.25);
    EXPECT_EQ(frameOf(tree, "86400").minX(), 37.25);
    EXPECT_NE(dump(tree).find("frame id=86400 width=10"), std::string::npos) << dump(tree);
}

TEST_F(DeclarativeContent, localizedTextsFormatTheirArguments) {
    // A key the table lacks stands for itself, so its format still applies.
    auto tree = layout(LocalizedText("%lld days left", {3}), CGRect(0, 0, 200, 50));
    EXPECT_EQ(tree.texts(), (std::vector<std::string>{"3 days left"}));
}

TEST_F(DeclarativeContent, theSafeAreaIsLeftClearUnlessTheViewIgnoresIt) {
    // The insets run top, leading, bottom, trailing: 100 less 20 and 10 leaves a height of 70,
    // starting at y 20.
    const EdgeInsets insets{20, 0, 10, 0};
    auto kept = layout(View(Color::black()), CGRect(0, 0, 100, 100), {}, insets);
    auto ignored = layout(View(Color::black()).ignoresSafeArea(), CGRect(0, 0, 100, 100), {}, insets);
    EXPECT_EQ(kept.frame, CGRect(0, 20, 100, 70));
    EXPECT_EQ(ignored.frame, CGRect(0, 0, 100, 100));
}

TEST_F(DeclarativeContent, aGeometryReaderKnowsWhereItIs) {
    // Filled by the reader's closure while layout runs; it is captured by reference and has to
    // outlive that call.
    CGRect seen;
    auto view = VStack(HorizontalAlignment::leading, 0,
                       {View(Color::black()).frame(10, 30), GeometryReader([&](const GeometryProxy& proxy) {
                            seen = proxy.globalFrame;
                            return View();
                        }).frame(50, 20)});
    layout(view, CGRect(0, 0, 100, 100));
    // The column is 50 wide and 30 + 20 = 50 high, so it is centred at (25, 25). The reader comes
    // below the first box, at y 25 + 30 = 55.
    EXPECT_EQ(seen, CGRect(25, 55, 50, 20));
}

namespace {

// A custom view whose body lets each child reach into the safe area on its own edges.
struct SafeAreaBands {
    View body() const {
        return VStack(HorizontalAlignment::center, 0,
                      {View(Color(1, 0, 0)).ignoresSafeArea(Edge::top).id("top"), View(Color(0, 1, 0)).id("middle"),
                       View(Color(0, 0, 1)).ignoresSafeArea(SafeAreaRegions::all, Edge::bottom | Edge::leading).id("bottom")});
    }
};

}  // namespace

TEST_F(DeclarativeContent, aChildBelowACustomViewIgnoresTheSafeAreaOnItsOwnEdges) {
    const EdgeInsets insets{20, 5, 30, 5};
    auto tree = layout(View(SafeAreaBands()), CGRect(0, 0, 100, 200), {}, insets);
    // The safe area is x 5…95, y 20…170; the three bands share its height, 50 each.
    EXPECT_EQ(tree.findIdentifier("top")->frame, CGRect(5, 0, 90, 70)) << dump(tree);
    // The top band reaches up by the inset of 20 and so is 70 high, but its lower edge stays at
    // 70; the middle band begins there as if nothing had grown.
    EXPECT_EQ(tree.findIdentifier("middle")->frame, CGRect(5, 70, 90, 50)) << dump(tree);
    // The slot is y 120…170. Ignoring the bottom inset takes it to 200, ignoring the leading one
    // moves its left edge from 5 to 0; the trailing edge stays at 95, hence a width of 95.
    EXPECT_EQ(tree.findIdentifier("bottom")->frame, CGRect(0, 120, 95, 80)) << dump(tree);
    // A view away from the edges it names stays where it is; the keyboard region alone is not the
    // container's safe area.
    auto inner = layout(View(Color::black()).frame(40, 40).ignoresSafeArea().id("small"), CGRect(0, 0, 100, 200), {}, insets);
    // Centred in the safe area: 5 + (90 − 40) / 2 = 30 and 20 + (150 − 40) / 2 = 75. It touches
    // none of the edges, so there is nothing to extend.
    EXPECT_EQ(inner.findIdentifier("small")->frame, CGRect(30, 75, 40, 40)) << dump(inner);
    auto keyboard = layout(View(Color::black()).ignoresSafeArea(SafeAreaRegions::keyboard).id("k"), CGRect(0, 0, 100, 200), {}, insets);
    EXPECT_EQ(keyboard.findIdentifier("k")->frame, CGRect(5, 20, 90, 150)) << dump(keyboard);
}

TEST_F(DeclarativeContent, aTextBesideASpacerTakesItsIdealWidthAndTheSpacerTheRest) {
    auto tree = layout(HStack({Text("Battery").id("text"), Spacer().id("spacer")}), CGRect(0, 0, 300, 40));
    // An empty proposal asks for the ideal size: seven characters of 8.5 make 59.5, which leaves
    // 240.5 for the spacer.
    const CGFloat ideal = sizeThatFits(Text("Battery"), {}).width;
    const CGRect text = tree.findIdentifier("text")->frame, spacer = tree.findIdentifier("spacer")->frame;
    EXPECT_EQ(text.width(), ideal) << dump(tree);
    EXPECT_EQ(spacer.width(), 300 - ideal) << dump(tree);
    EXPECT_EQ(spacer.minX(), text.maxX());
    EXPECT_EQ(tree.frame.width(), 300);
    // A text wider than half the row is offered the row less the spacer's minimum of 8.
    auto narrow = layout(HStack({Text("Battery level").id("text"), Spacer().id("spacer")}), CGRect(0, 0, 100, 100));
    // On one line the text would be 13 × 8.5 = 110.5 wide, more than the 100 − 8 = 92 on offer, so
    // it has to wrap.
    const CGFloat wrapped = sizeThatFits(Text("Battery level"), {92.0, 100.0}).width;
    EXPECT_EQ(narrow.findIdentifier("text")->frame.width(), wrapped) << dump(narrow);
    // The spacer gets what the wrapped text really leaves of the row, not just its minimum.
    EXPECT_EQ(narrow.findIdentifier("spacer")->frame.width(), 100 - wrapped) << dump(narrow);
    // Views that take any size share the row with a spacer evenly.
    auto even = layout(HStack({View(Color::black()).id("fill"), Spacer().id("spacer")}), CGRect(0, 0, 100, 100));
    // Half of 100 exactly: no spacing is put between a view and a spacer.
    EXPECT_EQ(even.findIdentifier("fill")->frame.width(), 50) << dump(even);
}
