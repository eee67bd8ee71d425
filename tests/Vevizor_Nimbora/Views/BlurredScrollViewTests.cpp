/*
 * Checks the gradient mask that fades the edges of a scroll view and a table view. Frame, content
 * size and offset go in, layoutSubviews recomputes the mask, and the tests then read the
 * gradient's colours, stops and frame. The animation log is shared by the whole program, so it is
 * cleared just before the steps whose records matter.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/BlurredScrollView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

std::vector<double> alphas(const ui::GradientLayer& layer) {
    std::vector<double> result;
    for (const auto& c : layer.colors) result.push_back(c.alpha());
    return result;
}

TEST(BlurredScrollView, fadesAnEdgeOnlyWhileThereIsContentBeyondIt) {
    uitest::Stage stage;
    struct Case {
        const char* name;
        double contentHeight, offset;
        double top, bottom;
    };
    // A 500-point view; 1 is a sharp edge, 0 a faded one.
    const Case cases[] = {
        {"short content at rest", 300, 0, 1, 1},
        {"short content pulled", 300, 80, 1, 1},
        {"long content at the top", 2000, 0, 1, 0},
        {"long content in the middle", 2000, 700, 0, 0},
        {"resting exactly at the end", 2000, 1500, 0, 0},
        {"pulled 9 points past the end", 2000, 1509, 0, 0},
        {"pulled 10 points past the end", 2000, 1510, 0, 1},
        {"pulled down above the top", 2000, -30, 1, 0},
    };
    auto scroll = BlurredScrollView::make(0.4f);
    scroll->setFrame(CGRect(0, 0, 320, 500));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentSize({320, c.contentHeight});
        scroll->setContentOffset({0, c.offset});
        scroll->layoutSubviews();
        EXPECT_EQ(alphas(*scroll->gradientLayer), (std::vector<double>{c.top, 1, 1, c.bottom}));
        EXPECT_EQ(scroll->topMaskColor().alpha(), c.top);
        EXPECT_EQ(scroll->bottomMaskColor().alpha(), c.bottom);
        // The mask covers the visible area.
        ASSERT_TRUE(scroll->layer()->mask());
        // The mask's origin follows the offset, because the layer's coordinates scroll along with
        // the content.
        EXPECT_EQ(scroll->layer()->mask()->frame(), CGRect(0, c.offset, 320, 500));
        EXPECT_EQ(scroll->layer()->mask()->sublayers().front(), scroll->gradientLayer);
    }
}

TEST(BlurredScrollView, bandsAreTheGivenFractionOrATenthForTables) {
    uitest::Stage stage;
    auto scroll = BlurredScrollView::make(0.4f);
    scroll->setFrame(CGRect(0, 0, 320, 500));
    scroll->setContentSize({320, 2000});
    scroll->layoutSubviews();
    // These are floats widened to double. Computing 1 - 0.4f in double would give 0.599999994,
    // which does not equal 0.6f, about 0.600000024.
    EXPECT_EQ(scroll->gradientLayer->locations, (std::vector<double>{0, 0.4f, 0.6f, 1}));
    EXPECT_EQ(scroll->gradientLayer->frame(), CGRect(0, 0, 320, 500));

    // Scrolling and resizing move the mask without implicit animations: the new size reaches the
    // gradient while it is still in the previous mask, where it would animate.
    ui::AnimationLog::shared().clear();
    scroll->setContentOffset({0, 300});
    scroll->setFrame(CGRect(0, 0, 320, 400));
    scroll->layoutSubviews();
    EXPECT_TRUE(ui::AnimationLog::shared().records().empty());
    EXPECT_EQ(scroll->gradientLayer->frame(), CGRect(0, 0, 320, 400));

    // Two very different heights show that the tables' bands are a fraction of the height, not a
    // fixed length.
    for (double height : {100.0, 900.0}) {
        auto table = BlurredTableView::make(CGRect(0, 0, 320, height));
        table->layoutSubviews();
        EXPECT_EQ(table->gradientLayer->locations, (std::vector<double>{0, 0.1, 0.9, 1}));
        EXPECT_EQ(alphas(*table->gradientLayer), (std::vector<double>{1, 1, 1, 1}));  // no rows: content fits
    }
    // The table opens no transaction: its gradient takes the layers' implicit animation.
    auto table = BlurredTableView::make(CGRect(0, 0, 320, 500));
    table->layoutSubviews();
    // Cleared after the first layout, so an implicit record found below can only come from the
    // resize.
    ui::AnimationLog::shared().clear();
    table->setFrame(CGRect(0, 0, 320, 400));
    table->layoutSubviews();
    bool animated = false;
    for (const auto& record : ui::AnimationLog::shared().records()) animated |= record.kind == "implicit";
    EXPECT_TRUE(animated);
}

}  // namespace
