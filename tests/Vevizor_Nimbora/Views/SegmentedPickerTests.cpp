/*
 * Drives a segmented picker both as a bare layout and hosted in a screen, and checks the
 * highlight, the title colours and the selection marks against its view model. Taps and direct
 * changes to the model both end in a new layout, so the tests settle the screen before they read
 * the laid-out tree. The expected positions follow from the fixed 324-point width. Colours are
 * compared in resolved form, since the tree holds resolved values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Declarative/Hosting.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Vevizor_Nimbora/Views/SegmentedPicker.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;
using declarative::LaidOutNode;
using foundation::CGRect;

const declarative::Color accent(0, 0, 1), dim(0.5, 0.5, 0.5), bright = declarative::Color::whiteColor();

SegmentedPicker picker(std::shared_ptr<SegmentedPicker::ViewModel> model) {
    return SegmentedPicker{.viewModel = std::move(model),
                           .selectedSegmentColor = accent,
                           .segmentTextColor = dim,
                           .selectedSegmentTextColor = bright,
                           .backgroundColor = declarative::Color::black(),
                           .font = declarative::Font::system(17, declarative::Font::Weight::medium),
                           .cornerRadius = 16,
                           .segmentXPadding = 16,
                           .segmentYPadding = 12,
                           .innerPadding = 4,
                           .animationDuration = 0.1};
}

// The picker hosted in a screen, 324 wide: three segments of 100 with 8-point steps inside 4 of padding.
struct PickerScreen {
    uitest::Stage stage;
    std::shared_ptr<SegmentedPicker::ViewModel> model = SegmentedPicker::ViewModel::make(1, {"Minimum", "Medium", "Max"});
    // Built from the model above, so the declaration order of these two members matters: members
    // are initialised from top to bottom.
    std::shared_ptr<declarative::HostingController> hosting = std::make_shared<declarative::HostingController>(declarative::View(picker(model)));

    PickerScreen() {
        auto screen = std::make_shared<ui::ViewController>();
        screen->addChild(hosting);
        screen->view()->addSubview(hosting->view());
        ui::layout(hosting->view()).make([](ui::ConstraintMaker& make) {
            make.leading.equalToSuperview().offset(20);
            make.top.equalToSuperview().offset(100);
            make.width.equalTo(324);
        });
        stage.show(screen);
        settle();
    }
    // Settling the stage lets pending updates run; the forced layout then brings the tree up to
    // date for the checks that follow.
    void settle() {
        stage.settle();
        hosting->view()->layoutIfNeeded();
    }
    const LaidOutNode& tree() { return hosting->hostingView()->laidOutTree(); }
    // Looks for the identified node first and then for a node with a shape inside it, so it gives
    // null both when there is no highlight and when nothing in it is drawn. The pointer leads into
    // the current tree, so fetch it again after each settle.
    const LaidOutNode* highlight() {
        const auto* node = tree().findIdentifier("segmentHighlight");
        return node ? node->find([](const LaidOutNode& n) { return n.shape.has_value(); }) : nullptr;
    }
    // Which segments the screen's outline marks selected, as a person's screen reader says it.
    std::vector<bool> marked() {
        std::vector<bool> selected;
        for (int i = 0; i < 3; ++i) {
            auto segment = ui::Interaction::find("segment" + std::to_string(i));
            // A segment that is not on screen has no states and therefore counts as not selected,
            // which keeps the result at three entries.
            auto states = segment ? segment->outlineStates() : std::vector<std::string>{};
            selected.push_back(std::find(states.begin(), states.end(), "selected") != states.end());
        }
        return selected;
    }
    std::vector<ui::RGBA> titleColours() {
        std::vector<ui::RGBA> colours;
        // Colours come in the order of the texts. Each one is looked up by its title, so the
        // titles must differ from each other for the result to mean anything.
        for (const auto& text : tree().texts()) colours.push_back(tree().findText(text)->text->color);
        return colours;
    }
};

// Lays out a one-letter text in the given colour and reads the colour back, so that expected
// values go through the same resolution as the picker's titles.
ui::RGBA rgba(const declarative::Color& color) {
    auto resolved = declarative::layout(declarative::Text("x").foregroundColor(color), CGRect(0, 0, 50, 50));
    return resolved.findText("x")->text->color;
}

TEST(SegmentedPicker, theHighlightAppearsOnceASegmentIsMeasuredBehindTheSelection) {
    // One layout pass measures without delivering the size: no highlight is drawn yet.
    auto first = declarative::layout(declarative::View(picker(SegmentedPicker::ViewModel::make(0, {"A", "B"}))), CGRect(0, 0, 324, 100));
    EXPECT_EQ(first.findIdentifier("segmentHighlight"), nullptr) << declarative::dump(first);
    EXPECT_EQ(first.texts(), (std::vector<std::string>{"A", "B"}));

    PickerScreen f;
    const auto* shape = f.highlight();
    ASSERT_NE(shape, nullptr) << f.hosting->hostingView()->dumpTree();
    // 324 less 8 of padding and 16 for the two gaps leaves 300, which is 100 for each of the three
    // segments.
    EXPECT_EQ(shape->frame.width(), 100);
    // Segment 1 starts one step in: the 4 of padding, then 100 of width and 8 of gap, so 112.
    EXPECT_EQ(shape->frame.minX(), 4 + 108);
    EXPECT_EQ(f.titleColours(), (std::vector<ui::RGBA>{rgba(dim), rgba(bright), rgba(dim)}));
}

TEST(SegmentedPicker, tappingASegmentSelectsItAndSlidesTheHighlightLinearly) {
    PickerScreen f;
    std::vector<int64_t> seen;
    declarative::Cancellables cancellables;
    // The sink reads the selection while the notice is being delivered, which shows whether the
    // model announces a change before or after making it.
    f.model->objectWillChange().sink([&](declarative::Void) { seen.push_back(f.model->selection.get()); }).store(cancellables);
    ui::AnimationLog::shared().clear();
    EXPECT_EQ(f.marked(), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(ui::Interaction::tap("segment2")) << ui::Interaction::outline();
    EXPECT_EQ(f.model->selection.get(), 2);
    EXPECT_EQ(seen, (std::vector<int64_t>{1}));  // the notice came before the change
    f.settle();
    ASSERT_NE(f.highlight(), nullptr);
    EXPECT_EQ(f.highlight()->frame.minX(), 4 + 216);
    const auto& moves = f.hosting->hostingView()->graph().animatedChanges();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().animation, declarative::Animation::linear(0.1));
    // From segment 1 at 112 to segment 2 at 220 is one step of 108.
    EXPECT_EQ(moves.back().to.minX() - moves.back().from.minX(), 108);
    EXPECT_EQ(f.titleColours(), (std::vector<ui::RGBA>{rgba(dim), rgba(dim), rgba(bright)}));
    EXPECT_EQ(f.marked(), (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(ui::Interaction::tapText("Minimum"));
    f.settle();
    EXPECT_EQ(f.highlight()->frame.minX(), 4);
}

TEST(SegmentedPicker, fewerItemsRedrawTheRowAndASelectionOutsideThemColoursNoTitle) {
    PickerScreen f;
    f.model->items.set({"Low", "High"});
    f.settle();
    EXPECT_EQ(f.tree().texts(), (std::vector<std::string>{"Low", "High"}));
    EXPECT_FALSE(ui::Interaction::tap("segment2")) << "the third segment is gone";
    // Index 5 matches neither of the two titles, so both keep the dim colour; the highlight
    // remains because a segment has already been measured.
    f.model->selection.set(5);
    f.settle();
    EXPECT_EQ(f.titleColours(), (std::vector<ui::RGBA>{rgba(dim), rgba(dim)}));
    ASSERT_NE(f.highlight(), nullptr) << "a measured highlight keeps its step outside the items";
    f.model->items.set({});
    f.settle();
    EXPECT_TRUE(f.tree().texts().empty());
}

TEST(SegmentedPicker, aLongTitleShrinksToStayOnOneLine) {
    PickerScreen f;
    f.model->items.set({"A title far too long for a third of the row", "B", "C"});
    f.settle();
    const auto* text = f.tree().findText("A title far too long for a third of the row");
    ASSERT_NE(text, nullptr);
    EXPECT_LT(text->text->font.pointSize, 17);
    // The shrinking has a floor of 0.6 of the 17-point font, so the size must end up at 10.2 or
    // more but below 17.
    EXPECT_GE(text->text->font.pointSize, 17 * 0.6);
}

}  // namespace
