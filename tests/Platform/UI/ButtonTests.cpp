#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Button.hpp"

// In the toolkit's namespace: a file-scope `using` would reach the sources after it in its batch.
namespace ui {
namespace {

// The image and the title sit side by side in the middle; the per-part insets widen the button by
// their sum and move their part by half the difference of its opposite insets, which opens a gap
// between them (an image inset 8 on its right stands 4 points off the title).
TEST(Button, partsSitInTheMiddleMovedByTheirInsets) {
    struct Case {
        EdgeInsets image, title;
        double widened, gap;
    } cases[] = {
        {{}, {}, 0, 0},
        {{0, 0, 0, 8}, {}, 8, 4},
        {{}, {0, 6, 0, 0}, 6, 3},
        {{0, 0, 0, 8}, {0, 6, 0, 0}, 14, 7},
    };
    for (const auto& c : cases) {
        auto button = Button::make();
        button->setTitle("Share");
        button->setImage(Image::systemNamed("info.circle"));  // 20 points wide
        button->imageEdgeInsets = c.image;
        button->titleEdgeInsets = c.title;
        const double title = button->titleLabel()->intrinsicContentSize().width;
        const CGSize size = button->intrinsicContentSize();
        button->setFrame(CGRect(0, 0, size.width, size.height));
        button->layoutSubviews();
        EXPECT_EQ(size.width, std::ceil(20 + title + c.widened)) << c.widened;
        const CGRect image = button->imageView()->frame(), text = button->titleLabel()->frame();
        EXPECT_DOUBLE_EQ(text.minX() - image.maxX(), c.gap) << c.widened;
        // Both stay within the button.
        EXPECT_GE(image.minX(), 0) << c.widened;
        EXPECT_LE(text.maxX(), size.width) << c.widened;
    }
}

}  // namespace
}  // namespace ui
