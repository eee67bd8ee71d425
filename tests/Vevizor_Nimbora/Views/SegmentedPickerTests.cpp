#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Views/SegmentedPicker.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

const ui::Color accent = ui::Color::blue(), dim = ui::Color::gray(), bright = ui::Color::whiteColor();

struct Fixture {
    uitest::Stage stage;
    std::shared_ptr<SegmentedPicker::ViewModel> model = SegmentedPicker::ViewModel::make(1, {"Minimum", "Medium", "Max"});
    std::shared_ptr<SegmentedPicker> picker;

    Fixture() {
        picker = SegmentedPicker::make(model, {.selectedSegmentColor = accent,
                                               .segmentTextColor = dim,
                                               .selectedSegmentTextColor = bright,
                                               .backgroundColor = ui::Color::black(),
                                               .font = ui::Font::systemFont(17, ui::FontWeight::medium),
                                               .cornerRadius = 16,
                                               .segmentXPadding = 16,
                                               .segmentYPadding = 12,
                                               .innerPadding = 4,
                                               .animationDuration = 0.1});
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(picker);
        // Three segments 100 wide with 8-point steps between them, inside 4 points of padding.
        ui::layout(picker).make([](ui::ConstraintMaker& make) {
            make.leading.equalToSuperview().offset(20);
            make.top.equalToSuperview().offset(100);
            make.width.equalTo(324);
        });
        stage.show(screen);
    }
    std::vector<ui::Color> titleColours() const {
        std::vector<ui::Color> colours;
        for (size_t i = 0; i < picker->segments().size(); ++i) colours.push_back(*picker->title(i)->textColor());
        return colours;
    }
};

TEST(SegmentedPicker, theHighlightAppearsOnceASegmentIsMeasuredBehindTheSelection) {
    uitest::Stage stage;
    auto model = SegmentedPicker::ViewModel::make(0, {"A", "B"});
    auto detached = SegmentedPicker::make(model, {});
    EXPECT_TRUE(detached->highlight()->isHidden());

    Fixture f;
    EXPECT_EQ(f.picker->segmentSize().width, 100);
    EXPECT_FALSE(f.picker->highlight()->isHidden());
    EXPECT_EQ(f.picker->highlight()->frame().minX(), 108);
    EXPECT_EQ(f.picker->highlight()->frame().size, f.picker->segmentSize());
    EXPECT_EQ(f.titleColours(), (std::vector<ui::Color>{dim, bright, dim}));
}

TEST(SegmentedPicker, tappingASegmentSelectsItAndSlidesTheHighlightLinearly) {
    Fixture f;
    std::vector<int64_t> seen;
    auto watch = f.model->objectWillChange.subscribe([&](const rx::Unit&) { seen.push_back(f.model->selection()); });
    ui::AnimationLog::shared().clear();
    ASSERT_TRUE(ui::Interaction::tap("segment2"));
    EXPECT_EQ(f.model->selection(), 2);
    EXPECT_EQ(seen, (std::vector<int64_t>{1}));  // the notice came before the change
    EXPECT_EQ(f.picker->highlight()->frame().minX(), 216);
    auto moves = ui::AnimationLog::shared().records();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().duration, 0.1);
    EXPECT_EQ(moves.back().options & (3u << 16), static_cast<unsigned>(ui::curveLinear));
    EXPECT_EQ(f.titleColours(), (std::vector<ui::Color>{dim, dim, bright}));
    ASSERT_TRUE(ui::Interaction::tap("segment0"));
    EXPECT_EQ(f.picker->highlight()->frame().minX(), 0);
}

TEST(SegmentedPicker, fewerItemsRedrawTheRowAndASelectionOutsideThemColoursNoTitle) {
    Fixture f;
    f.model->setItems({"Low", "High"});
    f.stage.settle();
    ASSERT_EQ(f.picker->segments().size(), 2u);
    EXPECT_EQ(f.picker->title(0)->text(), "Low");
    f.model->setSelection(5);
    f.stage.settle();
    EXPECT_EQ(f.titleColours(), (std::vector<ui::Color>{dim, dim}));
    f.model->setItems({});
    f.stage.settle();
    EXPECT_TRUE(f.picker->segments().empty());
}

}  // namespace
