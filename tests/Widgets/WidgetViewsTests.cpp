/*
 * Lays widget views out into trees of nodes and checks those trees, without drawing pixels. The
 * first tests call the progress shapes directly with edge values; the later ones go through
 * widgetView, as the widgets do, and look nodes up by name, shape, paint or text. Colours are read
 * from the text of a node's dump or parameters, so these tests depend on that text's format. A
 * test device supplies the battery, storage and memory figures and has to stay alive while a tree
 * is laid out. The helpers near the end reduce a tree to short lines that a table can list for
 * each device style and size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Widgets/DeviceDesigns.hpp"
#include "Widgets/DeviceViews.hpp"
#include "Widgets/FamilyViews.hpp"
#include "Widgets/OtherKindViews.hpp"
#include "WidgetViewTestSupport.hpp"

namespace vevizor {
namespace {

using declarative::CGPoint;
using declarative::LaidOutNode;

// Gives one point for each path element, the last it holds. Elements without points, such as a
// closing one, are skipped, so the result can be shorter than the path.
std::vector<CGPoint> pathPoints(const declarative::Path& path) {
    std::vector<CGPoint> points;
    for (const auto& element : path.elements())
        if (!element.points.empty()) points.push_back(element.points.back());
    return points;
}

// ASSERT_EQ returns from this helper alone: a row with the wrong number of points is reported and
// the caller goes on with the next row.
void expectPoints(const std::vector<CGPoint>& actual, const std::vector<CGPoint>& expected, const std::string& label) {
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The tilted rows go through a tangent, so the last digits may differ.
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << label << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << label << " point " << i;
    }
}

TEST(WidgetProgressViewsTests, theFillOutlineFollowsTheLevelAndTheTilt) {
    // About 0.0699, so a tilt of 4 degrees makes a difference in height of about 6.99 over the
    // width of 100.
    const double t4 = std::tan(4 * M_PI / 180);
    struct Row {
        double angle, value;
        std::vector<CGPoint> outline;  // (w, y), (w, h), (0, h), (0, y + w·t) on 100 × 50
    };
    // The right end's height y runs from h at level 0 to -w·t at level 1, and the left end lies
    // w·t lower on the page. Level 0.3 without tilt gives 50 - 0.3 · 50 = 35. With 4 degrees,
    // level 0 puts the left end at about 56.99, below the rectangle, and level 1 puts the right
    // end at about -6.99, above it. Levels outside 0 to 1 act like the nearer end, and NaN acts
    // like 0.
    const Row rows[] = {
        {0, 0, {{100, 50}, {100, 50}, {0, 50}, {0, 50}}},       // empty: no area
        {0, 1, {{100, 0}, {100, 50}, {0, 50}, {0, 0}}},         // full: the whole rectangle
        {0, 0.3, {{100, 35}, {100, 50}, {0, 50}, {0, 35}}},     // a level surface at 30 %
        {4, 0, {{100, 50}, {100, 50}, {0, 50}, {0, 50 + 100 * t4}}},
        {4, 1, {{100, -100 * t4}, {100, 50}, {0, 50}, {0, 0}}},  // the low, leading end on the top edge
        {0, -1, {{100, 50}, {100, 50}, {0, 50}, {0, 50}}},      // an unknown level is empty
        {0, 1.5, {{100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {0, NAN, {{100, 50}, {100, 50}, {0, 50}, {0, 50}}},
    };
    for (const auto& row : rows) {
        auto label = "angle " + std::to_string(row.angle) + " value " + std::to_string(row.value);
        expectPoints(pathPoints(angleFillPath({100, 50}, row.angle, row.value)), row.outline, label);
    }
}

// The arc of a ring is the circle trimmed to the progress, held to 0 ... 1.
TEST(WidgetProgressViewsTests, ringsAndBarsHoldTheirProgressToWholeAndEmpty) {
    auto device = testing::widgetDevice();
    struct Row {
        float progress;
        double trim, barWidth;
    };
    // The bar is laid out 200 wide, so 0.25 fills 50. 1.7 is held to 1 and fills 200, while -1 and
    // NaN are held to 0 and fill nothing.
    const Row rows[] = {{0.25f, 0.25, 50}, {1.0f, 1, 200}, {1.7f, 1, 200}, {0.0f, 0, 0}, {-1.0f, 0, 0}, {NAN, 0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(clampedProgress(row.progress), row.trim) << row.progress;
        auto ring = testing::layOutWidget(
            declarative::View(SUProgressBar{row.progress, declarative::Color::whiteColor(), 10, whitePair()}).frame(200, 100),
            WidgetSize::medium);
        auto strokes = ring.findAll([](const LaidOutNode& node) { return node.shape && node.name == "Circle"; });
        // The indices below need exactly two circles, and their order in the tree tells the track
        // from the arc.
        ASSERT_EQ(strokes.size(), 2u) << row.progress;  // the track, then the arc
        EXPECT_DOUBLE_EQ(strokes[1]->shape->trimTo, row.trim) << row.progress;
        // The arc begins at the start of the circle whatever the progress, so trimTo alone carries
        // the value.
        EXPECT_DOUBLE_EQ(strokes[1]->shape->trimFrom, 0) << row.progress;
        // A square as high as the space, centred; the stroke inside it.
        EXPECT_DOUBLE_EQ(strokes[0]->frame.width(), 90) << row.progress;

        // The bar takes its progress through a binding, where the ring takes a plain value; a
        // constant binding is enough for one layout.
        auto bar = testing::layOutWidget(
            declarative::View(SULineProgressBar{declarative::Binding<float>::constant(row.progress),
                                                declarative::Color::whiteColor(), 12, whitePair()})
                .frame(200, 40),
            WidgetSize::medium);
        auto rectangles = bar.findAll([](const LaidOutNode& node) { return node.name == "Rectangle"; });
        // An empty bar still has its second rectangle, with width 0, so the count is two for each
        // row.
        ASSERT_EQ(rectangles.size(), 2u) << row.progress;  // the track, then the fill
        EXPECT_DOUBLE_EQ(rectangles[0]->frame.width(), 200) << row.progress;
        EXPECT_DOUBLE_EQ(rectangles[1]->frame.width(), row.barWidth) << row.progress;
        // The fill keeps the bar's thickness of 12 inside a space 40 high.
        EXPECT_DOUBLE_EQ(rectangles[1]->frame.height(), 12) << row.progress;
    }
}

// The names of the custom views on the way down to the first of `names` found, outermost first.
std::vector<std::string> widgetViewNames(const LaidOutNode& tree) {
    std::vector<std::string> names;
    // Composite nodes are the custom views. In the order findAll returns them, the family view
    // comes first, then the design, then the component it uses, and the device test below reads
    // positions 1 and 2 by that order.
    for (const LaidOutNode* node : tree.findAll([](const LaidOutNode& n) { return n.kind == declarative::detail::Kind::composite; }))
        names.push_back(node->name);
    return names;
}

// The device design of every style in every family: its view, the component it hands the model to
// and the plate under it.
TEST(WidgetFamilyViewsTests, everyDeviceStyleDrawsItsDesignInEveryFamily) {
    auto device = testing::widgetDevice();
    struct Row {
        DeviceWidgetType style;
        WidgetSize size;
        const char* design;
        const char* component;
        const char* plate;
        double inset;  // from the widget's edge to the component
    };
    using S = WidgetSize;
    using D = DeviceWidgetType;
    // The large views of styles one, three and four share one component and its inset of 28.
    // Styles two and five share the storage components and differ in their plate at each size
    // except in what the table lists.
    const Row rows[] = {
        {D::one, S::small, "SUBasicOneSmallView", "SUBatteryFillViewOne", "black", 0},
        {D::one, S::medium, "SUBasicOneMediumView", "SUBatteryFillViewOne", "black", 0},
        {D::one, S::large, "SUBasicOneLargeView", "SUStorageLargeFourView", "black", 28},
        {D::two, S::small, "SUBasicTwoSmallView", "SUSmallStorageView", "darkTwo", 16},
        {D::two, S::medium, "SUBasicTwoMediumView", "SUMediumStorageView", "darkTwo", 16},
        {D::two, S::large, "SUBasicTwoLargeView", "SULargeStorageView", "darkTwo", 0},
        {D::three, S::small, "SUBasicThreeSmallView", "SUBatteryFillViewThree", "black", 0},
        {D::three, S::medium, "SUBasicThreeMediumView", "SUBatteryFillViewThree", "black", 0},
        {D::three, S::large, "SUBasicThreeLargeView", "SUStorageLargeFourView", "black", 28},
        {D::four, S::small, "SUBasicFourSmallView", "SUBatterySmallView", "black", 16},
        {D::four, S::medium, "SUBasicFourMediumView", "SUBatteryMediumView", "black", 16},
        {D::four, S::large, "SUBasicFourLargeView", "SUStorageLargeFourView", "black", 28},
        {D::five, S::small, "SUBasicFiveSmallView", "SUSmallStorageView", "black", 16},
        {D::five, S::medium, "SUBasicFiveMediumView", "SUMediumStorageView", "black", 16},
        {D::five, S::large, "SUBasicFiveLargeView", "SULargeStorageView", "black", 0},
    };
    for (const auto& row : rows) {
        auto label = std::string(row.design);
        WidgetContent content{foundation::Date(100), WidgetType::device(row.style)};
        // Switched off before each layout so that finding it on afterwards shows that this layout
        // read the battery itself, not that an earlier row left it on.
        device.device().setBatteryMonitoringEnabled(false);
        auto tree = testing::layOutWidget(widgetView(content, row.size), row.size);
        EXPECT_TRUE(device.device().isBatteryMonitoringEnabled()) << label << " reads a fresh model";
        auto names = widgetViewNames(tree);
        // Guards positions 1 and 2 below. Position 0 is the family view, whose name the next test
        // checks.
        ASSERT_GE(names.size(), 3u) << label;
        EXPECT_EQ(names[1], "vevizor::" + std::string(row.design)) << label;
        EXPECT_EQ(names[2], "vevizor::" + std::string(row.component)) << label;
        // The first painted node in the tree is taken as the plate, so a design must not place
        // another painted node before it.
        auto plate = tree.find([](const LaidOutNode& n) { return n.paint.has_value(); });
        ASSERT_TRUE(plate) << label;
        // The bracket ends the name: "Color black(" does not match a colour such as black20.
        EXPECT_NE(declarative::dump(*plate).find(std::string("Color ") + row.plate + "("), std::string::npos) << label;
        EXPECT_EQ(plate->frame, tree.frame) << label << ": the plate covers the widget";
        auto component = tree.find([&](const LaidOutNode& n) { return n.name == "vevizor::" + std::string(row.component); });
        // Measured from the widget's left edge, so it shows padding on that side.
        EXPECT_DOUBLE_EQ(component->frame.minX() - tree.frame.minX(), row.inset) << label;
    }
}

TEST(WidgetFamilyViewsTests, theFamilyViewNamesItsSizeAndErasesTheDesignType) {
    auto device = testing::widgetDevice();
    const std::pair<WidgetSize, const char*> families[] = {
        {WidgetSize::small, "vevizor::SUSmallView"}, {WidgetSize::medium, "vevizor::SUMediumView"},
        {WidgetSize::large, "vevizor::SULargeView"}};
    for (const auto& [size, name] : families) {
        auto tree = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(DeviceWidgetType::two)}, size), size);
        // The root of the tree is the family's own view, and the design sits further down.
        EXPECT_EQ(tree.name, name);
        // The designs are different types behind one family view, so an AnyView has to stand
        // between them.
        EXPECT_TRUE(tree.find([](const LaidOutNode& n) { return n.name == "AnyView"; })) << name;
        EXPECT_TRUE(tree.find([](const LaidOutNode& n) { return n.name == "ignoresSafeArea"; })) << name;
    }
}

// The other kinds go to their own designs, whatever those draw.
TEST(WidgetFamilyViewsTests, everyOtherKindIsDrawnByItsOwnDesigns) {
    auto device = testing::widgetDevice();
    for (const WidgetType& type : allWidgetTypes()) {
        if (type.kind() == WidgetKind::device) continue;
        for (WidgetSize size : allWidgetSizes) {
            // Both layouts below use this one content, so a design that shows the date gets the
            // same one each time.
            WidgetContent content{foundation::Date::now(), type};
            auto viaFamily = testing::layOutWidget(widgetView(content, size), size);
            auto direct = testing::layOutWidget(otherKindView(content, size), size);
            ASSERT_FALSE(viaFamily.children.empty());
            // The family view's first child holds the erased design as its own first child, and
            // the design itself is the first child of that AnyView. Another wrapper in the family
            // view would shift this path, which the name check after it reports.
            const LaidOutNode& erased = viaFamily.children.front().children.front();
            ASSERT_EQ(erased.name, "AnyView");
            // The dump texts are compared, so the two trees have to agree in whatever a dump
            // prints, not just in the design's name.
            EXPECT_EQ(declarative::dump(erased.children.front()), declarative::dump(direct))
                << jsonKey(type.kind()) << " " << type.styleRawValue() << " " << testing::sizeName(size);
        }
    }
}

// A design whose colour or image the running bundle lacks stops the process with the asset's name,
// instead of drawing a transparent or empty widget.
TEST(WidgetFamilyViewsTests, aDesignWhoseAssetIsMissingStopsWithItsName) {
    // In this style the test binary is started again for each death check, so the child does not
    // inherit a half-run process with other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        WidgetType type;
        WidgetSize size;
        const char* message;
    };
    // The messages are regular expressions, with the final dot escaped. The first row accepts any
    // colour name, and the moon or the sun may be the image that is reported first in the third.
    const Row rows[] = {
        {WidgetType::device(DeviceWidgetType::two), WidgetSize::small, "Unable to load color asset named [a-zA-Z]+\\."},
        {WidgetType::clock(ClockType::one), WidgetSize::small, "Unable to load image asset named widgetBatteryIcon\\."},
        {WidgetType::clock(ClockType::two), WidgetSize::small, "Unable to load image asset named iconOutline(Sun|Moon)\\."},
        {WidgetType::aesthetic(AestheticType::two), WidgetSize::small, "Unable to load color asset named black\\."},
    };
    for (const auto& row : rows) {
        // The block runs in the child process. Its device is built without a resources folder, so
        // the assets are missing there and the parent's state stays as it was.
        EXPECT_DEATH(
            {
                device::TestDevice bare({.manualClock = true});
                testing::layOutWidget(widgetView({foundation::Date(1), row.type}, row.size), row.size);
            },
            row.message)
            << jsonKey(row.type.kind()) << " " << row.type.styleRawValue();
    }
}

// Designs that hold no entry draw the same whatever date was saved; those that do pass it on.
TEST(WidgetFamilyViewsTests, onlyTheDesignsThatHoldTheEntryDependOnIt) {
    auto device = testing::widgetDevice();
    // Ordinals 0 to 4 are the five device styles, so the optional that make returns always holds a
    // value here.
    for (int style = 0; style < 5; ++style) {
        for (WidgetSize size : allWidgetSizes) {
            auto type = *WidgetType::make(WidgetKind::device, style);
            // The two dates lie about 28 years apart. Nothing else differs between the layouts, so
            // a difference in the dumps could come from the entry alone.
            auto early = declarative::dump(testing::layOutWidget(widgetView({foundation::Date(1), type}, size), size));
            auto late = declarative::dump(testing::layOutWidget(widgetView({foundation::Date(9e8), type}, size), size));
            EXPECT_EQ(early, late) << style << testing::sizeName(size);
        }
    }
    // The clock and holiday designs and the medium aesthetic one (time beside the month) show the
    // entry's date: through the family view, two entries at different times draw differently.
    for (const WidgetType& type : allWidgetTypes()) {
        const auto kind = type.kind();
        // Quote and motivation designs are left out: this test claims nothing about their use of
        // the date.
        if (kind != WidgetKind::clock && kind != WidgetKind::aesthetic && kind != WidgetKind::holiday) continue;
        for (WidgetSize size : allWidgetSizes) {
            if (kind == WidgetKind::aesthetic && size != WidgetSize::medium) continue;  // a quote or the weekend
            auto early = declarative::dump(testing::layOutWidget(widgetView({foundation::Date(1), type}, size), size));
            auto late = declarative::dump(testing::layOutWidget(widgetView({foundation::Date(9e8), type}, size), size));
            EXPECT_NE(early, late) << jsonKey(kind) << " " << type.styleRawValue() << " " << testing::sizeName(size);
        }
    }
    // One large and three large are the same design.
    auto one = declarative::dump(testing::layOutWidget(SUBasicOneLargeView{{}}, WidgetSize::large));
    auto three = declarative::dump(testing::layOutWidget(SUBasicThreeLargeView{{}}, WidgetSize::large));
    // The first line names the view and differs between the two, so the comparison begins at the
    // first line break.
    EXPECT_EQ(one.substr(one.find('\n')), three.substr(three.find('\n')));
}

TEST(WidgetDeviceViewsTests, theLevelFillTakesTheBatteryBandAndAnUnknownLevelFillsNothing) {
    struct Row {
        double level;
        const char* firstColour;  // none: no fill
        const char* figure;
    };
    // The values sit on both sides of each band's edge: 20 % still belongs to the low band and 50
    // % to the middle one, and the next percent starts the band above. A level of -1 stands for an
    // unknown one, with dashes in place of the number.
    const Row rows[] = {{0.2, "orangered", "20%"}, {0.21, "tangerine", "21%"}, {0.5, "tangerine", "50%"},
                        {0.51, "wintergreen", "51%"}, {-1, nullptr, "--%"}};
    for (const auto& row : rows) {
        // A new device for each row, because the level is set when the device is built.
        auto device = testing::widgetDevice([&](device::DeviceSettings& s) { s.batteryLevel = row.level; });
        auto tree = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(DeviceWidgetType::three)},
                                                     WidgetSize::small),
                                          WidgetSize::small);
        // The fill is the one node looked up as a "Path" shape, so its absence means that no fill
        // was drawn.
        auto fill = tree.find([](const LaidOutNode& n) { return n.shape && n.name == "Path"; });
        if (row.firstColour) {
            ASSERT_TRUE(fill) << row.level;
            // The bracket ties the name to the first stop, so a colour further along the gradient
            // does not satisfy the check.
            EXPECT_NE(declarative::dump(*fill).find(std::string("LinearGradient[") + row.firstColour), std::string::npos)
                << declarative::dump(*fill);
        } else {
            EXPECT_FALSE(fill) << "an unknown level draws no fill";
        }
        EXPECT_TRUE(tree.findText(row.figure)) << row.level;
    }
}

TEST(WidgetDeviceViewsTests, theBatteryFillStacksItsFigureInTheSmallFamilyOnly) {
    auto device = testing::widgetDevice();
    struct Row {
        WidgetSize size;
        const char* figure;
        double points;
    };
    // The small family breaks the line between the number and the percent sign and uses 50 points;
    // the medium one keeps a single line at 102 points.
    for (const Row& row : {Row{WidgetSize::small, "80\n%", 50}, Row{WidgetSize::medium, "80%", 102}}) {
        auto tree = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(DeviceWidgetType::one)},
                                                     row.size),
                                          row.size);
        const LaidOutNode* figure = tree.findText(row.figure);
        ASSERT_TRUE(figure) << testing::sizeName(row.size);
        EXPECT_EQ(figure->text->font.pointSize, row.points) << testing::sizeName(row.size);
        // The fill stays the widget's size, whatever room the figure takes.
        auto fill = tree.find([](const LaidOutNode& n) { return n.name == "vevizor::SUProgressAngleGradientView"; });
        // The figure at 102 points could push its container wider, so the fill's frame is compared
        // with that of the whole widget.
        EXPECT_EQ(fill->frame, tree.frame) << testing::sizeName(row.size);
    }
}

TEST(WidgetDeviceViewsTests, storageLinesShowFreeOverUsedAndTheGridCaptionsTheStorageCell) {
    auto device = testing::widgetDevice();
    auto small = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(DeviceWidgetType::two)},
                                                  WidgetSize::small),
                                       WidgetSize::small);
    // The amount and its caption are separate texts, and the space between them belongs to the
    // caption. 96 of 128 GB used leaves 32 free.
    EXPECT_EQ(small.texts(), (std::vector<std::string>{"Storage", "32 GB", " FREE", "96 GB", " USED"}));
    auto grid = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(DeviceWidgetType::one)},
                                                 WidgetSize::large),
                                      WidgetSize::large);
    // Storage shows the used share, 96 / 128 = 75 %. The order of the texts is the order of the
    // cells, caption before figure.
    EXPECT_EQ(grid.texts(), (std::vector<std::string>{"Battery", "80%", "Brightness", "50%", "Storage", "75%",
                                                      "Memory", "84%"}));
}

TEST(WidgetDeviceViewsTests, theBlackAndWhiteStorageDesignDrawsEveryGaugeInWhite) {
    auto device = testing::widgetDevice();
    for (WidgetSize size : allWidgetSizes) {
        auto tree = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(DeviceWidgetType::five)}, size),
                                          size);
        auto gradients = tree.findAll([](const LaidOutNode& n) {
            return n.shape && declarative::dump(n).find("LinearGradient") != std::string::npos;
        });
        // Without this an empty list would skip the loop below and the test would pass with no
        // gauge checked.
        ASSERT_FALSE(gradients.empty()) << testing::sizeName(size);
        for (const LaidOutNode* gauge : gradients) {
            auto line = declarative::dump(*gauge);
            // Cuts the gradient out of the dump, from its name up to the first closing bracket, so
            // the node's frame and other values play no part in the comparison.
            auto stops = line.substr(line.find("LinearGradient["));
            stops = stops.substr(0, stops.find(']') + 1);
            // A gauge in one colour is still a gradient, with white at both ends.
            EXPECT_EQ(stops, "LinearGradient[#FFFFFFFF@0, #FFFFFFFF@1]") << testing::sizeName(size) << ": " << line;
        }
    }
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

// The colour names of the first gradient a dump line paints: "tangerine sunflowerYellow".
std::string gradientNames(const std::string& line) {
    // Works on the text form "LinearGradient[tangerine(#RRGGBBAA)@0,
    // sunflowerYellow(#RRGGBBAA)@1]". A change to how gradients are printed has to be followed
    // here.
    auto at = line.find("LinearGradient[");
    // An empty result stands for "no gradient", and gauges() leaves such shapes out.
    if (at == std::string::npos) return "";
    std::string names;
    // 15 is the length of "LinearGradient[", so the first stop's name begins there. The loop has
    // no step of its own; the body moves on to the next stop or to the closing bracket.
    for (size_t stop = at + 15; stop < line.size() && line[stop] != ']';) {
        auto location = line.find('@', stop);
        auto named = line.find('(', stop);  // "name(#RRGGBBAA)", or only "#RRGGBBAA"
        // A name ends at its bracket. A colour without a name has none before the "@", and a
        // bracket found later belongs to another stop or to none at all, so the smaller position
        // is the right end in both forms.
        names += (names.empty() ? "" : " ") + line.substr(stop, std::min(named, location) - stop);
        stop = line.find_first_of(",]", location);
        // Skips the comma and the space, so the next round begins on the first letter of a name.
        if (stop < line.size() && line[stop] == ',') stop += 2;
    }
    return names;
}

// What a design's gauges are drawn with, in tree order: "ring <colours> <width>" for each stroked arc,
// "fill <colours>" for each gradient-filled bar or glyph.
std::vector<std::string> gauges(const LaidOutNode& tree) {
    std::vector<std::string> out;
    for (const LaidOutNode* node : tree.findAll([](const LaidOutNode& n) { return n.shape.has_value(); })) {
        auto names = gradientNames(node->parameters);
        // Tracks and other shapes painted in one plain colour are no gauges in this sense, so they
        // do not appear in the tables.
        if (names.empty()) continue;
        // A stroked shape is listed with its line width. A filled one has no width worth comparing
        // and is listed with its colours alone.
        if (node->shape->stroke)
            out.push_back("ring " + names + " " + declarative::formatNumber(node->shape->strokeStyle.lineWidth));
        else
            out.push_back("fill " + names);
    }
    return out;
}

// Each text with its size, the opacity it is drawn at and its colour's name: "80% 24 1 white".
void collectTexts(const LaidOutNode& node, double opacity, std::vector<std::string>& out) {
    // Opacity multiplies on the way down: a text at 1 inside a container at 0.5 is listed with
    // 0.5. The parameter is a copy, so siblings start from their parent's value.
    opacity *= node.opacity;
    // Empty texts are left out of the list, though their children are still visited.
    if (node.text && !node.text->text.empty()) {
        // 6 is the length of "color=". The name runs to the next bracket or space, which covers
        // both "amber(...)" and a bare "#FFFFFFFF".
        auto at = node.parameters.find("color=") + 6;
        auto colour = node.parameters.substr(at, node.parameters.find_first_of("( ", at) - at);
        out.push_back(node.text->text + " " + declarative::formatNumber(node.text->font.pointSize) + " " +
                      declarative::formatNumber(opacity) + " " + colour);
    }
    // A node comes before its children and the children in their own order, so the list follows
    // the tree from the top.
    for (const auto& child : node.children) collectTexts(child, opacity, out);
}
std::vector<std::string> styledTexts(const LaidOutNode& tree) {
    std::vector<std::string> out;
    // Begins at full opacity, so the listed values count from the widget's root.
    collectTexts(tree, 1, out);
    return out;
}

// Every device design's gauges (gradient and line width of each ring, gradient of each bar or glyph)
// and texts (size, opacity, colour) on the standard device: battery 80 %, 32 of 128 GB free,
// brightness 50 %, memory 84 % used.
TEST(WidgetDeviceViewsTests, everyDesignDrawsItsGaugesAndTextsInItsOwnColoursSizesAndWidths) {
    auto device = testing::widgetDevice();
    using S = WidgetSize;
    using D = DeviceWidgetType;
    struct Row {
        D style;
        S size;
        const char* gauges;  // "ring <colours> <width>" and "fill <colours>", in tree order
        const char* texts;   // "<text> <points> <opacity> <colour>"
    };
    // At 80 % the battery takes wintergreen and azure in styles one, two and three, while style
    // four keeps tangerine and sunflowerYellow for its gauges and style five keeps white. The
    // opacity is the product down the tree, and a colour without a name is listed by its
    // hexadecimal value. Texts such as " FREE" begin with a space, which is why two spaces follow
    // the separator before them.
    const Row rows[] = {
        {D::one, S::small,
         "fill wintergreen azure",
         "Battery 15 1 #FFFFFFFF | 80\n% 50 0.5 #FFFFFFFF"},
        {D::one, S::medium,
         "fill wintergreen azure",
         "Battery 15 1 #FFFFFFFF | 80% 102 0.5 #FFFFFFFF"},
        {D::one, S::large,
         "ring wintergreen azure 16 | ring tangerine sunflowerYellow 16 | ring orangered red 16 | ring lightishBlueTwo purpleishBlue 16",
         "Battery 14 0.7 #FFFFFFFF | 80% 20 1 #FFFFFFFF | Brightness 14 0.7 #FFFFFFFF | 50% 20 1 #FFFFFFFF | Storage 14 0.7 #FFFFFFFF | 75% 20 1 #FFFFFFFF | Memory 14 0.7 #FFFFFFFF | 84% 20 1 #FFFFFFFF"},
        {D::two, S::small,
         "fill tangerine sunflowerYellow | fill tangerine sunflowerYellow",
         "Storage 14 0.5 #FFFFFFFF | 32 GB 14 1 amber |  FREE 12 1 #FFFFFFFF | 96 GB 14 1 amber |  USED 12 1 #FFFFFFFF"},
        {D::two, S::medium,
         "ring tangerine sunflowerYellow 26 | fill tangerine sunflowerYellow | fill tangerine sunflowerYellow",
         "Storage 14 0.5 #FFFFFFFF | 32 GB 14 1 amber |  FREE 12 1 #FFFFFFFF | 96 GB 14 1 amber |  USED 12 1 #FFFFFFFF"},
        {D::two, S::large,
         "ring tangerine sunflowerYellow 26 | fill tangerine sunflowerYellow | fill tangerine sunflowerYellow | ring wintergreen azure 26 | fill wintergreen azure",
         "Storage 14 0.5 #FFFFFFFF | 32 GB 14 1 amber |  FREE 12 1 #FFFFFFFF | 96 GB 14 1 amber |  USED 12 1 #FFFFFFFF | Battery 15 0.5 #FFFFFFFF | 80% 52 1 #FFFFFFFF"},
        {D::three, S::small,
         "fill wintergreen azure",
         "Battery 15 0.7 #FFFFFFFF | 80% 24 1 #FFFFFFFF"},
        {D::three, S::medium,
         "fill wintergreen azure",
         "Battery 15 0.7 #FFFFFFFF | 80% 24 1 #FFFFFFFF"},
        {D::three, S::large,
         "ring wintergreen azure 16 | ring tangerine sunflowerYellow 16 | ring orangered red 16 | ring lightishBlueTwo purpleishBlue 16",
         "Battery 14 0.7 #FFFFFFFF | 80% 20 1 #FFFFFFFF | Brightness 14 0.7 #FFFFFFFF | 50% 20 1 #FFFFFFFF | Storage 14 0.7 #FFFFFFFF | 75% 20 1 #FFFFFFFF | Memory 14 0.7 #FFFFFFFF | 84% 20 1 #FFFFFFFF"},
        {D::four, S::small,
         "ring tangerine sunflowerYellow 12 | fill tangerine sunflowerYellow",
         "Battery 15 0.7 #FFFFFFFF | 80% 24 1 #FFFFFFFF"},
        {D::four, S::medium,
         "ring tangerine sunflowerYellow 26 | fill tangerine sunflowerYellow",
         "Battery 15 0.5 #FFFFFFFF | 80% 52 1 #FFFFFFFF"},
        {D::four, S::large,
         "ring tangerine sunflowerYellow 16 | ring tangerine sunflowerYellow 16 | ring tangerine sunflowerYellow 16 | ring tangerine sunflowerYellow 16",
         "Battery 14 0.7 #FFFFFFFF | 80% 20 1 #FFFFFFFF | Brightness 14 0.7 #FFFFFFFF | 50% 20 1 #FFFFFFFF | Storage 14 0.7 #FFFFFFFF | 75% 20 1 #FFFFFFFF | Memory 14 0.7 #FFFFFFFF | 84% 20 1 #FFFFFFFF"},
        {D::five, S::small,
         "fill #FFFFFFFF #FFFFFFFF | fill #FFFFFFFF #FFFFFFFF",
         "Storage 14 0.5 #FFFFFFFF | 32 GB 14 1 #FFFFFFFF |  FREE 12 1 #FFFFFFFF | 96 GB 14 1 #FFFFFFFF |  USED 12 1 #FFFFFFFF"},
        {D::five, S::medium,
         "ring #FFFFFFFF #FFFFFFFF 26 | fill #FFFFFFFF #FFFFFFFF | fill #FFFFFFFF #FFFFFFFF",
         "Storage 14 0.5 #FFFFFFFF | 32 GB 14 1 #FFFFFFFF |  FREE 12 1 #FFFFFFFF | 96 GB 14 1 #FFFFFFFF |  USED 12 1 #FFFFFFFF"},
        {D::five, S::large,
         "ring #FFFFFFFF #FFFFFFFF 26 | fill #FFFFFFFF #FFFFFFFF | fill #FFFFFFFF #FFFFFFFF | ring #FFFFFFFF #FFFFFFFF 26 | fill #FFFFFFFF #FFFFFFFF",
         "Storage 14 0.5 #FFFFFFFF | 32 GB 14 1 #FFFFFFFF |  FREE 12 1 #FFFFFFFF | 96 GB 14 1 #FFFFFFFF |  USED 12 1 #FFFFFFFF | Battery 15 0.5 #FFFFFFFF | 80% 52 1 #FFFFFFFF"},
    };
    // Puts the separator between parts and not before the first, to match how the table's strings
    // are written. A design with no gauges would give an empty string.
    auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const auto& part : parts) text += (text.empty() ? "" : " | ") + part;
        return text;
    };
    for (const auto& row : rows) {
        // Laid out again for each row on the one device, whose figures stay the same, so the rows
        // do not depend on their order.
        auto tree = testing::layOutWidget(widgetView({foundation::Date(1), WidgetType::device(row.style)}, row.size), row.size);
        // Names the style by its raw value and the size, such as "two large", so that a mismatch
        // points to its row.
        auto label = foundation::json::rawValue(row.style).get<std::string>() + " " + testing::sizeName(row.size);
        EXPECT_EQ(joined(gauges(tree)), row.gauges) << label;
        EXPECT_EQ(joined(styledTexts(tree)), row.texts) << label;
    }
}

}  // namespace
}  // namespace vevizor
