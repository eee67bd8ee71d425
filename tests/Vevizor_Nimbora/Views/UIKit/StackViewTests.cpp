/*
 * Checks that the vertical and horizontal stacks set their own axis in setup, and that emptying a
 * stack detaches its views.
 */
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

#include <gtest/gtest.h>

namespace vevizor {
namespace {

TEST(StackViewTests, StacksFixTheirAxisAndEmptyCompletely) {
    // The test keeps its own pointers, so the views outlive their removal and can still be asked
    // for their superview.
    auto views = std::vector<std::shared_ptr<ui::View>>{ui::View::make(), ui::View::make(), ui::View::make()};
    auto vertical = VerticalStack::make(views);
    EXPECT_EQ(vertical->axis(), ui::LayoutAxis::vertical);
    EXPECT_FALSE(vertical->translatesAutoresizingMaskIntoConstraints());
    // The platform's own default is horizontal: the set-up is seen only after the axis has moved.
    auto horizontal = HorizontalStack::make();
    horizontal->setAxis(ui::LayoutAxis::vertical);
    horizontal->setup();
    EXPECT_EQ(horizontal->axis(), ui::LayoutAxis::horizontal);
    vertical->setAxis(ui::LayoutAxis::horizontal);
    vertical->setup();
    EXPECT_EQ(vertical->axis(), ui::LayoutAxis::vertical);
    vertical->removeAllArrangedSubviews();
    EXPECT_TRUE(vertical->arrangedSubviews().empty());
    // Leaving the arranged list is not enough: a view that kept its superview would stay on
    // screen.
    for (const auto& view : views) EXPECT_FALSE(view->superview());
    // Emptying an empty stack must change nothing.
    vertical->removeAllArrangedSubviews();
    EXPECT_TRUE(vertical->subviews().empty());
}

}  // namespace
}  // namespace vevizor
