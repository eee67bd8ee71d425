/*
 * Checks a family of collection view layouts that work out their item size from a rule and, for
 * some of them, from the bounds of the view they are attached to. A table runs the same checks
 * over six layouts, each attached to a view of known size. Two further tests cover a layout
 * without a view and the scroll position across a reload.
 */
#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Vevizor_Nimbora/Views/Layouts/FlowLayout.hpp"
#include "tests/Platform/UI/ListTestSupport.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;
using foundation::CGSize;

// Each layout is attached to a view before its size is read, because the rules that follow the
// width take it from that view.
TEST(FlowLayoutFamily, itemSizesFollowTheirRuleAndTheBounds) {
    uitest::Stage stage;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FlowLayout>()> make;
        CGSize bounds;
        CGSize item;
        ui::ScrollDirection direction;
        foundation::CGFloat interitem, line;
        // True when making the view 100 points wider must change the item size; false for layouts
        // with a fixed size.
        bool followsWidth;
    };
    // The expected sizes can be worked out by hand: the list row is 375 − 32 = 343 wide, and the
    // grid cell is (300 − 16) / 2 = 142 by (200 − 16) / 2 = 92.
    const Case cases[] = {
        {"list row", [] { return ListFlowLayout::make(72); }, {375, 600}, {343, 72}, ui::ScrollDirection::vertical, 10, 10, true},
        {"two-column grid", [] { return GridFlowLayout::make(2); }, {300, 200}, {142, 92}, ui::ScrollDirection::vertical, 10, 10, true},
        {"slider page", [] { return HorizontalSlider::make(); }, {390, 500}, {390, 500}, ui::ScrollDirection::horizontal, 0, 0, true},
        // The whole gap sum comes off one column's share: 390 / 3 − 2 × 4.
        {"photo tiles", [] { return GridPhotoLayout::make(3, 4); }, {390, 800}, {122, 122}, ui::ScrollDirection::vertical, 4, 10, true},
        {"horizontal", [] { return HorizontalLayout::make(); }, {390, 800}, {70, 100}, ui::ScrollDirection::horizontal, 24, 10, false},
        {"card", [] { return CardLayout::make(); }, {390, 800}, {260, 120}, ui::ScrollDirection::horizontal, 10, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = c.make();
        auto view = ui::CollectionView::make(layout, CGRect({0, 0}, c.bounds));
        EXPECT_EQ(layout->itemSize(), c.item);
        EXPECT_EQ(layout->scrollDirection(), c.direction);
        EXPECT_EQ(layout->minimumInteritemSpacing(), c.interitem);
        EXPECT_EQ(layout->minimumLineSpacing(), c.line);
        // An assigned size is not kept.
        layout->setItemSize({10, 10});
        EXPECT_EQ(layout->itemSize(), c.item);
        // The size follows the bounds on every read.
        view->setFrame(CGRect(0, 0, c.bounds.width + 100, c.bounds.height));
        // Compares two truth values, so a fixed size that starts to move fails just as a following
        // size that stays put does.
        EXPECT_EQ(layout->itemSize() != c.item, c.followsWidth);
    }
}

// With no collection view there are no bounds to fill, and the size must come out as zero rather
// than fail.
TEST(FlowLayoutFamily, aDetachedSliderIsEmpty) {
    auto slider = HorizontalSlider::make();
    EXPECT_EQ(slider->itemSize(), CGSize(0, 0));
}

TEST(FlowLayoutFamily, reloadingKeepsTheContentOffset) {
    uitest::Stage stage;
    auto layout = ListFlowLayout::make(60);
    auto view = ui::CollectionView::make(layout, CGRect(0, 0, 375, 300));
    view->registerCell<uitest::TextCell>("text");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(40)};
    view->setDataSource(source);
    view->layoutIfNeeded();
    view->setContentOffset({0, 700});
    // Thirty rows of 60 are at least 1800 high, so an offset of 700 in a view 300 high is still
    // within the content after the reload.
    source->sections = {uitest::numbered(30)};
    view->reloadData();
    view->layoutIfNeeded();
    EXPECT_EQ(view->contentOffset().y, 700);
    // The proposed offset of 5 is ignored; the layout answers with the offset the view already
    // has.
    EXPECT_EQ(layout->targetContentOffset({0, 5}), foundation::CGPoint(0, 700));
}

}  // namespace
